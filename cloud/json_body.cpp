// The depth is measured before parsing, so a deeply nested body never reaches the parser.
#include "cloud/json_body.hpp"

#include "cloud/cloud_failure.hpp"
#include "store/json_depth.hpp"

namespace quorvel::cloud {

nlohmann::json parseBody(std::string_view body) {
  if (jsonNestingDepth(body) > kMaxBodyDepth) throw badRequest("The body nests too deep");
  try {
    return nlohmann::json::parse(body);
  } catch (const nlohmann::json::parse_error& e) {
    throw badRequest(std::string("The body is not JSON: ") + e.what());
  }
}

}  // namespace quorvel::cloud
