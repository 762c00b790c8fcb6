// Normalised texts: search texts that match without regard to accents, Arabic short-vowel
// marks, letter case or spacing, and e-mail addresses as stored for sign-in.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

// The search text of the parts: absent and empty parts dropped, the rest joined with a space,
// decomposed (NFD), without the combining marks U+0300..U+036F, U+064B..U+065F and U+0670,
// in lower case, every run of white space (or of control characters) made one space, trimmed.
//   normalizeSearch("  Éclair ", std::nullopt, "CAFE-01")  // "eclair cafe-01"
std::string normalizeSearchParts(std::span<const std::optional<std::string_view>> parts);

template <typename... Parts>
std::string normalizeSearch(const Parts&... parts) {
  const std::optional<std::string_view> list[] = {std::optional<std::string_view>(parts)...};
  return normalizeSearchParts(list);
}

// The address trimmed and in lower case. It must be some characters other than white space
// and "@", an "@", and more such characters holding a dot with text on both sides; otherwise
// DomainError VALIDATION "Invalid e-mail address" with details {"field": "email"}.
std::string normalizeEmail(std::string_view text);

// The same rule without the error: the normalized address, or nothing when the text does not
// have the shape of one.
std::optional<std::string> normalizedEmailIfShaped(std::string_view text);

}  // namespace quorvel
