/*
 * Decides whether a promotion runs by ruling it out step by step. Pause flag, dates and store come
 * first and need no local clock, so the time zone is looked up only when they pass. Weekday and
 * minute then come from one shifted instant.
 */
#include "core/promotion_schedule.hpp"

#include <algorithm>

namespace quorvel {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// The % operator keeps the dividend's sign; this brings -1 mod 7 to 6, so instants before 1970
// work too.
std::int64_t floorMod(std::int64_t a, std::int64_t b) {
  const std::int64_t r = a % b;
  return r < 0 ? r + b : r;
}

}  // namespace

bool promotionActive(const Promotion& promotion, Instant now, std::string_view timeZone,
                     std::string_view storeId) {
  if (!promotion.active) return false;
  const PromotionTerms& terms = promotion.terms;
  if (terms.startsAt && now < *terms.startsAt) return false;
  if (terms.endsAt && now >= *terms.endsAt) return false;
  if (!terms.storeIds.empty() &&
      std::find(terms.storeIds.begin(), terms.storeIds.end(), storeId) == terms.storeIds.end()) {
    return false;
  }

  // Local wall-clock time, read as if it were UTC.
  const Instant local = now + timeZoneOffsetMs(now, timeZone);
  // Removing the remainder first makes the division exact, also for negative times.
  const std::int64_t dayNumber = (local - floorMod(local, kMsPerDay)) / kMsPerDay;
  const std::int64_t weekday = floorMod(dayNumber + 4, 7);  // 1970-01-01 was a Thursday
  if (!terms.days.empty() &&
      std::find(terms.days.begin(), terms.days.end(), weekday) == terms.days.end()) {
    return false;
  }

  if (terms.fromMinute && terms.toMinute) {
    const std::int64_t from = *terms.fromMinute;
    const std::int64_t to = *terms.toMinute;
    const std::int64_t minute = floorMod(local, kMsPerDay) / 60000;
    if (from <= to) return from <= minute && minute < to;
    // Overnight, 1320 to 120 accepts 23:30 (1410) and 01:00 (60).
    return minute >= from || minute < to;
  }
  return true;
}

}  // namespace quorvel
