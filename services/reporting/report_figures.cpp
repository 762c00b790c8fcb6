/*
 * Lets SQL do the summing for a period's key figures and for a scope's stock value, then finishes
 * the arithmetic in C++. kpisOf reads sales, their line figures and returns through separate
 * aggregate queries, each into a small record whose fields() ties result columns to members, and
 * combines the three into one Kpis. Costs stay in thousandths of a minor unit until the last step,
 * so rounding happens once per figure.
 */
#include "services/reporting/report_figures.hpp"

#include <tuple>

#include "core/report_rounding.hpp"

namespace quorvel {
namespace {

struct SaleTotals {
  static constexpr std::string_view kName = "SaleTotals";
  std::int64_t count = 0;
  Money total = 0;
  Money tax = 0;
  Money discount = 0;
  static constexpr auto fields() {
    using R = SaleTotals;
    return std::tuple{field("count", &R::count), field("total", &R::total), field("tax", &R::tax),
                      field("discount", &R::discount)};
  }
};

struct LineTotals {
  static constexpr std::string_view kName = "LineTotals";
  Qty units = 0;
  std::int64_t cost = 0;  // thousandths of a minor unit
  std::int64_t costed = 0;
  std::int64_t lines = 0;
  static constexpr auto fields() {
    using R = LineTotals;
    return std::tuple{field("units", &R::units), field("cost", &R::cost),
                      field("costed", &R::costed), field("lines", &R::lines)};
  }
};

struct ReturnTotals {
  static constexpr std::string_view kName = "ReturnTotals";
  Money refunds = 0;
  Money refundedTax = 0;
  std::int64_t returns = 0;
  std::int64_t restockedCost = 0;  // thousandths of a minor unit
  static constexpr auto fields() {
    using R = ReturnTotals;
    return std::tuple{field("refunds", &R::refunds), field("refundedTax", &R::refundedTax),
                      field("returns", &R::returns), field("restockedCost", &R::restockedCost)};
  }
};

// Fits aggregates without GROUP BY, which yield one row even when nothing matches; value() relies
// on that row being there.
template <typename R>
R one(Database& db, Sql query) {
  return db.firstRecord<R>(query.stmt(Method::Get)).value();
}

}  // namespace

Kpis kpisOf(Database& db, const ScopeFilter& scope, const ReportPeriod& period) {
  const SaleTotals sales = one<SaleTotals>(
      db, Sql("SELECT count(*) AS count, COALESCE(sum(s.total), 0) AS total, "
              "COALESCE(sum(s.tax), 0) AS tax, COALESCE(sum(s.discount), 0) AS discount FROM "
              "sales s WHERE ")
              .append(scope.on("s"))
              .append(" AND ")
              .append(inPeriod("s.created_at", period)));
  // The sales' line figures are kept beside each sale as its lines are written.
  const LineTotals lines = one<LineTotals>(
      db, Sql("SELECT COALESCE(sum(f.units), 0) AS units, COALESCE(sum(f.line_cost), 0) AS cost, "
              "COALESCE(sum(f.costed_lines), 0) AS costed, COALESCE(sum(f.lines), 0) AS lines "
              "FROM sale_figures f WHERE ")
              .append(scope.on("f"))
              .append(" AND ")
              .append(inPeriod("f.created_at", period)));
  // The join repeats a return for each of its lines, hence count(DISTINCT r.id). The CASE has no
  // ELSE, so lines not restocked give NULL, which sum skips, and their cost stays in cogs.
  const ReturnTotals returns = one<ReturnTotals>(
      db, Sql("SELECT COALESCE(sum(rl.refund), 0) AS refunds, COALESCE(sum(rl.tax), 0) AS "
              "refunded_tax, count(DISTINCT r.id) AS returns, COALESCE(sum(CASE WHEN "
              "rl.restocked <> 0 THEN sl.unit_cost * rl.quantity END), 0) AS restocked_cost "
              "FROM returns r LEFT JOIN return_lines rl ON rl.return_id = r.id LEFT JOIN "
              "sale_lines sl ON sl.id = rl.sale_line_id WHERE ")
              .append(scope.on("r"))
              .append(" AND ")
              .append(inPeriod("r.created_at", period)));

  Kpis k;
  k.revenue = sales.total - returns.refunds;
  // With sales of 12000 including 2000 tax and refunds of 1200 including 200 tax, this gives 10000
  // - 1000 = 9000.
  k.netRevenue = sales.total - sales.tax - (returns.refunds - returns.refundedTax);
  k.tax = sales.tax - returns.refundedTax;
  k.transactions = sales.count;
  k.units = lines.units;
  // Baskets are averaged over the sales total before refunds, unlike revenue.
  k.avgBasket = sales.count > 0 ? roundedQuotient(sales.total, sales.count) : 0;
  // Units are thousandths: 4500 over 3 sales is 1.5 a sale.
  k.unitsPerTransaction =
      sales.count > 0 ? static_cast<double>(lines.units) / 1000.0 / static_cast<double>(sales.count)
                      : 0;
  k.discounts = sales.discount;
  k.refunds = returns.refunds;
  k.returnsCount = returns.returns;
  k.cogs = roundThousandths(lines.cost - returns.restockedCost);
  k.grossProfit = k.netRevenue - k.cogs;
  // Without positive net revenue the margin keeps the default Kpis gives it.
  if (k.netRevenue > 0) {
    k.margin = static_cast<double>(k.grossProfit) / static_cast<double>(k.netRevenue);
  }
  // A period without lines counts as fully covered.
  k.costCoverage =
      lines.lines > 0 ? static_cast<double>(lines.costed) / static_cast<double>(lines.lines) : 1;
  return k;
}

Money stockValueOf(Database& db, const ScopeFilter& scope) {
  // Clamping works level by level, so a negative level adds nothing and takes nothing from the
  // others.
  const auto value = db.scalar<std::int64_t>(
      Sql("SELECT COALESCE(sum(max(sl.quantity, 0) * CASE WHEN sl.average_cost > 0 THEN "
          "sl.average_cost ELSE COALESCE(p.purchase_price, 0) END), 0) AS value FROM "
          "stock_levels sl LEFT JOIN products p ON p.id = sl.product_id WHERE ")
          .append(scope.on("sl"))
          .stmt(Method::Get));
  return roundThousandths(value.value_or(0));
}

std::int64_t floorDays(std::int64_t ms) {
  constexpr std::int64_t kDayMs = 86'400'000;
  std::int64_t q = ms / kDayMs;
  // Division truncates toward zero, so a negative remainder needs one step down: -1 ms gives 0,
  // then -1, while exactly -86400000 ms stays -1.
  if (ms % kDayMs != 0 && ms < 0) --q;
  return q;
}

}  // namespace quorvel
