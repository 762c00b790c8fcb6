// The depth is measured before parsing, so a deeply nested body never reaches the parser.
#include "cloud/json_body.hpp"

#include "cloud/cloud_failure.hpp"

namespace quorvel::cloud {
namespace {

bool nestsDeeperThan(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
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
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace

nlohmann::json parseBody(std::string_view body) {
  if (nestsDeeperThan(body, kMaxBodyDepth)) throw badRequest("The body nests too deep");
  try {
    return nlohmann::json::parse(body);
  } catch (const nlohmann::json::parse_error& e) {
    throw badRequest(std::string("The body is not JSON: ") + e.what());
  }
}

}  // namespace quorvel::cloud
