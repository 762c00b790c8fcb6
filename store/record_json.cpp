/*
 * Builds the camel-case keys that recordJson uses, dropping underscores and capitalising a
 * lowercase ASCII letter that follows one.
 */
#include "store/record_json.hpp"

namespace quorvel {

std::string camelCase(std::string_view columnName) {
  std::string out;
  bool upperNext = false;
  for (char c : columnName) {
    if (c == '_') {
      // Leading underscores are dropped without capitalising: "_id" gives "id".
      upperNext = !out.empty();
      continue;
    }
    if (upperNext && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    upperNext = false;
    out.push_back(c);
  }
  return out;
}

}  // namespace quorvel
