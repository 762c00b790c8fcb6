/*
 * Brings customer texts to the form they are stored in: cleanText trims the ends only, while
 * cleanPhone takes white space out everywhere through withoutWhiteSpace. Both give nullopt for
 * absent or blank input, so an empty string does not come out of either.
 */
#include "services/customers/customer_text.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "core/text_trim.hpp"

namespace quorvel {

std::optional<std::string> cleanText(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string out = trimmed(*text);
  if (out.empty()) return std::nullopt;
  return out;
}

std::string withoutWhiteSpace(std::string_view text) {
  std::string out;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t start = i;
    UChar32 c = 0;
    // Moves i past one whole UTF-8 sequence and sets c negative when it is ill-formed.
    U8_NEXT(bytes, i, length, c);
    // Ill-formed bytes are kept as they are: only white space is taken out.
    if (c >= 0 && (u_isUWhiteSpace(c) || c == 0xFEFF)) continue;
    out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
  }
  return out;
}

std::optional<std::string> cleanPhone(const std::optional<std::string>& phone) {
  if (!phone) return std::nullopt;
  std::string out = withoutWhiteSpace(*phone);
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace quorvel
