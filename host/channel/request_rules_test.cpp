// The channel's request rules as tables: decoding, redirect targets, NULs and the secret cookie.
#include "host/channel/request_rules.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Tables of inputs and expected answers run against the request rules, with SCOPED_TRACE naming
// the input of a failing row. The cases sit at the edges: escapes cut short or escaped themselves,
// extra leading slashes, characters outside the allowed set, and names that only partly match. The
// tests share no state, so their order does not matter.
TEST(RequestRules, PercentDecodingTakesOnlyWholeEscapes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a%20b", "a b"}, {"100%", "100%"}, {"%4", "%4"},           {"%zz1", "%zz1"},
      {"%2541", "%41"}, {"%C3%A9", "é"},  {"%e9%E9", "\xE9\xE9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(percentDecode(c.in), c.out);
  }
}

TEST(RequestRules, RedirectTargetsStayOnOurOrigin) {
  // The backslash, space and colon rows fall back to "/" for one refused character, while extra
  // slashes are merely collapsed.
  struct Case {
    std::string path, target;
  } cases[] = {
      {"/", "/"},
      {"/sales/", "/sales/"},
      {"//evil.example/x", "/evil.example/x"},
      {"///evil.example", "/evil.example"},
      {"/\\evil.example", "/"},
      {"/a b", "/"},
      {"/https:/evil.example", "/"},
      {"", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(localRedirectPath(c.path), c.target);
  }
}

TEST(RequestRules, ATargetHidesANulAsAByteOrAsAnEscape) {
  // The explicit length 4 keeps the raw NUL; built from the literal alone, the string would end at
  // "/a".
  for (std::string target : {std::string("/index.html%00../x"), std::string("/a?k=%00"),
                             std::string("/%00"), std::string("/a\0b", 4)}) {
    SCOPED_TRACE(target);
    EXPECT_TRUE(targetHoldsNul(target));
  }
  // Decoded once: an escaped percent sign is no NUL.
  for (const char* target : {"/sales", "/a%2500", "/a%0", "/%01"}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(targetHoldsNul(target));
  }
}

TEST(RequestRules, CookieAndSecret) {
  EXPECT_EQ(cookieValue("a=1; quorvel_key=s3; b=2", "quorvel_key"), "s3");
  // The name must start the cookie, not just end it.
  EXPECT_EQ(cookieValue("xquorvel_key=s3", "quorvel_key"), "");
  EXPECT_EQ(cookieValue("quorvel_key", "quorvel_key"), "");
  EXPECT_TRUE(sameSecret("abc", "abc"));
  EXPECT_FALSE(sameSecret("abd", "abc"));
  EXPECT_FALSE(sameSecret("ab", "abc"));
}

}  // namespace
}  // namespace quorvel
