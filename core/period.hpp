// Reporting periods: half-open instant ranges covering whole local days, built from the named
// presets of the dashboard with their previous-period and last-year comparisons.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/time_zone.hpp"

namespace quorvel {

// Whole local days firstDay..lastDay (both included) as the instants from <= t < to.
struct Period {
  Instant from = 0;
  Instant to = 0;
  std::string firstDay;
  std::string lastDay;
  bool operator==(const Period&) const = default;
};

enum class PeriodPreset {
  Today,
  Yesterday,
  Last7,
  ThisWeek,
  ThisMonth,
  LastMonth,
  Last30,
  Last90,
  ThisYear,
  Last12m,
};

// How a period's figures are bucketed on charts.
enum class Granularity { Hour, Day, Week, Month };

// Preset names as the screens send them: "today", "last7", "thisWeek", "last12m", ...
const char* periodPresetName(PeriodPreset preset);
std::optional<PeriodPreset> periodPresetFromName(std::string_view name);
// "hour", "day", "week" or "month".
const char* granularityName(Granularity granularity);

struct ReportingPeriod : Period {
  PeriodPreset preset = PeriodPreset::Today;
  Period previous;  // what the period is compared with
  Period lastYear;  // the same days twelve months earlier
  Granularity granularity = Granularity::Day;
};

// The period of the local days firstDay..lastDay in the zone.
Period periodOfDays(std::string_view firstDay, std::string_view lastDay, std::string_view zone);

// The preset's period around now, in the zone, with weeks starting on firstWeekday
// (0 = Sunday ... 6 = Saturday). "today" and "yesterday" compare with the same weekday a week
// earlier; month- and year-to-date compare with the same span of the earlier month or year.
// Throws std::invalid_argument for a first weekday outside 0-6 or an unknown zone.
ReportingPeriod makePeriod(PeriodPreset preset, Instant now, std::string_view zone,
                           int firstWeekday = 0);

// (current - previous) / |previous| as a fraction (0.25 is +25 %); nothing when previous is 0.
std::optional<double> pctChange(double current, double previous);

}  // namespace quorvel
