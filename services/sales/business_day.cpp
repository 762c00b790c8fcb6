/*
 * Checks the text of a day, then turns it into a range of instants using the time zone from the
 * session's store context.
 */
#include "services/sales/business_day.hpp"

#include <stdexcept>
#include <string>

#include "core/calendar_day.hpp"
#include "core/domain_error.hpp"
#include "services/identity/setup_service.hpp"

namespace quorvel {

InstantRange businessDay(Database& db, const Session& session, std::string_view day) {
  try {
    // Called for its exception alone, so malformed text is refused before the database is read.
    parseDay(day);
  } catch (const std::invalid_argument&) {
    throw DomainError(ErrorCode::Validation, "A day is written as year-month-day (2027-01-31)",
                      {{"day", std::string(day)}});
  }
  return zonedDayRange(day, loadStoreContext(db, session).organization.timezone);
}

}  // namespace quorvel
