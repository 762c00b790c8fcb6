// What a search or filter box may send: a text no screen needs longer than 200 characters,
// holding no control character (a NUL would end the text early for the engine's patterns).
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel {

inline constexpr std::size_t kMaxSearchTextLength = 200;

// Nothing when the text may be searched for; otherwise DomainError VALIDATION naming the
// field, "term must be at most 200 characters" or "term must not contain control
// characters", with details {"field": "term"}. Tabs and line breaks are white space, which
// searching folds, and pass.
//   checkSearchText("term", "Coca 33")  // passes
void checkSearchText(std::string_view field, std::string_view text);

}  // namespace quorvel
