/*
 * Converts between ten-character day texts and chrono day counts, and does its arithmetic on the
 * latter. Each operation parses its input first, so malformed or impossible dates are refused
 * everywhere by the same checks. Results that are days go back through formatDay, which enforces
 * the four-digit year range.
 */
#include "core/calendar_day.hpp"

#include <algorithm>
#include <stdexcept>

namespace quorvel {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Expects digits only; parseDay checks the shape before calling it.
int digitsValue(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::chrono::sys_days parseDay(std::string_view day) {
  // The length test comes first and short-circuits, so the indexing never runs past a shorter
  // text.
  const bool shaped = day.size() == 10 && day[4] == '-' && day[7] == '-' && isDigit(day[0]) &&
                      isDigit(day[1]) && isDigit(day[2]) && isDigit(day[3]) && isDigit(day[5]) &&
                      isDigit(day[6]) && isDigit(day[8]) && isDigit(day[9]);
  if (!shaped) throw std::invalid_argument("Invalid day: " + std::string(day));
  const std::chrono::year_month_day date{
      std::chrono::year{digitsValue(day.substr(0, 4))},
      std::chrono::month{static_cast<unsigned>(digitsValue(day.substr(5, 2)))},
      std::chrono::day{static_cast<unsigned>(digitsValue(day.substr(8, 2)))}};
  // The fields are digits but may still name no real day, such as month 13 or 2023-02-29.
  // Converting such a date to sys_days would not report it.
  if (!date.ok()) throw std::invalid_argument("Invalid day: " + std::string(day));
  return std::chrono::sys_days{date};
}

std::string formatDay(std::chrono::sys_days day) {
  const std::chrono::year_month_day date{day};
  const int year = static_cast<int>(date.year());
  if (!date.ok() || year < 0 || year > 9999) throw std::range_error("day out of range");
  const unsigned month = static_cast<unsigned>(date.month());
  const unsigned dayOfMonth = static_cast<unsigned>(date.day());
  std::string text = "0000-00-00";
  // Digits are written in place over the zeros, which keeps leading zeros: year 1 gives 0001.
  text[0] = static_cast<char>('0' + year / 1000);
  text[1] = static_cast<char>('0' + year / 100 % 10);
  text[2] = static_cast<char>('0' + year / 10 % 10);
  text[3] = static_cast<char>('0' + year % 10);
  text[5] = static_cast<char>('0' + month / 10);
  text[6] = static_cast<char>('0' + month % 10);
  text[8] = static_cast<char>('0' + dayOfMonth / 10);
  text[9] = static_cast<char>('0' + dayOfMonth % 10);
  return text;
}

std::string addDays(std::string_view day, std::int64_t count) {
  // Ten thousand years of days: anything larger cannot land on a four-digit year anyway.
  if (count > 3700000 || count < -3700000) throw std::range_error("day out of range");
  return formatDay(parseDay(day) + std::chrono::days{count});
}

std::string addMonths(std::string_view day, std::int64_t count) {
  // 120000 months are ten thousand years, which keeps the sum well within what std::chrono::year
  // can hold.
  if (count > 120000 || count < -120000) throw std::range_error("day out of range");
  const std::chrono::year_month_day date{parseDay(day)};
  // Adding to a year and month alone carries across years and leaves the day for the clamp below.
  const std::chrono::year_month target =
      std::chrono::year_month{date.year(), date.month()} + std::chrono::months{count};
  const std::chrono::day last = std::chrono::year_month_day_last{
      target.year(),
      std::chrono::month_day_last{
          target.month()}}.day();
  // From 2024-03-31 back one month, the last day is 29, so min(31, 29) gives 2024-02-29.
  return formatDay(std::chrono::sys_days{target / std::min(date.day(), last)});
}

int dayOfWeek(std::string_view day) {
  // c_encoding counts from Sunday as 0, unlike iso_encoding, where Sunday is 7.
  return static_cast<int>(std::chrono::weekday{parseDay(day)}.c_encoding());
}

}  // namespace quorvel
