// The reports on the bridge: "reports/...". Every one acts for the token's session; the
// service checks its permissions and the scope. The figures the reports share among
// themselves (sales per product, velocity, stock per product) stay inside the host.
#include "host/bridge/operation.hpp"

namespace quorvel {
namespace {

using S = BridgeServices;
using U = Session;

}  // namespace

// Builds the table that ties report names to the reports service. Each lambda forwards the session
// with the decoded request and returns the figures, and none is wrapped in tillOperation. Five
// reports share PeriodArgs (kpis, sizes, cash, paymentMix and returnsByCategory), so a change to
// that type reaches all of them. The others take a request type of their own, or NoArgs where the
// session alone is enough.
OperationTable reportingOperations() {
  // Only reports/categoryTree reshapes its result: it answers with the tree's entries() and not
  // the tree object, so the list is what travels to the caller. Receivables and the category tree
  // take no arguments, which means a caller cannot pass them a period. Leaving out the scope in a
  // kpis request is accepted, while a cashier who asks for scope "all" is refused with FORBIDDEN.
  return {
      withSession<PeriodArgs>(
          "reports/kpis",
          [](S& s, const U& u, const PeriodArgs& a) { return s.reports.kpis(u, a); }),
      withSession<TrendArgs>(
          "reports/trend",
          [](S& s, const U& u, const TrendArgs& a) { return s.reports.trend(u, a); }),
      withSession<HeatmapArgs>(
          "reports/heatmap",
          [](S& s, const U& u, const HeatmapArgs& a) { return s.reports.heatmap(u, a); }),
      withSession<StoreComparisonArgs>(
          "reports/byStore",
          [](S& s, const U& u, const StoreComparisonArgs& a) { return s.reports.byStore(u, a); }),
      withSession<PeriodArgs>(
          "reports/sizes",
          [](S& s, const U& u, const PeriodArgs& a) { return s.reports.sizes(u, a); }),
      withSession<ComparisonArgs>(
          "reports/categories",
          [](S& s, const U& u, const ComparisonArgs& a) { return s.reports.categories(u, a); }),
      withSession<ProductReportArgs>(
          "reports/products",
          [](S& s, const U& u, const ProductReportArgs& a) { return s.reports.products(u, a); }),
      withSession<InventoryOptions>(
          "reports/inventory",
          [](S& s, const U& u, const InventoryOptions& a) { return s.reports.inventory(u, a); }),
      withSession<PeriodArgs>(
          "reports/cash",
          [](S& s, const U& u, const PeriodArgs& a) { return s.reports.cash(u, a); }),
      withSession<PeriodArgs>(
          "reports/paymentMix",
          [](S& s, const U& u, const PeriodArgs& a) { return s.reports.paymentMix(u, a); }),
      withSession<NoArgs>("reports/receivables",
                          [](S& s, const U& u, const NoArgs&) { return s.reports.receivables(u); }),
      withSession<PeriodArgs>(
          "reports/returnsByCategory",
          [](S& s, const U& u, const PeriodArgs& a) { return s.reports.returnsByCategory(u, a); }),
      withSession<NoArgs>(
          "reports/categoryTree",
          [](S& s, const U& u, const NoArgs&) { return s.reports.categoryTree(u).entries(); }),
      withSession<DaysArgs>(
          "reports/periodOfDays",
          [](S& s, const U& u, const DaysArgs& a) { return s.reports.periodOfDays(u, a); }),
  };
}

}  // namespace quorvel
