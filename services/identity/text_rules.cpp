#include "services/identity/text_rules.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

bool isSpace(UChar32 c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

icu::UnicodeString trimmedUnicode(const icu::UnicodeString& s) {
  int32_t begin = 0;
  int32_t end = s.length();
  while (begin < end && isSpace(s.char32At(begin))) begin += U16_LENGTH(s.char32At(begin));
  while (end > begin && isSpace(s.char32At(end - 1))) end = s.moveIndex32(end, -1);
  return icu::UnicodeString(s, begin, end - begin);
}

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace

std::string trimmed(std::string_view text) {
  return utf8(trimmedUnicode(unicode(text)));
}

std::string emailIdentifier(std::string_view email) {
  return utf8(trimmedUnicode(unicode(email)).toLower(icu::Locale::getRoot()));
}

void assertPasswordLength(std::string_view password) {
  if (static_cast<std::size_t>(unicode(password).length()) < kMinPasswordLength) {
    throw DomainError(ErrorCode::Validation, "Password must be at least 8 characters");
  }
}

void assertPinShape(std::string_view pin) {
  bool digits = pin.size() >= 4 && pin.size() <= 8;
  for (char c : pin) digits = digits && c >= '0' && c <= '9';
  if (!digits) throw DomainError(ErrorCode::Validation, "PIN must be 4 to 8 digits");
}

}  // namespace quorvel
