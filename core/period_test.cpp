/*
 * Pins makePeriod to written-out days for one fixed instant in Algiers, then checks its bounds at
 * pseudo-random instants in six zones against zonedDay and zonedDayStart. Algiers keeps UTC+1 all
 * year, so the fixed cases can state their expected instants through utc, without the time zone
 * code. The remaining tests cover refused arguments, the preset names and pctChange.
 */
#include "core/period.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/calendar_day.hpp"

namespace quorvel {
namespace {

constexpr std::int64_t kHour = 3600000;

// Reads the day and time as UTC: days since the epoch times 24 hours, plus the time of day, all in
// milliseconds.
Instant utc(const std::string& day, int hour = 0, int minute = 0) {
  return parseDay(day).time_since_epoch().count() * 24 * kHour + hour * kHour + minute * 60000;
}

TEST(MakePeriod, EveryPresetWithItsComparisons) {
  struct Case {
    PeriodPreset preset;
    int firstWeekday;
    std::vector<std::string> days;  // first, last, previous first/last, last year first/last
    Granularity granularity;
  };
  // Sunday 31 March 2024, 10:00 in Algiers.
  const Instant now = utc("2024-03-31", 9);
  // The 31st of a leap-year March exposes month lengths: ThisMonth is compared with 1-29 February
  // because there is no 31st, and LastMonth's 29 February becomes 28 February 2023. Last30 is
  // compared with the 30 days just before it, 29 in February plus 1 March. As now is a Sunday,
  // ThisWeek holds one day when weeks start on Sunday, seven from Monday and two from Saturday.
  const std::vector<Case> cases = {
      {PeriodPreset::Today,
       0,
       {"2024-03-31", "2024-03-31", "2024-03-24", "2024-03-24", "2023-03-31", "2023-03-31"},
       Granularity::Hour},
      {PeriodPreset::Yesterday,
       0,
       {"2024-03-30", "2024-03-30", "2024-03-23", "2024-03-23", "2023-03-30", "2023-03-30"},
       Granularity::Hour},
      {PeriodPreset::Last7,
       0,
       {"2024-03-25", "2024-03-31", "2024-03-18", "2024-03-24", "2023-03-25", "2023-03-31"},
       Granularity::Day},
      {PeriodPreset::ThisWeek,
       0,
       {"2024-03-31", "2024-03-31", "2024-03-24", "2024-03-24", "2023-03-31", "2023-03-31"},
       Granularity::Day},
      {PeriodPreset::ThisWeek,
       1,
       {"2024-03-25", "2024-03-31", "2024-03-18", "2024-03-24", "2023-03-25", "2023-03-31"},
       Granularity::Day},
      {PeriodPreset::ThisWeek,
       6,
       {"2024-03-30", "2024-03-31", "2024-03-23", "2024-03-24", "2023-03-30", "2023-03-31"},
       Granularity::Day},
      {PeriodPreset::ThisMonth,
       0,
       {"2024-03-01", "2024-03-31", "2024-02-01", "2024-02-29", "2023-03-01", "2023-03-31"},
       Granularity::Day},
      {PeriodPreset::LastMonth,
       0,
       {"2024-02-01", "2024-02-29", "2024-01-01", "2024-01-31", "2023-02-01", "2023-02-28"},
       Granularity::Day},
      {PeriodPreset::Last30,
       0,
       {"2024-03-02", "2024-03-31", "2024-02-01", "2024-03-01", "2023-03-02", "2023-03-31"},
       Granularity::Day},
      {PeriodPreset::Last90,
       0,
       {"2024-01-02", "2024-03-31", "2023-10-04", "2024-01-01", "2023-01-02", "2023-03-31"},
       Granularity::Week},
      {PeriodPreset::ThisYear,
       0,
       {"2024-01-01", "2024-03-31", "2023-01-01", "2023-03-31", "2023-01-01", "2023-03-31"},
       Granularity::Month},
      {PeriodPreset::Last12m,
       0,
       {"2023-04-01", "2024-03-31", "2022-04-01", "2023-03-31", "2022-04-01", "2023-03-31"},
       Granularity::Month},
  };
  for (const auto& c : cases) {
    // ThisWeek appears three times, so the trace needs the first weekday to tell its cases apart.
    SCOPED_TRACE(std::string(periodPresetName(c.preset)) + " " + std::to_string(c.firstWeekday));
    const ReportingPeriod p = makePeriod(c.preset, now, "Africa/Algiers", c.firstWeekday);
    EXPECT_EQ(p.preset, c.preset);
    EXPECT_EQ(
        std::vector<std::string>({p.firstDay, p.lastDay, p.previous.firstDay, p.previous.lastDay,
                                  p.lastYear.firstDay, p.lastYear.lastDay}),
        c.days);
    EXPECT_EQ(p.granularity, c.granularity);
    // The elements of a braced list must share one type, hence the cast of p to its base.
    for (const Period* period : {static_cast<const Period*>(&p), &p.previous, &p.lastYear}) {
      // Local midnight in Algiers is 23:00 UTC the day before, so a period starts at 23:00 on the
      // eve of firstDay and ends at 23:00 on lastDay itself.
      EXPECT_EQ(period->from, utc(addDays(period->firstDay, -1), 23));
      EXPECT_EQ(period->to, utc(period->lastDay, 23));
    }
  }
}

// 23:30 UTC on 1 May is already 00:30 on 2 May in Algiers, so the day must come from the zone and
// not from the UTC date.
TEST(MakePeriod, TodayAtLateUtcEveningIsTheNextLocalDay) {
  const ReportingPeriod p =
      makePeriod(PeriodPreset::Today, utc("2024-05-01", 23, 30), "Africa/Algiers");
  EXPECT_EQ(p.firstDay, "2024-05-02");
  EXPECT_EQ(p.from, utc("2024-05-01", 23));
  EXPECT_EQ(p.to, utc("2024-05-02", 23));
  EXPECT_EQ(p.previous.firstDay, "2024-04-25");
}

// The running month counts as the twelfth, so from 15 June 2024 the period goes back to 1 July
// 2023. The previous one stops at 15 June 2023, keeping both equally far into their last month.
TEST(MakePeriod, Last12MonthsOnMidMonth) {
  const ReportingPeriod p = makePeriod(PeriodPreset::Last12m, utc("2024-06-15", 12), "UTC");
  EXPECT_EQ(p.firstDay, "2023-07-01");
  EXPECT_EQ(p.lastDay, "2024-06-15");
  EXPECT_EQ(p.previous.firstDay, "2022-07-01");
  EXPECT_EQ(p.previous.lastDay, "2023-06-15");
}

// For any instant, "today" contains it and its bounds are the start of that local day and of
// the next one; every other preset ends with today.
TEST(MakePeriod, TodayAlwaysContainsNow) {
  // The fixed seed makes every run test the same instants. Unsigned overflow wraps by definition,
  // and the shift drops the low bits, which repeat soonest in such a generator.
  std::uint64_t seed = 42;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 17;
  };
  const Instant start = utc("2000-01-01");
  const Instant span = utc("2035-01-01") - start;
  for (const std::string zone : {"Africa/Algiers", "Europe/Paris", "America/Sao_Paulo",
                                 "America/Santiago", "Asia/Kathmandu", "Pacific/Apia"}) {
    SCOPED_TRACE(zone);
    for (int i = 0; i < 1500; ++i) {
      const Instant now = start + static_cast<Instant>(next() % static_cast<std::uint64_t>(span));
      const ReportingPeriod today = makePeriod(PeriodPreset::Today, now, zone);
      ASSERT_LE(today.from, now) << now;
      ASSERT_LT(now, today.to) << now;
      ASSERT_EQ(today.firstDay, zonedDay(now, zone));
      ASSERT_EQ(today.from, zonedDayStart(today.firstDay, zone));
      // The end is looked up as the start of the next day, not as from plus 24 hours, because days
      // with a clock change are shorter or longer.
      ASSERT_EQ(today.to, zonedDayStart(addDays(today.firstDay, 1), zone));
      const ReportingPeriod month = makePeriod(PeriodPreset::ThisMonth, now, zone);
      ASSERT_LE(month.from, now);
      ASSERT_EQ(month.to, today.to);
    }
  }
}

TEST(MakePeriod, RefusesBadArguments) {
  EXPECT_THROW(makePeriod(PeriodPreset::Today, 0, "Nowhere/City"), std::invalid_argument);
  // 7 and -1 are the nearest values outside the accepted range 0-6.
  EXPECT_THROW(makePeriod(PeriodPreset::ThisWeek, 0, "UTC", 7), std::invalid_argument);
  EXPECT_THROW(makePeriod(PeriodPreset::ThisWeek, 0, "UTC", -1), std::invalid_argument);
}

TEST(PeriodNames, RoundTripAndRefuseUnknownNames) {
  for (const char* name : {"today", "yesterday", "last7", "thisWeek", "thisMonth", "lastMonth",
                           "last30", "last90", "thisYear", "last12m"}) {
    SCOPED_TRACE(name);
    auto preset = periodPresetFromName(name);
    // Stops here on a missing value, since the next line dereferences it.
    ASSERT_TRUE(preset.has_value());
    EXPECT_STREQ(periodPresetName(*preset), name);
  }
  EXPECT_EQ(periodPresetFromName("Today"), std::nullopt);
  EXPECT_EQ(periodPresetFromName(""), std::nullopt);
  EXPECT_STREQ(granularityName(Granularity::Week), "week");
}

TEST(PctChange, IsAFractionOfThePreviousMagnitude) {
  EXPECT_DOUBLE_EQ(*pctChange(150, 100), 0.5);
  // Dividing by the magnitude keeps a rise positive: (50 - -100) / 100 = 1.5, where dividing by
  // -100 would give -1.5.
  EXPECT_DOUBLE_EQ(*pctChange(50, -100), 1.5);
  EXPECT_DOUBLE_EQ(*pctChange(0, 80), -1.0);
  EXPECT_EQ(pctChange(10, 0), std::nullopt);
}

}  // namespace
}  // namespace quorvel
