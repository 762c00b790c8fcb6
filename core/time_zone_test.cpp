#include "core/time_zone.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/calendar_day.hpp"

namespace quorvel {
namespace {

constexpr std::int64_t kHour = 3600000;

// Epoch milliseconds of a UTC date and time.
Instant utc(const std::string& day, int hour = 0, int minute = 0) {
  return parseDay(day).time_since_epoch().count() * 24 * kHour + hour * kHour + minute * 60000;
}

TEST(TimeZone, OffsetsFollowTheZoneAndItsDaylightSavingTime) {
  struct Case {
    std::string zone;
    Instant at;
    std::int64_t offset;
  };
  const std::vector<Case> cases = {
      {"Africa/Algiers", utc("2024-01-15", 12), kHour},
      {"Africa/Algiers", utc("2024-07-15", 12), kHour},
      {"Europe/Paris", utc("2024-01-15", 12), kHour},
      {"Europe/Paris", utc("2024-07-15", 12), 2 * kHour},
      {"Europe/Paris", utc("2024-03-31", 1), 2 * kHour},  // at the change itself
      {"Europe/Paris", utc("2024-03-31", 1) - 1, kHour},
      {"America/New_York", utc("2024-01-15", 12), -5 * kHour},
      {"Asia/Kolkata", utc("2024-01-15", 12), 5 * kHour + 30 * 60000},
      {"UTC", utc("2024-01-15", 12), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone + " " + std::to_string(c.at));
    EXPECT_EQ(timeZoneOffsetMs(c.at, c.zone), c.offset);
  }
}

TEST(TimeZone, LocalDaysOfInstants) {
  EXPECT_EQ(zonedDay(utc("2024-05-01", 23, 30), "Africa/Algiers"), "2024-05-02");
  EXPECT_EQ(zonedDay(utc("2024-05-01", 22, 59), "Africa/Algiers"), "2024-05-01");
  EXPECT_EQ(zonedDay(utc("2024-05-02", 3, 59), "America/New_York"), "2024-05-01");
  EXPECT_EQ(zonedDay(-1, "UTC"), "1969-12-31");
  EXPECT_EQ(zonedDayStart("2024-05-02", "Africa/Algiers"), utc("2024-05-01", 23));
  EXPECT_EQ(zonedDayRange("2024-05-02", "Africa/Algiers"),
            (InstantRange{utc("2024-05-01", 23), utc("2024-05-02", 23)}));
}

TEST(TimeZone, DaysOfClockChangesStartAtTheirFirstLocalInstant) {
  struct Case {
    std::string zone;
    std::string day;
    Instant from;
    Instant to;
  };
  const std::vector<Case> cases = {
      // Changes during the night: the day still begins at local midnight, 23 or 25 hours long.
      {"Europe/Paris", "2024-03-31", utc("2024-03-30", 23), utc("2024-03-31", 22)},
      {"Europe/Paris", "2024-10-27", utc("2024-10-26", 22), utc("2024-10-27", 23)},
      {"America/New_York", "2024-03-10", utc("2024-03-10", 5), utc("2024-03-11", 4)},
      // Clocks jumping from 00:00 to 01:00: the day begins at the jump, 01:00 local.
      {"America/Sao_Paulo", "2018-11-04", utc("2018-11-04", 3), utc("2018-11-05", 2)},
      // Clocks falling back from 00:00 to 23:00: the day begins at the second midnight.
      {"America/Sao_Paulo", "2019-02-17", utc("2019-02-17", 3), utc("2019-02-18", 3)},
      // Samoa skipped 30 December 2011 entirely: that day is empty.
      {"Pacific/Apia", "2011-12-30", utc("2011-12-30", 10), utc("2011-12-30", 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone + " " + c.day);
    EXPECT_EQ(zonedDayRange(c.day, c.zone), (InstantRange{c.from, c.to}));
  }
}

// Every day of fifteen years, in zones with awkward rules, begins at an instant that falls on
// that day while the millisecond before falls on an earlier day.
TEST(TimeZone, EveryDayStartsAtALocalMidnightOrTheClockChange) {
  for (const std::string zone :
       {"Africa/Algiers", "Europe/Paris", "America/New_York", "America/Sao_Paulo",
        "America/Santiago", "Asia/Beirut", "Australia/Lord_Howe", "Pacific/Chatham", "Pacific/Apia",
        "America/St_Johns"}) {
    SCOPED_TRACE(zone);
    for (std::string day = "2010-01-01"; day != "2025-01-01"; day = addDays(day, 1)) {
      const InstantRange range = zonedDayRange(day, zone);
      ASSERT_LE(range.from, range.to) << day;
      ASSERT_LT(zonedDay(range.from - 1, zone), day) << day;
      if (range.from < range.to) {
        ASSERT_EQ(zonedDay(range.from, zone), day) << day;
        ASSERT_EQ(zonedDay(range.to - 1, zone), day) << day;
      }
      ASSERT_GT(zonedDay(range.to, zone), day) << day;
    }
  }
}

TEST(TimeZone, RefusesUnknownZonesAndFarInstants) {
  EXPECT_TRUE(isKnownTimeZone("Africa/Algiers"));
  for (const std::string bad : {"Mars/Olympus", "", "Etc/Unknown", "africa algiers"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(isKnownTimeZone(bad));
    EXPECT_THROW(timeZoneOffsetMs(0, bad), std::invalid_argument);
    EXPECT_THROW(zonedDay(0, bad), std::invalid_argument);
    EXPECT_THROW(zonedDayStart("2024-05-02", bad), std::invalid_argument);
  }
  EXPECT_THROW(zonedDay(INT64_MAX, "Africa/Algiers"), std::range_error);
  EXPECT_THROW(timeZoneOffsetMs(INT64_MIN, "Africa/Algiers"), std::range_error);
  EXPECT_THROW(zonedDayStart("2024-02-30", "Africa/Algiers"), std::invalid_argument);
}

}  // namespace
}  // namespace quorvel
