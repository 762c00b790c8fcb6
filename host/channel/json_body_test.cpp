// Channel bodies: numbers too large for a double read as infinities where they stand; anything
// malformed stays the caller's mistake.
#include "host/channel/json_body.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvel {
namespace {

using nlohmann::json;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(JsonBody, NumbersBeyondADoubleReadAsInfinitiesOfTheirSign) {
  json body =
      parseJsonBody(R"({"a":1e400,"b":-1e400,"c":"1e400 \" 1e400","d":[1e-400,2,1E+400,12.5,-0.0],)"
                    R"("e":1.8e308,"f":1.7976931348623157e308,"g":)" +
                    std::string(400, '9') + "}");
  EXPECT_EQ(body["a"].get<double>(), kInfinity);
  EXPECT_EQ(body["b"].get<double>(), -kInfinity);
  EXPECT_EQ(body["c"], "1e400 \" 1e400");
  EXPECT_EQ(body["d"], json::array({0.0, 2, kInfinity, 12.5, -0.0}));
  EXPECT_EQ(body["e"].get<double>(), kInfinity);
  EXPECT_EQ(body["f"].get<double>(), std::numeric_limits<double>::max());
  EXPECT_EQ(body["g"].get<double>(), kInfinity);
  // Without such a number the body reads as the parser reads it.
  EXPECT_EQ(parseJsonBody(R"({"a":[1,-2.5,"x"]})"), json::parse(R"({"a":[1,-2.5,"x"]})"));
}

TEST(JsonBody, MalformedBodiesStayTheCallersMistake) {
  for (const char* body : {R"({"a":1e400)", "[1e400 1]", "[1e400e5]", "[-]", "{not json"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(parseJsonBody(body), JsonBodyError);
  }
  EXPECT_EQ(parseJsonBody(" \r\n"), json::object());
}

}  // namespace
}  // namespace quorvel
