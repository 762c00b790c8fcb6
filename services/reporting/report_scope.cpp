/*
 * Checks what a report request asks for and turns it into SQL conditions with bound values. A
 * caller checks the period first, since that needs no query, then resolves the scope and the zone,
 * which may read the database. The resulting store filter and period condition are spliced into
 * the report's own query.
 */
#include "services/reporting/report_scope.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/calendar_day.hpp"
#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/time_zone.hpp"

namespace quorvel {
namespace {

// Ten years of leap days included: the longest span a report reads (a year against the year
// before is two); anything longer is a mistyped date.
constexpr std::int64_t kMaxPeriodMs = 3653LL * 86'400'000;

}  // namespace

Sql ScopeFilter::on(std::string_view alias) const {
  const std::string a(alias);
  // The alias becomes part of the SQL text while the ids are bound, so the alias has to be a name
  // fixed in code.
  Sql sql(a + ".organization_id = ?", {organizationId});
  if (storeId) sql.append(Sql(" AND " + a + ".store_id = ?", {*storeId}));
  return sql;
}

ScopeFilter reportScope(Database& db, const Session& session, ReportScope scope) {
  if (scope == ReportScope::All) {
    assertCan(session, Permission::StoreManage);
    return {session.organizationId, std::nullopt};
  }
  // Matching both ids keeps a session from reading a store of another organization.
  const auto found = db.scalar<std::int64_t>(
      Stmt{"SELECT count(*) FROM stores WHERE id = ? AND organization_id = ?",
           {session.storeId, session.organizationId},
           Method::Get});
  if (found.value_or(0) == 0) throw DomainError(ErrorCode::NotFound, "Store not found");
  return {session.organizationId, session.storeId};
}

void checkPeriod(const ReportPeriod& period) {
  if (period.to < period.from) {
    throw DomainError(ErrorCode::Validation, "The period ends before it starts",
                      {{"from", period.from}, {"to", period.to}});
  }
  // A span of exactly 3653 days still passes.
  if (period.to - period.from > kMaxPeriodMs) {
    throw DomainError(ErrorCode::Validation, "A period spans at most ten years");
  }
  for (const auto& day : {period.firstDay, period.lastDay}) {
    if (!day) continue;
    try {
      parseDay(*day);
    } catch (const std::invalid_argument&) {
      throw DomainError(ErrorCode::Validation, "Invalid period day", {{"day", *day}});
    }
  }
  // Text comparison orders the days because zero-padded, year-first dates sort by time.
  if (period.firstDay && period.lastDay && *period.lastDay < *period.firstDay) {
    throw DomainError(ErrorCode::Validation, "The period ends before it starts",
                      {{"firstDay", *period.firstDay}, {"lastDay", *period.lastDay}});
  }
}

// The end is exclusive: a row stamped exactly at period.to falls in the next period, so adjoining
// periods do not count it twice.
Sql inPeriod(std::string_view column, const ReportPeriod& period) {
  const std::string c(column);
  return Sql(c + " >= ? AND " + c + " < ?", {period.from, period.to});
}

std::string reportZone(Database& db, const Session& session,
                       const std::optional<std::string>& zone) {
  if (zone) {
    if (!isKnownTimeZone(*zone)) {
      throw DomainError(ErrorCode::Validation, "Unknown time zone", {{"timeZone", *zone}});
    }
    return *zone;
  }
  const auto stored = db.scalar<std::string>(Stmt{
      "SELECT timezone FROM organizations WHERE id = ?", {session.organizationId}, Method::Get});
  // An unknown stored zone falls back to the default, while an unknown zone in the request throws
  // above.
  if (stored && isKnownTimeZone(*stored)) return *stored;
  return std::string(DEFAULT_TIME_ZONE);
}

}  // namespace quorvel
