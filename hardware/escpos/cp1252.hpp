// Text for receipt printers in text mode: UTF-8 turned into the bytes of the Windows-1252
// character table (ESC/POS table 16), with the nearest unaccented letter or "?" for the rest.
#pragma once

#include <string_view>

#include "hardware/escpos/bytes.hpp"

namespace quorvel {

// No-break and narrow no-break spaces become plain spaces; then per code point: ASCII and
// U+00A0..U+00FF are their own byte; the 27 characters Windows-1252 puts at 0x80..0x9F (euro
// sign, quotes, dashes, ...) take that byte; anything else is decomposed (NFD), its combining
// marks dropped, and its first remaining code point is the byte when ASCII, else "?" (63).
// A combining mark on its own (text typed already decomposed) adds nothing. Invalid UTF-8
// bytes each print as "?".
//   encodeCp1252("1 000,00 €") == {49, 32, 48, 48, 48, 44, 48, 48, 32, 128}
//   encodeCp1252("ą") == {97}     encodeCp1252("ش") == {63}
Bytes encodeCp1252(std::string_view utf8);

// True when no character of the text falls through to "?" (a literal "?" is printable).
bool isCp1252Printable(std::string_view utf8);

}  // namespace quorvel
