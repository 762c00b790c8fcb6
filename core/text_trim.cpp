/*
 * Trims in UTF-16; the UTF-8 function converts, uses the same loops and converts back. White space
 * inside the text is kept.
 */
#include "core/text_trim.hpp"

namespace quorvel {

bool isScriptSpace(UChar32 c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

icu::UnicodeString trimmedUnicode(const icu::UnicodeString& s) {
  int32_t begin = 0;
  // Counts UTF-16 units, so both loops step by whole code points to avoid splitting a surrogate
  // pair.
  int32_t end = s.length();
  while (begin < end && isScriptSpace(s.char32At(begin))) begin += U16_LENGTH(s.char32At(begin));
  while (end > begin && isScriptSpace(s.char32At(end - 1))) end = s.moveIndex32(end, -1);
  // For blank text begin has reached end, which gives an empty string.
  return icu::UnicodeString(s, begin, end - begin);
}

std::string trimmed(std::string_view text) {
  std::string out;
  trimmedUnicode(icu::UnicodeString::fromUTF8(
                     icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))))
      .toUTF8String(out);
  return out;
}

}  // namespace quorvel
