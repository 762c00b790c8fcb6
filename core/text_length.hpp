// The length of a text as a reader counts it: Unicode characters, not bytes, so limits such as
// "at least three characters" hold for Arabic and accented text alike.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel {

// Number of Unicode characters in UTF-8 text; an ill-formed byte counts as one character.
//   characterCount("été") == 3
std::size_t characterCount(std::string_view text);

// The first n characters of UTF-8 text (all of it when shorter), never cutting a character.
//   leadingCharacters("été 2024", 2) == "ét"
std::string_view leadingCharacters(std::string_view text, std::size_t n);

}  // namespace quorvel
