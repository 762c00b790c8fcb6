// The period figures: key figures, trend, heatmap, stores, register closings, tenders and
// receivables. Product, category and stock figures are in report_products.cpp.
#include "services/reporting/report_service.hpp"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <tuple>

#include "core/permissions.hpp"
#include "core/report_rounding.hpp"
#include "core/period.hpp"
#include "core/time_zone.hpp"
#include "services/customers/customer_balance.hpp"
#include "services/reporting/report_figures.hpp"
#include "services/reporting/report_scope.hpp"

namespace quorvel {
namespace {

// One bucket of the trend query. Revenue and net are in money units, but cost stays in thousandths
// of one, because a line's quantity is counted in thousandths; trend() rounds once, after the sum.
// The names in fields() have to match the column aliases of the query.
struct BucketRow {
  static constexpr std::string_view kName = "TrendRow";
  std::string bucket;
  Money revenue = 0;
  Money net = 0;
  std::int64_t transactions = 0;
  std::int64_t cost = 0;
  static constexpr auto fields() {
    using R = BucketRow;
    return std::tuple{field("bucket", &R::bucket), field("revenue", &R::revenue),
                      field("net", &R::net), field("transactions", &R::transactions),
                      field("cost", &R::cost)};
  }
};

struct StoreRow {
  static constexpr std::string_view kName = "StoreRow";
  std::string id;
  std::string code;
  std::string name;
  static constexpr auto fields() {
    return std::tuple{field("id", &StoreRow::id), field("code", &StoreRow::code),
                      field("name", &StoreRow::name)};
  }
};

// One customer before the filter on balance. Both times are empty when their subquery finds no
// row: no payment recorded, or no sale on credit.
struct DebtorRow {
  static constexpr std::string_view kName = "DebtorRow";
  std::string customerId;
  std::string name;
  std::optional<std::string> phone;
  Money balance = 0;
  std::optional<std::int64_t> lastPaymentAt;
  std::optional<std::int64_t> firstCreditAt;
  static constexpr auto fields() {
    using R = DebtorRow;
    return std::tuple{field("customerId", &R::customerId),
                      field("name", &R::name),
                      field("phone", &R::phone),
                      field("balance", &R::balance),
                      field("lastPaymentAt", &R::lastPaymentAt),
                      field("firstCreditAt", &R::firstCreditAt)};
  }
};

// Compared with a strict "more than": day 60 is not yet stale, day 61 is.
constexpr std::int64_t kStaleAfterDays = 60;

// The local time of a sale in seconds, as SQLite's date functions read it.
Sql localSeconds(std::int64_t offsetMs) {
  // Expands to two arguments, the seconds and the 'unixepoch' modifier, so it fits only inside the
  // parentheses of a date function. The shift to local time is made on milliseconds, before the
  // integer division drops the fraction.
  return Sql("(f.created_at + ?) / 1000, 'unixepoch'", {offsetMs});
}

Sql bucketOf(Granularity granularity, std::int64_t offsetMs) {
  switch (granularity) {
    case Granularity::Hour:
      // Only the hour of the day, so the same hour of different days lands in one bucket.
      return Sql("strftime('%H', ").append(localSeconds(offsetMs)).append(")");
    case Granularity::Day:
      return Sql("strftime('%Y-%m-%d', ").append(localSeconds(offsetMs)).append(")");
    // For example, Wednesday 2024-05-01 goes back to Thursday 04-25 and forward to Sunday 04-28. A
    // Sunday goes back to the Monday before and returns to itself, as 'weekday 0' does not move a
    // date that is already a Sunday.
    case Granularity::Week:
      // Back six days, then forward to the next Sunday: the Sunday on or before.
      return Sql("date(").append(localSeconds(offsetMs)).append(", '-6 days', 'weekday 0')");
    case Granularity::Month:
      return Sql("strftime('%Y-%m', ").append(localSeconds(offsetMs)).append(")");
  }
  // Reached only by a value that is none of the enumerators.
  throw std::invalid_argument("unknown granularity");
}

}  // namespace

// The service keeps a reference, so the database must outlive it.
ReportService::ReportService(Database& db, Clock clock)
    : db_(db), clock_(orSystemClock(std::move(clock))) {}

// Checks twice: the day names before they are converted, then the instants, whose span is known
// only afterwards. The call is qualified because this method hides the free function of the same
// name.
ReportPeriod ReportService::periodOfDays(const Session& session, const DaysArgs& args) {
  checkPeriod({.firstDay = args.firstDay, .lastDay = args.lastDay});
  const Period days =
      quorvel::periodOfDays(args.firstDay, args.lastDay, reportZone(db_, session, args.timeZone));
  const ReportPeriod period{days.from, days.to, days.firstDay, days.lastDay};
  checkPeriod(period);
  return period;
}

Kpis ReportService::kpis(const Session& session, const PeriodArgs& args) {
  assertCan(session, Permission::ReportView);
  // Permission and period come before reportScope, the first step that may query the database.
  checkPeriod(args.period);
  const ScopeFilter scope = reportScope(db_, session, args.scope);
  return kpisOf(db_, scope, args.period);
}

std::vector<TrendBucket> ReportService::trend(const Session& session, const TrendArgs& args) {
  assertCan(session, Permission::ReportView);
  checkPeriod(args.period);
  const ScopeFilter scope = reportScope(db_, session, args.scope);
  const std::string zone = reportZone(db_, session, args.timeZone);
  // One offset for the whole period, taken at its start.
  const std::int64_t offset = timeZoneOffsetMs(args.period.from, zone);
  // Each append adds its text and its parameters together, so the bound values stay in the order
  // of the placeholders: offset, organization, store if any, from, to. The bucket names are
  // zero-padded with the largest unit first, so ordering them as text is ordering them by time.
  Sql query("SELECT ");
  query.append(bucketOf(args.granularity, offset))
      .append(
          " AS bucket, sum(f.total) AS revenue, sum(f.total - f.tax) AS net, count(*) AS "
          "transactions, sum(f.line_cost) AS cost FROM sale_figures f WHERE ")
      .append(scope.on("f"))
      .append(" AND ")
      .append(inPeriod("f.created_at", args.period))
      .append(" GROUP BY bucket ORDER BY bucket");
  std::vector<TrendBucket> out;
  for (const BucketRow& row : db_.records<BucketRow>(query.stmt(Method::All))) {
    // Rounds the profit once per bucket. With a net of 22605 and a cost of 13833333 thousandths,
    // the profit is 22605 - 13833.333 = 8771.667, which gives 8772.
    out.push_back(
        {row.bucket, row.revenue, amountLessThousandths(row.net, row.cost), row.transactions});
  }
  return out;
}

std::vector<HeatmapCell> ReportService::heatmap(const Session& session, const HeatmapArgs& args) {
  assertCan(session, Permission::ReportView);
  checkPeriod(args.period);
  const ScopeFilter scope = reportScope(db_, session, args.scope);
  const std::string zone = reportZone(db_, session, args.timeZone);
  const std::int64_t offset = timeZoneOffsetMs(args.period.from, zone);
  // '%w' counts from 0 for Sunday to 6 for Saturday. The casts turn text such as "09" into the
  // number 9. localSeconds appears twice, so the offset is bound twice, once for each placeholder.
  Sql query("SELECT CAST(strftime('%w', ");
  query.append(localSeconds(offset))
      .append(") AS INTEGER) AS weekday, CAST(strftime('%H', ")
      .append(localSeconds(offset))
      .append(
          ") AS INTEGER) AS hour, count(*) AS transactions, sum(f.total) AS revenue FROM "
          "sale_figures f WHERE ")
      .append(scope.on("f"))
      .append(" AND ")
      .append(inPeriod("f.created_at", args.period))
      .append(" GROUP BY weekday, hour ORDER BY weekday, hour");
  return db_.records<HeatmapCell>(query.stmt(Method::All));
}

std::vector<StoreFigures> ReportService::byStore(const Session& session,
                                                 const StoreComparisonArgs& args) {
  assertCan(session, Permission::ReportView);
  assertCan(session, Permission::StoreManage);
  checkPeriod(args.period);
  checkPeriod(args.comparison);
  std::vector<StoreFigures> out;
  for (const StoreRow& store : db_.records<StoreRow>(
           Stmt{"SELECT id, code, name FROM stores WHERE organization_id = ? ORDER BY code, id",
                {session.organizationId}})) {
    // Built directly instead of through reportScope: the id comes from the organization's own
    // list, and the session's current store plays no part here.
    const ScopeFilter scope{session.organizationId, store.id};
    // The stock value takes no period, so one figure stands beside both periods.
    out.push_back({store.id, store.code, store.name, kpisOf(db_, scope, args.period),
                   kpisOf(db_, scope, args.comparison), stockValueOf(db_, scope)});
  }
  return out;
}

CashSummary ReportService::cash(const Session& session, const PeriodArgs& args) {
  assertCan(session, Permission::ReportView);
  checkPeriod(args.period);
  const ScopeFilter scope = reportScope(db_, session, args.scope);
  // A session belongs to the period in which it was closed, whenever it was opened. The LEFT JOIN
  // keeps sessions without a closing user, under an empty name, and a missing difference counts as
  // 0.
  Sql query(
      "SELECT rs.id AS session_id, rs.closed_at, COALESCE(rs.difference, 0) AS difference, "
      "COALESCE(rs.expected_cash, 0) AS expected, COALESCE(u.name, '') AS closed_by FROM "
      "register_sessions rs LEFT JOIN users u ON u.id = rs.closed_by WHERE ");
  query.append(scope.on("rs"))
      .append(" AND rs.status = 'CLOSED' AND ")
      .append(inPeriod("rs.closed_at", args.period))
      .append(" ORDER BY rs.closed_at DESC, rs.id DESC");
  const std::vector<ClosedSession> sessions = db_.records<ClosedSession>(query.stmt(Method::All));

  CashSummary out;
  out.sessions = static_cast<std::int64_t>(sessions.size());
  // The map's order gives the list by name, with the empty name first.
  std::map<std::string, CashByUser> byUser;
  for (const ClosedSession& s : sessions) {
    CashByUser& user = byUser[s.closedBy];
    user.name = s.closedBy;
    ++user.sessions;
    // The signs differ on purpose of use: a difference of -500 makes the total shortfall -500 but
    // the user's shortfall +500. A difference of 0 takes the other branch and adds nothing, though
    // the session is still counted.
    if (s.difference < 0) {
      out.totalShortfall += s.difference;
      user.shortfall -= s.difference;
    } else {
      out.totalOver += s.difference;
      user.over += s.difference;
    }
  }
  out.largest = sessions;
  // Ranks by size whatever the sign, so -500 comes before 200. The stable sort keeps the query's
  // order, latest first, among equal sizes.
  std::stable_sort(out.largest.begin(), out.largest.end(),
                   [](const ClosedSession& a, const ClosedSession& b) {
                     return std::llabs(a.difference) > std::llabs(b.difference);
                   });
  if (out.largest.size() > 5) out.largest.resize(5);
  for (auto& [name, user] : byUser) out.byUser.push_back(std::move(user));
  return out;
}

std::vector<PaymentShare> ReportService::paymentMix(const Session& session,
                                                    const PeriodArgs& args) {
  assertCan(session, Permission::ReportView);
  checkPeriod(args.period);
  const ScopeFilter scope = reportScope(db_, session, args.scope);
  // The period applies to the sale's time, not the payment's. DISTINCT counts a sale once per
  // method even with two payments of that method, but a sale split between cash and credit counts
  // under both, so the counts can add up to more than the sales.
  Sql query(
      "SELECT p.method, sum(p.amount) AS amount, count(DISTINCT p.sale_id) AS sales FROM sales s "
      "JOIN payments p ON p.sale_id = s.id WHERE ");
  query.append(scope.on("s"))
      .append(" AND ")
      .append(inPeriod("s.created_at", args.period))
      .append(" GROUP BY p.method ORDER BY amount DESC, p.method");
  return db_.records<PaymentShare>(query.stmt(Method::All));
}

Receivables ReportService::receivables(const Session& session) {
  assertCan(session, Permission::ReportView);
  const std::int64_t now = clock_();
  // The organization id as a fragment of its own, so the balance expression carries its bound
  // value with it.
  const Sql org("?", {session.organizationId});
  Sql query("SELECT c.id AS customer_id, c.name, c.phone, ");
  query.append(customerBalanceSql(org, Sql("c.id")))
      .append(
          " AS balance, (SELECT max(cp.created_at) FROM customer_payments cp WHERE "
          "cp.organization_id = ? AND cp.customer_id = c.id) AS last_payment_at, (SELECT "
          "min(s.created_at) FROM sales s JOIN payments p ON p.sale_id = s.id WHERE "
          "s.organization_id = ? AND s.customer_id = c.id AND p.method = 'CREDIT') AS "
          "first_credit_at FROM customers c WHERE c.organization_id = ? ORDER BY c.name, c.id");
  // Values for the three placeholders in the text after the balance expression, whose own
  // parameters are already in the list. A placeholder added to that text needs its value here, in
  // the same position.
  query.params.insert(query.params.end(),
                      {session.organizationId, session.organizationId, session.organizationId});

  Receivables out;
  for (DebtorRow& row : db_.records<DebtorRow>(query.stmt(Method::All))) {
    // Customers who owe nothing or are in credit are left out, so a credit does not lower the
    // total owed by others.
    if (row.balance <= 0) continue;
    Debtor d{row.customerId, row.name, row.phone, row.balance, row.lastPaymentAt, std::nullopt};
    // Without any payment, the days count from the first sale on credit. With neither,
    // daysSincePayment stays empty and the debtor cannot become stale.
    const std::optional<std::int64_t> since =
        row.lastPaymentAt ? row.lastPaymentAt : row.firstCreditAt;
    if (since) d.daysSincePayment = floorDays(now - *since);
    out.total += d.balance;
    out.debtors.push_back(std::move(d));
  }
  // Equal balances keep the query's order by name.
  std::stable_sort(out.debtors.begin(), out.debtors.end(),
                   [](const Debtor& a, const Debtor& b) { return a.balance > b.balance; });
  // Copies, taken after the sort: a stale debtor appears in both lists, in the same order.
  for (const Debtor& d : out.debtors) {
    if (d.daysSincePayment && *d.daysSincePayment > kStaleAfterDays) out.stale.push_back(d);
  }
  return out;
}

}  // namespace quorvel
