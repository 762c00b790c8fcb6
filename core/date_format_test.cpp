#include "core/date_format.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// 2025-12-15 11:33 UTC is 12:33 in Algiers; 2025-12-15 21:05 UTC is 22:05 (an afternoon hour
// shows whether the 12-hour clock of fr-DZ and ar-DZ was replaced).
constexpr Instant kMorning = 1765798380000;
constexpr Instant kEvening = 1765832700000;

TEST(FormatShortDateTime, TwentyFourHourLatinDigitsPerLocale) {
  struct Case {
    Instant t;
    const char* locale;
    const char* expected;
  };
  for (const Case& c :
       {Case{kMorning, "fr-DZ", "15/12/2025 12:33"}, Case{kEvening, "fr-DZ", "15/12/2025 22:05"},
        Case{kEvening, "en-GB", "15/12/2025, 22:05"},
        Case{kEvening, "ar-DZ", "15\u200f/12\u200f/2025\u060c 22:05"}}) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(formatShortDateTime(c.t, "Africa/Algiers", c.locale), c.expected);
  }
}

TEST(FormatShortDate, TheDateAloneInTheZone) {
  EXPECT_EQ(formatShortDate(kMorning, "Africa/Algiers", "fr-DZ"), "15/12/2025");
  EXPECT_EQ(formatShortDate(kEvening, "Asia/Tokyo", "en-GB"), "16/12/2025");
  // The date and time format of the same zone and locale is kept apart.
  EXPECT_EQ(formatShortDateTime(kMorning, "Africa/Algiers", "fr-DZ"), "15/12/2025 12:33");
}

TEST(FormatShortDateTime, DayFollowsTheZone) {
  EXPECT_EQ(formatShortDateTime(kEvening, "Asia/Tokyo", "en-GB"), "16/12/2025, 06:05");
}

TEST(FormatShortDateTime, RefusesUnknownZoneAndLocale) {
  EXPECT_THROW(formatShortDateTime(kMorning, "Mars/Olympus", "fr-DZ"), std::invalid_argument);
  EXPECT_THROW(formatShortDateTime(kMorning, "Africa/Algiers", ""), std::invalid_argument);
}

}  // namespace
}  // namespace quorvel
