#include "services/identity/device_codes.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace quorvel {

std::string normalizeCode(std::string_view text) {
  // Full Unicode upper-casing first: a few letters outside ASCII upper-case to ASCII ones
  // ("ß" to "SS", the "ﬁ" ligature to "FI") and must count as typed. Trimming changes nothing
  // here, since blanks are removed with every other character outside A-Z and 0-9.
  icu::UnicodeString upper =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
          .toUpper(icu::Locale::getRoot());
  std::string code;
  for (int32_t i = 0; i < upper.length() && code.size() < kMaxCodeLength; ++i) {
    char16_t c = upper.charAt(i);
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) code.push_back(static_cast<char>(c));
  }
  return code;
}

std::string receiptPrefix(std::string_view storeCode, std::string_view deviceCode) {
  std::string prefix;
  prefix.append(storeCode).append("-").append(deviceCode).append("-");
  return prefix;
}

}  // namespace quorvel
