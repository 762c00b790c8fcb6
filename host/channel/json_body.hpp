// Reading a request body as JSON on the channel: an empty body is an empty object, and nesting
// deeper than kMaxJsonDepth is refused before parsing (deep documents overflow the stack of the
// JSON writer and reader, and no argument of ours nests more than a few levels).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "store/json_depth.hpp"

namespace quorvel {

inline constexpr std::size_t kMaxJsonDepth = 64;

// A body that is not JSON, or nests too deep: the caller's mistake (answered 400).
class JsonBodyError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Parses the body; throws JsonBodyError "invalid JSON body: ..." or "JSON body nests deeper
// than 64 levels". A number too large for a double (1e400) reads as an infinity of its sign,
// which the argument readers refuse like any number beyond their range, naming its field.
nlohmann::json parseJsonBody(std::string_view body);

}  // namespace quorvel
