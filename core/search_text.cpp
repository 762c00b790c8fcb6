#include "core/search_text.hpp"

#include <cstdint>
#include <string>

#include <unicode/utf8.h>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"
#include "core/text_trim.hpp"

namespace quorvel {
namespace {

// C0 and C1 controls and DEL, but for the white-space ones.
bool isControl(UChar32 c) {
  return (c < 0x20 || (c >= 0x7F && c <= 0x9F)) && !isScriptSpace(c);
}

[[noreturn]] void refuse(std::string_view field, const std::string& what) {
  const std::string name(field);
  throw DomainError(ErrorCode::Validation, name + " " + what, {{"field", name}});
}

}  // namespace

void checkSearchText(std::string_view field, std::string_view text) {
  // A character is at least one byte: a text this short needs no counting.
  const bool mayBeLong = text.size() > kMaxSearchTextLength;
  std::size_t characters = 0;
  const auto length = static_cast<std::int64_t>(text.size());
  for (std::int64_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT_OR_FFFD(text.data(), i, length, c);
    if (isControl(c)) refuse(field, "must not contain control characters");
    if (mayBeLong && ++characters > kMaxSearchTextLength) {
      refuse(field, "must be at most " + std::to_string(kMaxSearchTextLength) + " characters");
    }
  }
}

}  // namespace quorvel
