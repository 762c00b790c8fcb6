// The optional texts of administration forms: trimmed, and nothing when only blanks remain,
// so a cleared field is stored as no value rather than as an empty text.
#pragma once

#include <optional>
#include <string>

#include "core/text_trim.hpp"

namespace quorvel {

inline std::optional<std::string> textOrNone(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string t = trimmed(*text);
  if (t.empty()) return std::nullopt;
  return t;
}

}  // namespace quorvel
