/*
 * Checks day and month arithmetic, weekdays and refusals against literal dates. The dates gather
 * around month ends, year ends and leap days, where carrying and clamping matter.
 */
#include "core/calendar_day.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(CalendarDay, AddsDaysAndMonthsAcrossMonthsYearsAndLeapDays) {
  struct Case {
    std::string day;
    int count;
    std::string plusDays;
    std::string plusMonths;
  };
  // One count serves both columns, as days and as months. Twelve months before 2024-02-29 is
  // clamped to 2023-02-28, while 48 months after 2000-02-29 lands on another leap day and keeps
  // its 29.
  const std::vector<Case> cases = {
      {"2024-03-31", -1, "2024-03-30", "2024-02-29"},
      {"2023-01-31", 1, "2023-02-01", "2023-02-28"},
      {"2024-03-01", -1, "2024-02-29", "2024-02-01"},
      {"2023-12-31", 1, "2024-01-01", "2024-01-31"},
      {"2024-02-29", -12, "2024-02-17", "2023-02-28"},
      {"2024-01-15", -13, "2024-01-02", "2022-12-15"},
      {"2024-05-02", 0, "2024-05-02", "2024-05-02"},
      {"2000-02-29", 48, "2000-04-17", "2004-02-29"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day + " " + std::to_string(c.count));
    EXPECT_EQ(addDays(c.day, c.count), c.plusDays);
    EXPECT_EQ(addMonths(c.day, c.count), c.plusMonths);
  }
}

TEST(CalendarDay, ReadsWeekdaysWithSundayZero) {
  EXPECT_EQ(dayOfWeek("2024-05-05"), 0);  // Sunday
  EXPECT_EQ(dayOfWeek("2024-05-06"), 1);
  EXPECT_EQ(dayOfWeek("2024-05-04"), 6);
  EXPECT_EQ(dayOfWeek("1970-01-01"), 4);  // Thursday
}

TEST(CalendarDay, RefusesMalformedOrImpossibleDays) {
  for (const std::string bad :
       {"", "2024-5-02", "2024-02-30", "2023-02-29", "2024-13-01", "2024-00-10", "2024/05/02",
        "2024-05-02T00", "abcd-ef-gh", " 2024-05-02"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseDay(bad), std::invalid_argument);
    // Arithmetic must refuse the same texts, with the parser's exception type.
    EXPECT_THROW(addDays(bad, 1), std::invalid_argument);
  }
  // These inputs are valid days; it is the result that leaves the years 0000 to 9999, hence the
  // different exception.
  EXPECT_THROW(addDays("9999-12-31", 1), std::range_error);
  EXPECT_THROW(addMonths("0000-01-01", -1), std::range_error);
  EXPECT_EQ(formatDay(parseDay("0001-02-03")), "0001-02-03");
}

}  // namespace
}  // namespace quorvel
