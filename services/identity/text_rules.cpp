/*
 * Applies the text rules of setup and sign-in, with ICU for e-mails and passwords and plain bytes
 * for PINs. The assert functions turn a false answer of the matching check into a Validation
 * error.
 */
#include "services/identity/text_rules.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/domain_error.hpp"
#include "core/text_trim.hpp"

namespace quorvel {
namespace {

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace

std::string emailIdentifier(std::string_view email) {
  // The root locale keeps the result independent of the machine's language; Turkish rules would
  // lower "I" differently.
  return utf8(trimmedUnicode(unicode(email)).toLower(icu::Locale::getRoot()));
}

bool passwordLongEnough(std::string_view password) {
  return static_cast<std::size_t>(unicode(password).length()) >= kMinPasswordLength;
}

bool pinShaped(std::string_view pin) {
  // The length test also rejects an empty PIN, for which the loop never runs.
  bool digits = pin.size() >= kMinPinLength && pin.size() <= kMaxPinLength;
  for (char c : pin) digits = digits && c >= '0' && c <= '9';
  return digits;
}

void assertPasswordLength(std::string_view password) {
  if (!passwordLongEnough(password)) {
    throw DomainError(ErrorCode::Validation, "Password must be at least 8 characters");
  }
}

void assertPinShape(std::string_view pin) {
  if (!pinShaped(pin)) throw DomainError(ErrorCode::Validation, "PIN must be 4 to 8 digits");
}

}  // namespace quorvel
