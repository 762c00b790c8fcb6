// ReportService: the figures of the dashboard and of the report exports, computed from the
// stored documents (sales, returns, payments, stock levels, register sessions, customer
// payments) by a few aggregate queries each, for the session's store or the whole organization.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/session.hpp"
#include "services/clock.hpp"
#include "services/reporting/category_roots.hpp"
#include "services/reporting/report_records.hpp"
#include "store/database.hpp"

namespace quorvel {

// Every operation refuses before any query: FORBIDDEN for a missing permission (scope "all"
// needs store.manage); VALIDATION "The period ends before it starts" / "A period spans at most
// ten years" / "Invalid period day" / "Unknown time zone"; NOT_FOUND "Store not found" for a
// session whose store is not the organization's. Nothing is ever written.
class ReportService {
 public:
  explicit ReportService(Database& db, Clock clock = {});

  // report.view: sales, lines and returns of the period.
  Kpis kpis(const Session& session, const PeriodArgs& args);
  // report.view: the period's sales cut into hours, days, weeks (from Sunday) or months of
  // the zone, with its offset at the period's start; buckets without sales are absent.
  std::vector<TrendBucket> trend(const Session& session, const TrendArgs& args);
  // report.view: sales per weekday and hour.
  std::vector<HeatmapCell> heatmap(const Session& session, const HeatmapArgs& args);
  // report.view and store.manage: every store of the organization by code.
  std::vector<StoreFigures> byStore(const Session& session, const StoreComparisonArgs& args);
  // report.view: units, revenue and stock per size, grouped by the parent category.
  std::vector<SizeGroup> sizes(const Session& session, const PeriodArgs& args);
  // report.view: the period against the comparison, per category root, by revenue.
  std::vector<CategoryFigures> categories(const Session& session, const ComparisonArgs& args);
  // report.view: products ranked by a figure, or by their decline since the comparison.
  // VALIDATION "Unknown sort" / "Limit must be between 1 and 100000".
  std::vector<ProductFigures> products(const Session& session, const ProductReportArgs& args);
  // inventory.view: stock value, out of stock, dead stock, overstock and run-out risks.
  // VALIDATION "Day thresholds must be between 1 and 36500".
  InventoryHealth inventory(const Session& session, const InventoryOptions& options);
  // report.view: register sessions closed in the period and their differences.
  CashSummary cash(const Session& session, const PeriodArgs& args);
  // report.view: payments of the period's sales per method, by amount.
  std::vector<PaymentShare> paymentMix(const Session& session, const PeriodArgs& args);
  // report.view: what customers owe, over every store.
  Receivables receivables(const Session& session);
  // report.view: returned against sold quantities per category root.
  std::vector<ReturnRate> returnsByCategory(const Session& session, const PeriodArgs& args);
  // No permission: the categories with their roots.
  CategoryTree categoryTree(const Session& session);
  // No permission: the period of whole local days, so no screen cuts days in a zone itself.
  ReportPeriod periodOfDays(const Session& session, const DaysArgs& args);

  // Internal figures the reports above share; no permission of their own.
  std::vector<ProductSales> salesByProduct(const Session& session, const PeriodArgs& args);
  // Product id -> thousandths of a unit sold per day since now - days.
  std::map<std::string, double> dailyVelocity(const Session& session, std::int64_t days,
                                              ReportScope scope);
  std::map<std::string, ProductStock> stockByProduct(const Session& session, ReportScope scope);

 private:
  Database& db_;
  Clock clock_;
};

}  // namespace quorvel
