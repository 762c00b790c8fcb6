/*
 * Checks promotionActive around the edges of its dates, weekdays and daily hours, then the
 * decoding of stored id and day lists and enum names. Moments are written as local wall-clock
 * times and turned into UTC instants by the helpers, so each table row reads like a shop's
 * calendar. Algiers serves where a constant offset is enough, Paris where the offset changes with
 * the season.
 */
#include "core/promotion_schedule.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/calendar_day.hpp"

namespace quorvel {
namespace {

constexpr std::int64_t kHour = 3600000;

// The day count since 1970 is scaled to milliseconds, then hours and minutes are added; nothing
// here depends on a time zone.
Instant utc(const std::string& day, int hour = 0, int minute = 0) {
  return parseDay(day).time_since_epoch().count() * 24 * kHour + hour * kHour + minute * 60000;
}

// Local time in Algiers (UTC+1 all year).
Instant algiers(const std::string& day, int hour, int minute = 0) {
  // Local time is an hour ahead, so 00:30 on 3 May becomes 23:30 UTC on 2 May.
  return utc(day, hour, minute) - kHour;
}

constexpr std::string_view kZone = "Africa/Algiers";

TEST(PromotionActive, DatesFlagAndStores) {
  const Instant now = algiers("2024-05-03", 12);
  Promotion p;
  // A promotion left at its defaults has no limits and runs, so each case below fails or passes by
  // its one change.
  EXPECT_TRUE(promotionActive(p, now, kZone, "s1"));

  struct Case {
    std::string name;
    Promotion promotion;
    bool running;
  };
  // Each case gets a fresh promotion with its change applied, so no setting leaks into the next.
  auto with = [](auto change) {
    Promotion p;
    change(p);
    return p;
  };
  // The start is included and the end is not; one millisecond either way separates the paired
  // cases.
  const std::vector<Case> cases = {
      {"paused", with([](Promotion& p) { p.active = false; }), false},
      {"starts now", with([&](Promotion& p) { p.startsAt = now; }), true},
      {"starts later", with([&](Promotion& p) { p.startsAt = now + 1; }), false},
      {"ends now", with([&](Promotion& p) { p.endsAt = now; }), false},
      {"ends later", with([&](Promotion& p) { p.endsAt = now + 1; }), true},
      {"inverted dates", with([&](Promotion& p) {
         p.startsAt = now + kHour;
         p.endsAt = now - kHour;
       }),
       false},
      {"other store", with([](Promotion& p) { p.storeIds = {"s2"}; }), false},
      {"listed store", with([](Promotion& p) {
         p.storeIds = {"s2", "s1"};
       }),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(promotionActive(c.promotion, now, kZone, "s1"), c.running);
  }
}

TEST(PromotionActive, WeekdaysAndHoursOnTheLocalClock) {
  // Hours are minutes from local midnight: 1320 is 22:00 and 120 is 02:00. An empty day list
  // allows every day, and a window with only one end set is ignored.
  struct Case {
    std::string name;
    std::vector<int> days;
    std::optional<int> from;
    std::optional<int> to;
    Instant at;
    bool running;
  };
  // 2024-05-03 is a Friday (5), 2024-05-04 a Saturday (6).
  const std::vector<Case> cases = {
      {"friday only, on friday", {5}, {}, {}, algiers("2024-05-03", 12), true},
      {"friday only, on saturday", {5}, {}, {}, algiers("2024-05-04", 12), false},
      // 00:30 Friday in Algiers is still Thursday in UTC: the local day counts.
      {"local day, not utc day", {5}, {}, {}, algiers("2024-05-03", 0, 30), true},
      {"night window at 23:30", {}, 1320, 120, algiers("2024-05-03", 23, 30), true},
      {"night window at 01:00", {}, 1320, 120, algiers("2024-05-03", 1), true},
      {"night window ends at 02:00", {}, 1320, 120, algiers("2024-05-03", 2), false},
      {"night window at noon", {}, 1320, 120, algiers("2024-05-03", 12), false},
      {"night window starts at 22:00", {}, 1320, 120, algiers("2024-05-03", 22), true},
      {"friday night, friday early hours", {5}, 1320, 120, algiers("2024-05-03", 1), true},
      {"friday night, saturday early hours", {5}, 1320, 120, algiers("2024-05-04", 1), false},
      {"day window inside", {}, 480, 720, algiers("2024-05-03", 8), true},
      {"day window end excluded", {}, 480, 720, algiers("2024-05-03", 12), false},
      {"empty window never runs", {}, 600, 600, algiers("2024-05-03", 10), false},
      {"only from: no hours", {}, 1320, {}, algiers("2024-05-03", 12), true},
      {"only to: no hours", {}, {}, 60, algiers("2024-05-03", 12), true},
      {"undecodable day matches none", {-1}, {}, {}, algiers("2024-05-03", 12), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Promotion p;
    p.days = c.days;
    p.fromMinute = c.from;
    p.toMinute = c.to;
    EXPECT_EQ(promotionActive(p, c.at, kZone, "s1"), c.running);
  }
}

TEST(PromotionActive, FollowsDaylightSavingTime) {
  Promotion p;
  p.fromMinute = 600;  // 10:00 to 11:00 local
  p.toMinute = 660;
  // Paris is at UTC+2 in July, so 08:30 UTC is 10:30 and inside, while 09:30 is 11:30 and outside.
  // In January, at UTC+1, the same 09:30 is 10:30 and inside.
  EXPECT_TRUE(promotionActive(p, utc("2024-07-05", 8, 30), "Europe/Paris", "s"));
  EXPECT_FALSE(promotionActive(p, utc("2024-07-05", 9, 30), "Europe/Paris", "s"));
  EXPECT_TRUE(promotionActive(p, utc("2024-01-05", 9, 30), "Europe/Paris", "s"));
}

TEST(PromotionActive, UnknownZoneFailsOnlyWhenTheClockIsRead) {
  Promotion p;
  // Nothing rules this promotion out earlier, so the zone is looked up and throws; the paused one
  // below returns before that.
  EXPECT_THROW(promotionActive(p, 0, "Nowhere/Town", "s"), std::invalid_argument);
  p.active = false;
  EXPECT_FALSE(promotionActive(p, 0, "Nowhere/Town", "s"));
}

TEST(PromotionDecoding, StoredListsDecodeLeniently) {
  EXPECT_EQ(decodeIdList(R"(["a","b"])"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(decodeIdList(R"([1,"a"])"), (std::vector<std::string>{"1", "a"}));
  // Text that is not a complete JSON array yields an empty list instead of an error.
  for (const char* bad : {"", "not json", "{}", "\"a\"", "[1,"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(decodeIdList(bad).empty());
    EXPECT_TRUE(decodeDayList(bad).empty());
  }
  EXPECT_EQ(decodeDayList("[1,5]"), (std::vector<int>{1, 5}));
  // Unusable entries become -1 and are not dropped. Weekdays are 0 to 6, so -1 matches none;
  // dropping them could leave an empty list, which would allow every day.
  EXPECT_EQ(decodeDayList(R"([7,"x",3.0,-1,6])"), (std::vector<int>{-1, -1, 3, -1, 6}));
  EXPECT_EQ(enumFromName<PromotionKind>("BUY_X_GET_Y"), PromotionKind::BuyXGetY);
  // Names match by exact case, so the lower-case form is unknown.
  EXPECT_EQ(enumFromName<PromotionKind>("percent"), std::nullopt);
  EXPECT_EQ(enumName(PromotionKind::Price), "PRICE");
  EXPECT_EQ(enumFromName<PromotionTarget>("SELECTION"), PromotionTarget::Selection);
}

}  // namespace
}  // namespace quorvel
