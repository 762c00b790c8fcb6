/*
 * Decides from a promotion's settings and one instant whether it runs, each failed condition
 * ending the check. Flag, dates and stores are tested first, without the time zone, so an unknown
 * zone throws only if they pass. Weekday and hours then share one local time.
 */
#include "core/promotion_schedule.hpp"

#include <algorithm>

namespace quorvel {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// For positive b the result is in 0..b-1, where % alone keeps the sign of a: -1 modulo a day gives
// 86399999.
std::int64_t floorMod(std::int64_t a, std::int64_t b) {
  const std::int64_t r = a % b;
  return r < 0 ? r + b : r;
}

}  // namespace

bool promotionActive(const Promotion& promotion, Instant now, std::string_view timeZone,
                     std::string_view storeId) {
  if (!promotion.active) return false;
  if (promotion.startsAt && now < *promotion.startsAt) return false;
  if (promotion.endsAt && now >= *promotion.endsAt) return false;
  if (!promotion.storeIds.empty() && std::find(promotion.storeIds.begin(), promotion.storeIds.end(),
                                               storeId) == promotion.storeIds.end()) {
    return false;
  }

  // Local wall-clock time, read as if it were UTC.
  const Instant local = now + timeZoneOffsetMs(now, timeZone);
  // Removing the remainder first makes the division exact, so instants before 1970 land on the
  // right day: -1 gives day -1.
  const std::int64_t dayNumber = (local - floorMod(local, kMsPerDay)) / kMsPerDay;
  const int weekday = static_cast<int>(floorMod(dayNumber + 4, 7));  // 1970-01-01 was a Thursday
  if (!promotion.days.empty() &&
      std::find(promotion.days.begin(), promotion.days.end(), weekday) == promotion.days.end()) {
    return false;
  }

  if (promotion.fromMinute && promotion.toMinute) {
    const int from = *promotion.fromMinute;
    const int to = *promotion.toMinute;
    const auto minute = static_cast<int>(floorMod(local, kMsPerDay) / 60000);
    if (from <= to) return from <= minute && minute < to;
    // The window wraps past midnight: with 1320 to 120, minutes 1410 and 60 pass and 720 does not.
    return minute >= from || minute < to;
  }
  return true;
}

}  // namespace quorvel
