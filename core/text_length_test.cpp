/*
 * Runs both functions over one table, where n is the number of characters asked for and leading
 * the prefix expected.
 */
#include "core/text_length.hpp"

#include <string>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(TextLength, CountsAndTakesWholeCharacters) {
  struct Case {
    std::string text;
    std::size_t n;
    std::size_t count;
    std::string leading;
  };
  // "été 2024" has 8 characters in 10 bytes, and its first 2 take 3 bytes. Some literals are split
  // because a hex escape would swallow a following "a" or "b".
  const Case cases[] = {
      {"", 3, 0, ""},
      {"abc", 0, 3, ""},
      {"abc", 5, 3, "abc"},
      {"\xC3\xA9t\xC3\xA9 2024", 2, 8, "\xC3\xA9t"},
      {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", 3, 4, "\xD8\xB3\xD9\x84\xD8\xA7"},
      {"a\xF0\x9F\x8D\x9E"
       "b",
       2, 3, "a\xF0\x9F\x8D\x9E"},  // four bytes, one character
      {"\xFF"
       "ab",
       1, 3, "\xFF"},  // an ill-formed byte is one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(characterCount(c.text), c.count);
    EXPECT_EQ(leadingCharacters(c.text, c.n), c.leading);
  }
}

}  // namespace
}  // namespace quorvel
