// Display text for an instant as documents print it: the locale's short date and short time,
// always on a 24-hour clock and with Latin digits, in the organization's time zone.
#pragma once

#include <string>
#include <string_view>

#include "core/time_zone.hpp"

namespace quorvel {

// The locale's short date and short time styles, with the hour on a 24-hour clock (locales
// that write "h:mm a", like fr-DZ and ar-DZ, get "H:mm") and Latin digits.
//   formatShortDateTime(1765798380000, "Africa/Algiers", "fr-DZ") == "15/12/2025 12:33"
//   formatShortDateTime(1765798380000, "Africa/Algiers", "en-GB") == "15/12/2025, 12:33"
// Throws std::invalid_argument for a locale that is no language tag or an unknown zone.
std::string formatShortDateTime(Instant t, std::string_view zone, std::string_view locale);

// The locale's short date alone, likewise.
//   formatShortDate(1765798380000, "Africa/Algiers", "fr-DZ") == "15/12/2025"
std::string formatShortDate(Instant t, std::string_view zone, std::string_view locale);

}  // namespace quorvel
