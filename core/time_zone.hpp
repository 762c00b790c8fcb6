// Instants and the calendar days of an IANA time zone ("Africa/Algiers"): the zone's offset at
// an instant, the local day of an instant and the instants at which a local day begins and ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

// Epoch milliseconds, UTC.
using Instant = std::int64_t;

// The organization's zone when none is set.
inline constexpr std::string_view DEFAULT_TIME_ZONE = "Africa/Algiers";

// True when the IANA time zone database knows the name.
bool isKnownTimeZone(std::string_view zone);

// The zone's offset from UTC at t (whole seconds of t), in milliseconds, positive east of
// Greenwich.  timeZoneOffsetMs(t, "Africa/Algiers") == 3600000
// Every function here throws std::invalid_argument for an unknown zone and std::range_error
// for an instant beyond the years 0000-9999.
std::int64_t timeZoneOffsetMs(Instant t, std::string_view zone);

// The zone's calendar date of t as "YYYY-MM-DD".
std::string zonedDay(Instant t, std::string_view zone);

// The first instant of a local day. When daylight-saving time skips that day's midnight, the
// day begins at the change.  zonedDayStart("2024-05-02", "Africa/Algiers") is 2024-05-01 23:00 UTC
Instant zonedDayStart(std::string_view day, std::string_view zone);

// Half-open instant range [from, to) of one local day.
struct InstantRange {
  Instant from = 0;
  Instant to = 0;
  bool operator==(const InstantRange&) const = default;
};

// The day's range: from its start to the start of the next calendar day.
InstantRange zonedDayRange(std::string_view day, std::string_view zone);

}  // namespace quorvel
