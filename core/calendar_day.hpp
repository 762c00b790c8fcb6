// Calendar days without a zone ("2024-05-02"), as shops think of dates: parsing, formatting,
// weekday and day/month arithmetic on the proleptic Gregorian calendar.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

// Reads a day written as four-digit year, two-digit month and two-digit day separated by
// hyphens. Throws std::invalid_argument for any other text or a date that does not exist.
std::chrono::sys_days parseDay(std::string_view day);

// Writes a day as "YYYY-MM-DD". Throws std::range_error outside the years 0000 to 9999.
std::string formatDay(std::chrono::sys_days day);

// The day count days later (earlier when negative).  addDays("2024-03-01", -1) == "2024-02-29"
std::string addDays(std::string_view day, std::int64_t count);

// The same day of the month count months later (earlier when negative), clamped to the last
// day of a shorter month.  addMonths("2024-03-31", -1) == "2024-02-29"
std::string addMonths(std::string_view day, std::int64_t count);

// Day of the week of a date, 0 = Sunday to 6 = Saturday.
int dayOfWeek(std::string_view day);

}  // namespace quorvel
