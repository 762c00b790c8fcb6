/*
 * Gathers the figures of one register session from the database. registerReport first finds the
 * session within the caller's store and throws if it is not there, then adds the device code and
 * the user names. The drawer's cash comes from registerSummary, which sums cash movements, while
 * sales, tenders and returns are summed from their own tables by three statements that share one
 * set of bound values.
 */
#include "services/register/register_report.hpp"

#include "core/domain_error.hpp"
#include "core/payment_settlement.hpp"
#include "services/register/register_service.hpp"
#include "store/query.hpp"
#include "store/rows/identity.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {
namespace {

struct TenderSum {
  static constexpr std::string_view kName = "TenderSum";
  std::string method;
  Money sum = 0;
  static constexpr auto fields() {
    return std::tuple{field("method", &TenderSum::method), field("sum", &TenderSum::sum)};
  }
};

struct CountAndSum {
  static constexpr std::string_view kName = "CountAndSum";
  std::int64_t count = 0;
  Money sum = 0;
  static constexpr auto fields() {
    return std::tuple{field("count", &CountAndSum::count), field("sum", &CountAndSum::sum)};
  }
};

// Looks the user up by organization, not by store, and gives an empty name when no row is found,
// so a missing user does not stop the report.
std::string userName(Database& db, const Session& session, const std::string& userId) {
  auto user =
      db.get(select<rows::User>().where(inOrg<rows::User>(session) && eq(&rows::User::id, userId)));
  return user ? user->name : std::string();
}

}  // namespace

RegisterReport registerReport(Database& db, const Session& session,
                              std::string_view registerSessionId) {
  const std::string id(registerSessionId);
  auto found = db.get(select<rows::RegisterSession>().where(
      inStore<rows::RegisterSession>(session) && eq(&rows::RegisterSession::id, id)));
  if (!found) throw DomainError(ErrorCode::NotFound, "Register session not found");

  RegisterReport report;
  report.session = std::move(*found);
  auto device = db.get(select<rows::Device>().where(
      inOrg<rows::Device>(session) && eq(&rows::Device::id, report.session.deviceId)));
  if (device) report.deviceCode = device->code;
  report.openedByName = userName(db, session, report.session.openedBy);
  // For an open session closedByName stays unset, which differs from the empty string of a closer
  // whose user row is missing.
  if (report.session.closedBy)
    report.closedByName = userName(db, session, *report.session.closedBy);
  report.summary = registerSummary(db, session, id);

  // The order matches the three placeholders of each statement below: session, organization,
  // store.
  const std::vector<Value> scope{id, session.organizationId, session.storeId};
  const auto sales = db.firstRecord<CountAndSum>(
      Stmt{"SELECT count(*) AS count, COALESCE(SUM(\"total\"), 0) AS sum FROM \"sales\" WHERE "
           "\"register_session_id\" = ? AND \"organization_id\" = ? AND \"store_id\" = ?",
           scope, Method::Get});
  if (sales) report.salesCount = sales->count, report.salesTotal = sales->sum;

  // Payments are picked through their sale's session. No COALESCE is needed, since a session
  // without sales yields no groups.
  const auto tenders = db.records<TenderSum>(
      Stmt{"SELECT p.\"method\" AS method, SUM(p.\"amount\") AS sum FROM \"payments\" p JOIN "
           "\"sales\" s ON s.\"id\" = p.\"sale_id\" WHERE s.\"register_session_id\" = ? AND "
           "s.\"organization_id\" = ? AND s.\"store_id\" = ? GROUP BY p.\"method\"",
           scope, Method::All});
  // A method name the enum does not know falls under cash, so several groups can reach the same
  // total and the sums are added, not assigned.
  for (const TenderSum& t : tenders) {
    switch (enumFromName<PaymentMethod>(t.method).value_or(PaymentMethod::Cash)) {
      case PaymentMethod::Cash:
        report.cashTaken += t.sum;
        break;
      case PaymentMethod::Card:
        report.cardTotal += t.sum;
        break;
      case PaymentMethod::Credit:
        report.creditTotal += t.sum;
        break;
    }
  }

  const auto returns = db.firstRecord<CountAndSum>(
      Stmt{"SELECT count(*) AS count, COALESCE(SUM(\"total_refund\"), 0) AS sum FROM \"returns\" "
           "WHERE \"register_session_id\" = ? AND \"organization_id\" = ? AND \"store_id\" = ?",
           scope, Method::Get});
  if (returns) report.returnsCount = returns->count, report.returnsTotal = returns->sum;
  return report;
}

}  // namespace quorvel
