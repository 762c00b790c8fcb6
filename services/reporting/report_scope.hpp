// What a report reads: the stores its scope covers, a checked period and the zone that cuts
// time into local hours and days. Each refuses bad input before any figure is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/session.hpp"
#include "services/reporting/report_records.hpp"
#include "store/database.hpp"
#include "store/sql.hpp"

namespace quorvel {

// The organization and, for the current scope, the store a report covers.
struct ScopeFilter {
  std::string organizationId;
  std::optional<std::string> storeId;  // none: every store of the organization

  // "<alias>.organization_id = ? [AND <alias>.store_id = ?]" for a table with both columns.
  Sql on(std::string_view alias) const;
};

// Scope "all" needs store.manage (FORBIDDEN, before any read); the current scope needs the
// session's store to be the organization's (NOT_FOUND "Store not found").
ScopeFilter reportScope(Database& db, const Session& session, ReportScope scope);

// VALIDATION "The period ends before it starts" (to before from), "A period spans at most ten
// years", "Invalid period day" (a first or last day that is not a date).
void checkPeriod(const ReportPeriod& period);

// "<alias>.<column> >= from AND <alias>.<column> < to".
Sql inPeriod(std::string_view column, const ReportPeriod& period);

// The zone given, or the organization's; VALIDATION "Unknown time zone".
std::string reportZone(Database& db, const Session& session,
                       const std::optional<std::string>& zone);

}  // namespace quorvel
