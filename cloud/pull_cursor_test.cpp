// Cursor texts: what each means, and texts that are not cursors of ours.
#include "cloud/pull_cursor.hpp"

#include <gtest/gtest.h>

namespace quorvel::cloud {
namespace {

TEST(PullCursor, ReadsBackWhatItWrites) {
  struct Case {
    const char* text;
    PullCursor cursor;
  } cases[] = {
      {"0", PullCursor::start()},
      {"17", PullCursor::changes(17)},
      {"w120-4-37", PullCursor::walk(120, 4, 37)},
      {"w120-36-0", PullCursor::walk(120, 36, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parsePullCursor(c.text), c.cursor);
    EXPECT_EQ(c.cursor.text(), c.text);
  }
  EXPECT_EQ(parsePullCursor(""), PullCursor::start());
}

TEST(PullCursor, RefusesTextsItNeverWrote) {
  for (const char* text : {"-1", "abc", "12x", "w1-2", "w1-2-3-4", "w10-37-0", "w10-2-11",
                           "w-1-0-0", "0; DROP TABLE cloud_rows", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parsePullCursor(text), std::nullopt);
  }
}

}  // namespace
}  // namespace quorvel::cloud
