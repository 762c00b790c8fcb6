// Depth scan and parsing of channel bodies.
#include "host/channel/json_body.hpp"

namespace quorvel {

// Measures nesting in one pass without recursion, so the depth limit is applied before the parser
// sees the text. The scan does not match bracket kinds or validate anything: [{"a":[1]}] gives 3,
// and a stray closer at depth 0 is ignored so the unsigned counter cannot wrap.
std::size_t jsonNestingDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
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
      --depth;
    }
  }
  return deepest;
}

nlohmann::json parseJsonBody(std::string_view body) {
  // The parser would reject blank text, so it is answered before parsing.
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return nlohmann::json::object();
  if (jsonNestingDepth(body) > kMaxJsonDepth) {
    throw JsonBodyError("JSON body nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  }
  try {
    return nlohmann::json::parse(body);
  } catch (const nlohmann::json::parse_error& e) {
    throw JsonBodyError(std::string("invalid JSON body: ") + e.what());
  }
}

}  // namespace quorvel
