// Numbers inside right-to-left text: each run of a number (an amount, a date, a quantity with
// its unit price) is embedded left to right so its digits keep their order between Arabic words.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Encloses every number run of the UTF-8 text between U+202A (left-to-right embedding) and
// U+202C (pop directional formatting). A run is an optional minus sign ("-" or U+2212), a digit,
// then digits, ".", ",", ":", "/", no-break and narrow no-break spaces, a white space followed by a
// digit or a multiplication sign ("×" or "x"), or a multiplication sign between optional spaces
// followed by a digit; it ends on a digit.
//   protectNumbers("المجموع 1 500,50") == "المجموع \u202a1 500,50\u202c"
//   protectNumbers("2 x 50,00") == "\u202a2 x 50,00\u202c"
std::string protectNumbers(std::string_view text);

// True when the UTF-8 text holds a Hebrew or Arabic letter (a text that reads right to left).
bool hasRightToLeftLetters(std::string_view text);

}  // namespace quorvel
