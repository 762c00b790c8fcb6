/*
 * Turns a preset and a moment into a reporting period with two comparison periods and a chart
 * step. The moment first becomes a local day in the given zone, the preset then shifts that day as
 * calendar text, and only periodOfDays turns days into instants. No fixed day length in hours
 * enters the arithmetic.
 */
#include "core/period.hpp"

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/calendar_day.hpp"

namespace quorvel {
namespace {

// Serves both lookup directions. The size must match the rows: a larger one would add entries with
// a null name, which the name lookup would then read.
constexpr std::array<std::pair<PeriodPreset, const char*>, 10> kPresetNames{{
    {PeriodPreset::Today, "today"},
    {PeriodPreset::Yesterday, "yesterday"},
    {PeriodPreset::Last7, "last7"},
    {PeriodPreset::ThisWeek, "thisWeek"},
    {PeriodPreset::ThisMonth, "thisMonth"},
    {PeriodPreset::LastMonth, "lastMonth"},
    {PeriodPreset::Last30, "last30"},
    {PeriodPreset::Last90, "last90"},
    {PeriodPreset::ThisYear, "thisYear"},
    {PeriodPreset::Last12m, "last12m"},
}};

// The first day of the month of a day text ("2024-05-17" -> "2024-05-01").
std::string firstOfMonth(const std::string& day) {
  return day.substr(0, 8) + "01";
}

// Days of a preset: the period (first, last) and its comparison (previousFirst, previousLast).
struct PresetDays {
  // All four days are inclusive, so a single-day period has the same first and last day.
  std::string first;
  std::string last;
  std::string previousFirst;
  std::string previousLast;
  Granularity granularity;
};

PresetDays presetDays(PeriodPreset preset, const std::string& d, int firstWeekday) {
  switch (preset) {
    case PeriodPreset::Today:
      // Compared with the same weekday one week earlier, not with the day before.
      return {d, d, addDays(d, -7), addDays(d, -7), Granularity::Hour};
    case PeriodPreset::Yesterday: {
      const std::string f = addDays(d, -1);
      return {f, f, addDays(f, -7), addDays(f, -7), Granularity::Hour};
    }
    case PeriodPreset::Last7: {
      // Six days back, because today counts as the seventh: 2024-05-17 gives 05-11 to 05-17,
      // compared with 05-04 to 05-10.
      const std::string f = addDays(d, -6);
      return {f, d, addDays(f, -7), addDays(d, -7), Granularity::Day};
    }
    case PeriodPreset::ThisWeek: {
      // Days since the week began. Adding 7 keeps the left side of % from going negative: day 0
      // with a week starting on day 1 gives (0 - 1 + 7) % 7 = 6.
      const int w = (dayOfWeek(d) - firstWeekday + 7) % 7;
      const std::string f = addDays(d, -w);
      return {f, d, addDays(f, -7), addDays(d, -7), Granularity::Day};
    }
    case PeriodPreset::ThisMonth: {
      const std::string f = firstOfMonth(d);
      // The comparison stops at the matching day instead of taking the whole month: 05-01 to 05-17
      // is set against 04-01 to 04-17.
      return {f, d, addMonths(f, -1), addMonths(d, -1), Granularity::Day};
    }
    case PeriodPreset::LastMonth: {
      const std::string monthStart = firstOfMonth(d);
      const std::string f = addMonths(monthStart, -1);
      // Stepping back one day from the first of a month finds the last day of the month before,
      // whatever its length.
      return {f, addDays(monthStart, -1), addMonths(f, -1), addDays(f, -1), Granularity::Day};
    }
    case PeriodPreset::Last30: {
      const std::string f = addDays(d, -29);
      // The previous period ends the day before this one starts. For 2024-05-17 that is 04-18 to
      // 05-17 against 03-19 to 04-17, thirty days each.
      return {f, d, addDays(f, -30), addDays(f, -1), Granularity::Day};
    }
    case PeriodPreset::Last90: {
      const std::string f = addDays(d, -89);
      return {f, d, addDays(f, -90), addDays(f, -1), Granularity::Week};
    }
    case PeriodPreset::ThisYear: {
      const std::string f = d.substr(0, 4) + "-01-01";
      return {f, d, addMonths(f, -12), addMonths(d, -12), Granularity::Month};
    }
    case PeriodPreset::Last12m: {
      // Eleven months back plus the running month makes twelve: 2024-05-17 starts at 2023-06-01.
      // Going to the first of the month before shifting avoids days that shorter months lack.
      const std::string f = addMonths(firstOfMonth(d), -11);
      return {f, d, addMonths(f, -12), addMonths(d, -12), Granularity::Month};
    }
  }
  throw std::invalid_argument("unknown period preset");
}

}  // namespace

const char* periodPresetName(PeriodPreset preset) {
  for (const auto& [value, name] : kPresetNames) {
    if (value == preset) return name;
  }
  throw std::invalid_argument("unknown period preset");
}

std::optional<PeriodPreset> periodPresetFromName(std::string_view name) {
  for (const auto& [value, text] : kPresetNames) {
    if (name == text) return value;
  }
  return std::nullopt;
}

const char* granularityName(Granularity granularity) {
  switch (granularity) {
    case Granularity::Hour:
      return "hour";
    case Granularity::Day:
      return "day";
    case Granularity::Week:
      return "week";
    case Granularity::Month:
      return "month";
  }
  throw std::invalid_argument("unknown granularity");
}

Period periodOfDays(std::string_view firstDay, std::string_view lastDay, std::string_view zone) {
  // The end is taken from the range of the last day itself, so that day belongs to the period.
  return {zonedDayStart(firstDay, zone), zonedDayRange(lastDay, zone).to, std::string(firstDay),
          std::string(lastDay)};
}

ReportingPeriod makePeriod(PeriodPreset preset, Instant now, std::string_view zone,
                           int firstWeekday) {
  if (firstWeekday < 0 || firstWeekday > 6) {
    throw std::invalid_argument("firstWeekday must be 0-6");
  }
  // The zone decides which day it is; the same instant can fall on different days in two zones.
  const std::string d = zonedDay(now, zone);
  const PresetDays days = presetDays(preset, d, firstWeekday);
  ReportingPeriod result;
  // Assigns only the Period base of the result; the fields added by ReportingPeriod are filled in
  // below.
  static_cast<Period&>(result) = periodOfDays(days.first, days.last, zone);
  result.preset = preset;
  result.previous = periodOfDays(days.previousFirst, days.previousLast, zone);
  // For ThisYear and Last12m this equals the previous period, since both shift by twelve months.
  result.lastYear = periodOfDays(addMonths(days.first, -12), addMonths(days.last, -12), zone);
  result.granularity = days.granularity;
  return result;
}

std::optional<double> pctChange(double current, double previous) {
  // A change from zero has no ratio, so the caller gets nothing instead of infinity or NaN.
  if (previous == 0) return std::nullopt;
  // Returns a fraction, not a percentage. Dividing by the magnitude keeps a rise positive when the
  // base is negative: from -100 to -50 gives 50 / 100 = 0.5.
  return (current - previous) / std::fabs(previous);
}

}  // namespace quorvel
