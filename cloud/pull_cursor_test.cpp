// Cursor texts: what each means, and texts that are not cursors of ours.
#include "cloud/pull_cursor.hpp"

#include <gtest/gtest.h>

namespace quorvel::cloud {
namespace {

// Checks cursor texts in both directions: each listed text must parse to its cursor and print back
// unchanged, while malformed or impossible texts must parse to nothing.
TEST(PullCursor, ReadsBackWhatItWrites) {
  struct Case {
    const char* text;
    PullCursor cursor;
  } cases[] = {
      {"0", PullCursor::start()},
      {"17-3", PullCursor::changes({17, 3})},
      {"17-0", PullCursor::changes({17, 0})},
      {"w120-4-37-2", PullCursor::walk(120, 4, {37, 2})},
      {"w120-36-0-0", PullCursor::walk(120, 36, {0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parsePullCursor(c.text), c.cursor);
    EXPECT_EQ(c.cursor.text(), c.text);
  }
  // Tested apart because it cannot round trip: the start is written as "0".
  EXPECT_EQ(parsePullCursor(""), PullCursor::start());
}

TEST(PullCursor, RefusesTextsItNeverWrote) {
  // "w10-2-10-1" is well formed but refused, because its position's transaction, 10, is not below
  // the high water, 10.
  for (const char* text :
       {"-1", "17", "17-", "-17-3", "abc", "12-x", "1-2-3", "w1-2-3", "w1-2-0-0-0", "w10-37-0-0",
        "w10-2-10-1", "w-1-0-0-0", "0; DROP TABLE cloud_rows", "99999999999999999999-1"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parsePullCursor(text), std::nullopt);
  }
}

}  // namespace
}  // namespace quorvel::cloud
