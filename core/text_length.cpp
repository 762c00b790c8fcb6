/*
 * Counts decoded code points, so a letter followed by a separate combining accent counts as two.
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
    // Moves i forward by at least one byte even on ill-formed input, so the loop ends.
    U8_NEXT_OR_FFFD(text.data(), i, length, c);
    ++count;
  }
  return count;
}

}  // namespace quorvel
