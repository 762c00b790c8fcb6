/*
 * Walks UTF-8 text one code point at a time; U8_NEXT_OR_FFFD moves the index itself, past
 * ill-formed bytes too, so both loops always end.
 */
#include "core/text_length.hpp"

#include <cstdint>

#include <unicode/utf8.h>

namespace quorvel {

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  const auto length = static_cast<std::int64_t>(text.size());
  for (std::int64_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT_OR_FFFD(text.data(), i, length, c);
    ++count;
  }
  return count;
}

std::string_view leadingCharacters(std::string_view text, std::size_t n) {
  const auto length = static_cast<std::int64_t>(text.size());
  std::int64_t end = 0;
  for (std::size_t taken = 0; taken < n && end < length; ++taken) {
    UChar32 c;
    U8_NEXT_OR_FFFD(text.data(), end, length, c);
  }
  // The result views the caller's bytes, so it must not outlive them.
  return text.substr(0, static_cast<std::size_t>(end));
}

}  // namespace quorvel
