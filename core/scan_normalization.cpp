#include "core/scan_normalization.hpp"

#include <cstdint>
#include <stdexcept>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace quorvel {
namespace {

// The digit each unshifted AZERTY digit-row symbol stands for, or 0 when it is none.
char azertyDigit(UChar32 c) {
  switch (c) {
    case 0x26:
      return '1';  // &
    case 0xE9:
      return '2';  // é
    case 0x22:
      return '3';  // "
    case 0x27:
      return '4';  // '
    case 0x28:
      return '5';  // (
    case 0x2D:
      return '6';  // -
    case 0xE8:
      return '7';  // è
    case 0x5F:
      return '8';  // _
    case 0xE7:
      return '9';  // ç
    case 0xE0:
      return '0';  // à
    case 0xA7:
      return '6';  // §
    default:
      return 0;
  }
}

// A hyphen alone proves nothing: codes with hyphens are common, so only the other symbols
// reveal a scanner typing on the wrong layout.
bool isTrigger(UChar32 c) {
  return c != 0x2D && azertyDigit(c) != 0;
}

// White space as trimmed from both ends of a text: spaces of every width, no-break spaces,
// the byte order mark and line and paragraph separators.
bool isTrimmedSpace(UChar32 c) {
  return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0 ||
         c == 0xFEFF || c == 0x2028 || c == 0x2029 || u_charType(c) == U_SPACE_SEPARATOR;
}

std::string_view trim(std::string_view s) {
  // ICU's UTF-8 macros index with int32_t; scanned codes are far shorter than that.
  const auto length = static_cast<int32_t>(s.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, next, length, c);
    if (!isTrimmedSpace(c)) break;
    begin = next;
  }
  int32_t end = length;
  while (end > begin) {
    int32_t previous = end;
    UChar32 c;
    U8_PREV_OR_FFFD(bytes, begin, previous, c);
    if (!isTrimmedSpace(c)) break;
    end = previous;
  }
  return s.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace

std::string normalizeScan(std::string_view raw, const ScanOptions& options) {
  if (raw.size() > static_cast<std::size_t>(INT32_MAX)) {
    throw std::length_error("scanned text too long");
  }
  // Control characters are single bytes in UTF-8 and never part of a longer sequence.
  std::string cleaned;
  cleaned.reserve(raw.size());
  for (char c : raw) {
    auto byte = static_cast<unsigned char>(c);
    if (byte > 0x1F && byte != 0x7F) cleaned += c;
  }

  std::string_view text = trim(cleaned);
  if (!options.prefix.empty() && text.starts_with(options.prefix)) {
    text.remove_prefix(options.prefix.size());
  }
  if (!options.suffix.empty() && text.ends_with(options.suffix)) {
    text.remove_suffix(options.suffix.size());
  }
  text = trim(text);

  std::string mapped;
  mapped.reserve(text.size());
  std::size_t characters = 0;
  bool triggered = false;
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT_OR_FFFD(text.data(), i, length, c);
    ++characters;
    if (c >= '0' && c <= '9') {
      mapped += static_cast<char>(c);
    } else if (char digit = azertyDigit(c)) {
      mapped += digit;
      triggered = triggered || isTrigger(c);
    } else {
      return std::string(text);
    }
  }
  if (characters >= 4 && triggered) return mapped;
  return std::string(text);
}

}  // namespace quorvel
