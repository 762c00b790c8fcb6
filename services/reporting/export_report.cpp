// The report workbook: the dashboard's figures of a period against its comparison, with the
// detail sheets behind them.
#include <cmath>
#include <cstdlib>

#include "core/permissions.hpp"
#include "core/time_zone.hpp"
#include "services/reporting/export_cells.hpp"
#include "services/reporting/export_service.hpp"
#include "services/reporting/report_scope.hpp"
#include "sheets/xlsx_writer.hpp"

namespace quorvel {
namespace {

// Limit handed to the products report in reportXlsx; it bounds how many rows the products sheet
// can hold.
constexpr std::int64_t kAllProducts = 100'000;

// The first and last local day of a period: its own, or the days its instants fall on.
std::pair<std::string, std::string> daysOf(const ReportPeriod& p, const std::string& zone) {
  // The end of a period is exclusive, so its last day is read one millisecond earlier: a period
  // from midnight on 1 May to midnight on 2 May gives 1 May twice, not 1 and 2 May. When the end
  // doesn't lie after the start, stepping back could land on the day before, so the start itself
  // is used.
  return {p.firstDay.value_or(zonedDay(p.from, zone)),
          p.lastDay.value_or(zonedDay(p.to > p.from ? p.to - 1 : p.from, zone))};
}

// Returns a fraction, as the Percent column expects: 150 against 100 gives 0.5. Dividing by the
// absolute value keeps the sign as the direction of the change even when the comparison is a loss:
// -50 against -100 gives +0.5, an improvement. A comparison of zero has no ratio, so the cell
// stays empty instead of holding an infinity.
CellValue changeOf(double current, double previous) {
  if (previous == 0) return {};
  return (current - previous) / std::fabs(previous);
}

// A figure the report couldn't give becomes an empty cell, since a 0 would read as a real result.
CellValue optionalNumber(const std::optional<double>& value) {
  return value ? CellValue{*value} : CellValue{};
}

}  // namespace

// The permission and both periods are checked before the first query, and the figures are fetched
// before the first sheet is built. An error in any report therefore ends the export without a
// partial workbook.
std::string ExportService::reportXlsx(const Session& session, const ReportExportArgs& args) {
  assertCan(session, Permission::DataExport);
  checkPeriod(args.period);
  checkPeriod(args.compare);
  const ExportContext cx = exportContext(db_, session, args.lang, args.tz);
  // Both calls take the same scope, so the two columns of the summary differ by period alone.
  const Kpis now = reports_.kpis(session, {args.period, args.scope});
  const Kpis before = reports_.kpis(session, {args.compare, args.scope});
  // The day buckets are cut in the zone that also gives the title its days; another zone here
  // would move late sales to a neighbouring date.
  const auto trend = reports_.trend(session, {args.period, Granularity::Day, cx.zone, args.scope});
  const auto categories = reports_.categories(session, {args.period, args.compare, args.scope});
  const auto products = reports_.products(
      session, {args.period, args.compare, {.scope = args.scope, .limit = kAllProducts}});
  // Stock figures get the scope but no period, so the dead stock and run-out sheets don't follow
  // the dates in the title.
  const InventoryHealth inventory = reports_.inventory(session, {.scope = args.scope});
  const CashSummary cash = reports_.cash(session, {args.period, args.scope});
  // Receivables get the session alone: neither the period nor the chosen scope is passed on to the
  // debtors sheet.
  const Receivables receivables = reports_.receivables(session);

  std::vector<SheetToWrite> sheets;

  SheetToWrite summary = cx.sheet("summary");
  const auto [first, last] = daysOf(args.period, cx.zone);
  const auto [compareFirst, compareLast] = daysOf(args.compare, cx.zone);
  // Three title lines: business and sheet, the two day ranges, the time of making. dateTime gives
  // a cell value, and std::get throws if that cell ever holds something other than text.
  summary.title = {
      args.businessName + " — " + std::string(cx.label("summary")),
      std::string(cx.label("period")) + ": " + first + " → " + last + " · " +
          std::string(cx.label("comparison")) + ": " + compareFirst + " → " + compareLast,
      std::string(cx.label("generated")) + " " + std::get<std::string>(cx.dateTime(clock_()))};
  summary.columns = {cx.column("indicator", 34), cx.column("period", 16, ColumnFormat::Money),
                     cx.column("comparison", 16, ColumnFormat::Money),
                     cx.column("change", {}, ColumnFormat::Percent)};
  // The change is worked out on the raw minor amounts and the cells show scaled ones; a ratio is
  // the same either way. With 28000 against 20000 the change is 0.4.
  const auto amountRow = [&](const char* key, Money a, Money b) {
    summary.rows.push_back({std::string(cx.label(key)), cx.money(a), cx.money(b),
                            changeOf(static_cast<double>(a), static_cast<double>(b))});
  };
  amountRow("revenue", now.revenue, before.revenue);
  amountRow("netRevenue", now.netRevenue, before.netRevenue);
  // A count of sales is no amount, so it goes in as it is; cx.money would scale it down like a
  // price.
  summary.rows.push_back(
      {std::string(cx.label("transactions")), static_cast<double>(now.transactions),
       static_cast<double>(before.transactions),
       changeOf(static_cast<double>(now.transactions), static_cast<double>(before.transactions))});
  amountRow("avgBasket", now.avgBasket, before.avgBasket);
  // The cells are converted by cx.units, while the change uses the stored thousandths, which
  // cancel out in the ratio.
  summary.rows.push_back(
      {std::string(cx.label("units")), cx.units(now.units), cx.units(before.units),
       changeOf(static_cast<double>(now.units), static_cast<double>(before.units))});
  amountRow("refunds", now.refunds, before.refunds);
  amountRow("cogs", now.cogs, before.cogs);
  amountRow("grossProfit", now.grossProfit, before.grossProfit);
  // The margin row stops after three cells: it is already a ratio and gets no change figure.
  summary.rows.push_back(
      {std::string(cx.label("margin")), optionalNumber(now.margin), optionalNumber(before.margin)});
  // The empty row sets the note apart from the figures. The note has to stay the last row, where
  // the test looks for it.
  summary.rows.push_back({});
  summary.rows.push_back({std::string(cx.label("profitNote"))});
  sheets.push_back(std::move(summary));

  SheetToWrite trendSheet = cx.sheet("trend");
  trendSheet.columns = {cx.column("date", 12), cx.column("total", 16, ColumnFormat::Money),
                        cx.column("grossProfit", 16, ColumnFormat::Money),
                        cx.column("transactions", {}, ColumnFormat::Int)};
  // Buckets are written in the order the report returns them; nothing is sorted or filled in here.
  for (const TrendBucket& b : trend) {
    trendSheet.rows.push_back({b.bucket, cx.money(b.revenue), cx.money(b.grossProfit),
                               static_cast<double>(b.transactions)});
  }
  sheets.push_back(std::move(trendSheet));

  SheetToWrite categorySheet = cx.sheet("categories");
  categorySheet.columns = {cx.column("category", 22),
                           cx.column("total", 16, ColumnFormat::Money),
                           cx.column("prevRevenue", 16, ColumnFormat::Money),
                           cx.column("change", {}, ColumnFormat::Percent),
                           cx.column("share", {}, ColumnFormat::Percent),
                           cx.column("grossProfit", 16, ColumnFormat::Money),
                           cx.column("margin", {}, ColumnFormat::Percent)};
  // The change and the share come ready from the report here, unlike the summary, which works out
  // its own through changeOf.
  for (const CategoryFigures& c : categories) {
    categorySheet.rows.push_back({c.name, cx.money(c.revenue), cx.money(c.prevRevenue),
                                  optionalNumber(c.changePct), c.share, cx.money(c.grossProfit),
                                  optionalNumber(c.margin)});
  }
  sheets.push_back(std::move(categorySheet));

  SheetToWrite productSheet = cx.sheet("products");
  productSheet.columns = {cx.column("name", 34),
                          cx.column("category", 16),
                          cx.column("total", 14, ColumnFormat::Money),
                          cx.column("prevRevenue", 14, ColumnFormat::Money),
                          cx.column("units", {}, ColumnFormat::Decimal),
                          cx.column("grossProfit", 14, ColumnFormat::Money),
                          cx.column("margin", {}, ColumnFormat::Percent),
                          cx.column("stock", {}, ColumnFormat::Decimal),
                          cx.column("daysOfCover", {}, ColumnFormat::Int)};
  // Days of cover are rounded to the nearest whole day, halves up: 6.5 gives 7 and 6.4 gives 6. A
  // product without that figure gets an empty cell, because 0 would say it runs out today.
  for (const ProductFigures& p : products) {
    productSheet.rows.push_back(
        {p.name, p.categoryName, cx.money(p.revenue), cx.money(p.prevRevenue), cx.units(p.units),
         cx.money(p.grossProfit), optionalNumber(p.margin), cx.units(p.stock),
         p.daysOfCover ? CellValue{std::floor(*p.daysOfCover + 0.5)} : CellValue{}});
  }
  sheets.push_back(std::move(productSheet));

  SheetToWrite dead = cx.sheet("deadStock");
  dead.columns = {cx.column("name", 34), cx.column("stock", {}, ColumnFormat::Decimal),
                  cx.column("stockValue", 14, ColumnFormat::Money), cx.column("lastSale", 14)};
  for (const StockEntry& e : inventory.deadStock) {
    dead.rows.push_back({e.name, cx.units(e.stock), cx.money(e.value), cx.date(e.lastSaleAt)});
  }
  sheets.push_back(std::move(dead));

  SheetToWrite runOut = cx.sheet("runOut");
  runOut.columns = {cx.column("name", 34), cx.column("stock", {}, ColumnFormat::Decimal),
                    cx.column("dailyUnits", {}, ColumnFormat::Decimal),
                    cx.column("daysOfCover", {}, ColumnFormat::Int)};
  // The daily rate is in thousandths of a unit like the quantities, so 2500 is written as 2.5.
  // Days of cover are always present on these entries, hence no test for a missing value.
  for (const RunOutEntry& e : inventory.runOutRisk) {
    runOut.rows.push_back(
        {e.name, cx.units(e.stock), e.dailyUnits / 1000.0, std::floor(e.daysOfCover + 0.5)});
  }
  sheets.push_back(std::move(runOut));

  SheetToWrite registers = cx.sheet("register");
  registers.columns = {cx.column("closedBy", 22), cx.column("sessions", {}, ColumnFormat::Int),
                       cx.column("shortfall", {}, ColumnFormat::Money),
                       cx.column("over", {}, ColumnFormat::Money)};
  for (const CashByUser& u : cash.byUser) {
    registers.rows.push_back({cx.text(u.name), static_cast<double>(u.sessions),
                              cx.money(u.shortfall), cx.money(u.over)});
  }
  sheets.push_back(std::move(registers));

  SheetToWrite debtors = cx.sheet("receivables");
  debtors.columns = {cx.column("customer", 26), cx.column("phone", 16),
                     cx.column("balance", 14, ColumnFormat::Money), cx.column("lastPayment", 14),
                     cx.column("daysSince", {}, ColumnFormat::Int)};
  // A debtor with no known last payment gets an empty cell for the days since, as 0 would mean a
  // payment made today.
  for (const Debtor& d : receivables.debtors) {
    debtors.rows.push_back(
        {d.name, cx.text(d.phone.value_or("")), cx.money(d.balance), cx.date(d.lastPaymentAt),
         d.daysSincePayment ? CellValue{static_cast<double>(*d.daysSincePayment)} : CellValue{}});
  }
  sheets.push_back(std::move(debtors));

  // The sheets appear in the order they were pushed above, which the workbook test checks by name.
  return writeXlsx(sheets);
}

}  // namespace quorvel
