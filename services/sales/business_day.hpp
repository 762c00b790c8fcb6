// A business day as shops name it ("2027-01-31"): the instants it spans in the organization's
// time zone, with a clear refusal for a text that is no date.
#pragma once

#include <string_view>

#include "core/session.hpp"
#include "core/time_zone.hpp"
#include "store/database.hpp"

namespace quorvel {

// [from, to) of the day in the zone of the session's organization. VALIDATION "A day is written
// as year-month-day (2027-01-31)" for any other text or a date that does not exist.
InstantRange businessDay(Database& db, const Session& session, std::string_view day);

}  // namespace quorvel
