#include "core/time_zone.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>
#include <unicode/ucal.h>
#include <unicode/unistr.h>

#include "core/calendar_day.hpp"

namespace quorvel {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;
// 0000-01-01 and 10000-01-01 in epoch milliseconds: the span four-digit years can name.
constexpr Instant kEarliest = -62167219200000;
constexpr Instant kLatest = 253402300800000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void checkInstant(Instant t) {
  if (t < kEarliest || t >= kLatest) throw std::range_error("instant out of range");
}

// ICU zones are costly to build and immutable once built, so each name is resolved once and
// shared; their const members may be called from several threads.
const icu::TimeZone& resolveZone(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<const icu::TimeZone>, std::less<>> zones;
  std::lock_guard lock(mutex);
  if (auto it = zones.find(name); it != zones.end()) return *it->second;
  std::unique_ptr<const icu::TimeZone> zone(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
          icu::StringPiece(name.data(), static_cast<int32_t>(name.size())))));
  // ICU answers the "Etc/Unknown" zone (UTC) for a name it does not know. Unknown names are not
  // remembered, so stray input cannot grow the table.
  icu::UnicodeString id;
  if (!zone || zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID, -1, US_INV)) {
    throw std::invalid_argument("Unknown time zone: " + std::string(name));
  }
  return *zones.emplace(std::string(name), std::move(zone)).first->second;
}

std::int64_t offsetAt(const icu::TimeZone& zone, Instant t) {
  checkInstant(t);
  const Instant seconds = floorDiv(t, 1000) * 1000;
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone.getOffset(static_cast<UDate>(seconds), false, raw, dst, status);
  if (U_FAILURE(status)) throw std::runtime_error("time zone offset unavailable");
  return static_cast<std::int64_t>(raw) + dst;
}

// Days since 1970-01-01 of the local date of t.
std::int64_t localDayNumber(const icu::TimeZone& zone, Instant t) {
  return floorDiv(t + offsetAt(zone, t), kMsPerDay);
}

Instant dayStart(const icu::TimeZone& zone, std::chrono::sys_days day) {
  const std::int64_t number = day.time_since_epoch().count();
  const Instant midnightUtc = number * kMsPerDay;
  const Instant guess = midnightUtc - offsetAt(zone, midnightUtc);
  // The guess took the offset at UTC midnight; the offset at local midnight corrects it when a
  // daylight-saving change falls between the two.
  Instant start = midnightUtc - offsetAt(zone, guess);
  if (localDayNumber(zone, start) < number) {
    // Local midnight does not exist (the clocks jumped over it): the day begins at the jump.
    const auto* rules = dynamic_cast<const icu::BasicTimeZone*>(&zone);
    icu::TimeZoneTransition transition;
    if (rules && rules->getNextTransition(static_cast<UDate>(start), false, transition)) {
      start = static_cast<Instant>(transition.getTime());
    }
  }
  return start;
}

}  // namespace

bool isKnownTimeZone(std::string_view zone) {
  try {
    resolveZone(zone);
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

std::int64_t timeZoneOffsetMs(Instant t, std::string_view zone) {
  return offsetAt(resolveZone(zone), t);
}

std::string zonedDay(Instant t, std::string_view zone) {
  const std::int64_t number = localDayNumber(resolveZone(zone), t);
  return formatDay(std::chrono::sys_days{std::chrono::days{number}});
}

Instant zonedDayStart(std::string_view day, std::string_view zone) {
  return dayStart(resolveZone(zone), parseDay(day));
}

InstantRange zonedDayRange(std::string_view day, std::string_view zone) {
  const icu::TimeZone& rules = resolveZone(zone);
  const std::chrono::sys_days first = parseDay(day);
  return {dayStart(rules, first), dayStart(rules, first + std::chrono::days{1})};
}

}  // namespace quorvel
