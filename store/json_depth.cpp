// One pass over the text, skipping strings and their escapes.
#include "store/json_depth.hpp"

#include <algorithm>

namespace quorvel {

// Counts open brackets without matching their kinds or checking the JSON: [{"a":1}] gives 2, a
// bare number 0.
std::size_t jsonNestingDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A closer with nothing open is ignored, as the unsigned depth would wrap below zero.
      --depth;
    }
  }
  return deepest;
}

}  // namespace quorvel
