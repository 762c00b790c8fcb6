// Code 128 symbols: the symbol values of a text (sets B and C, switching to C for digit runs)
// with their check value, and the module pattern printed for them.
#pragma once

#include <string_view>
#include <vector>

#include "hardware/symbols/module_pattern.hpp"

namespace quorvel {

// Start, data, check and stop values of the text.
//   code128Values("12345678") == {105, 12, 34, 56, 78, 47, 106}
// DomainError VALIDATION "Code 128 (set B) supports ASCII 32-127 only" for a character that must
// go in set B and is outside 32-127, and "Code 128 needs at least one character" for "".
std::vector<int> code128Values(std::string_view text);

// The module pattern of code128Values(text): 11 modules per value, 13 for the stop.
ModulePattern encodeCode128(std::string_view text);

}  // namespace quorvel
