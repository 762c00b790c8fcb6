// A request body read as JSON: not JSON, or nesting deeper than any request of the protocol
// (a wire row's content is three levels down), is the caller's mistake.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace quorvel::cloud {

inline constexpr std::size_t kMaxBodyDepth = 8;

// Throws CloudFailure 400 "The body is not JSON: ..." or "The body nests too deep".
nlohmann::json parseBody(std::string_view body);

}  // namespace quorvel::cloud
