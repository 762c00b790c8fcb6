// The records of the reports: what a report is asked for (a period, the stores it covers, the
// zone that cuts time into buckets) and the figures each report answers.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/enum_names.hpp"
#include "core/money.hpp"
#include "core/period.hpp"
#include "core/record_fields.hpp"

namespace quorvel {

// The session's own store, or every store of the organization (store.manage).
enum class ReportScope { Current, All };

// Pairs each scope with its text. A new enumerator needs a pair here and a larger array size; a
// size larger than the list would leave an extra pair with empty text.
template <>
struct EnumNames<ReportScope> {
  static constexpr std::string_view kName = "ReportScope";
  static constexpr std::array<std::pair<ReportScope, std::string_view>, 2> kValues = {{
      {ReportScope::Current, "current"},
      {ReportScope::All, "all"},
  }};
};

// The enum itself comes from an included header, so a value added there has to be given its text
// here as well.
template <>
struct EnumNames<Granularity> {
  static constexpr std::string_view kName = "Granularity";
  static constexpr std::array<std::pair<Granularity, std::string_view>, 4> kValues = {{
      {Granularity::Hour, "hour"},
      {Granularity::Day, "day"},
      {Granularity::Week, "week"},
      {Granularity::Month, "month"},
  }};
};

// from <= t < to, epoch milliseconds. The first and last local day, where the screen has them
// (a period from makePeriod), name the period in exports.
struct ReportPeriod {
  static constexpr std::string_view kName = "ReportPeriod";
  std::int64_t from = 0;
  std::int64_t to = 0;
  // The report property test builds a period by position, as from, to, firstDay, lastDay, so the
  // order of the members matters to callers.
  std::optional<std::string> firstDay{};
  std::optional<std::string> lastDay{};
  static constexpr auto fields() {
    using R = ReportPeriod;
    // Ties each text name to its member. A member added to a record is absent from this tuple
    // until it is listed here too; the same goes for the other records below.
    return std::tuple{field("from", &R::from), field("to", &R::to), field("firstDay", &R::firstDay),
                      field("lastDay", &R::lastDay)};
  }
};

// ---- Arguments ----

// The local days firstDay..lastDay (both included), cut in the zone given or the
// organization's: what a screen sends to name a day or a run of days as a period.
struct DaysArgs {
  // The record name differs from the C++ type name, so a search for one does not find the other.
  // ScopeArgs, PeriodArgs and the other argument types differ in the same way.
  static constexpr std::string_view kName = "ReportDaysArgs";
  // Both days are included, so a single day is asked for by giving the same day twice.
  std::string firstDay;
  std::string lastDay;
  std::optional<std::string> timeZone{};
  static constexpr auto fields() {
    using R = DaysArgs;
    return std::tuple{field("firstDay", &R::firstDay), field("lastDay", &R::lastDay),
                      optionalField("timeZone", &R::timeZone)};
  }
};

struct ScopeArgs {
  static constexpr std::string_view kName = "ReportScopeArgs";
  // Starts as the narrow scope: reading the other stores has to be asked for by name.
  ReportScope scope = ReportScope::Current;
  static constexpr auto fields() { return std::tuple{optionalField("scope", &ScopeArgs::scope)}; }
};

// Arguments of the key figures and the payment mix. Callers write them by position, period first
// and then scope.
struct PeriodArgs {
  static constexpr std::string_view kName = "ReportPeriodArgs";
  ReportPeriod period{};
  ReportScope scope = ReportScope::Current;
  static constexpr auto fields() {
    return std::tuple{field("period", &PeriodArgs::period),
                      optionalField("scope", &PeriodArgs::scope)};
  }
};

// The zone defaults to the organization's.
struct TrendArgs {
  static constexpr std::string_view kName = "ReportTrendArgs";
  ReportPeriod period{};
  // Decides how long a bucket is; the zone below decides where it begins, since a day, week or
  // month starts at local midnight.
  Granularity granularity = Granularity::Day;
  std::optional<std::string> timeZone{};
  ReportScope scope = ReportScope::Current;
  static constexpr auto fields() {
    using R = TrendArgs;
    return std::tuple{field("period", &R::period), field("granularity", &R::granularity),
                      field("timeZone", &R::timeZone), optionalField("scope", &R::scope)};
  }
};

// Takes no granularity because the cells are fixed as weekday by hour. The zone still matters:
// 23:30 UTC on a Saturday is 00:30 on Sunday at UTC+1, which is weekday 0, hour 0.
struct HeatmapArgs {
  static constexpr std::string_view kName = "ReportHeatmapArgs";
  ReportPeriod period{};
  std::optional<std::string> timeZone{};
  ReportScope scope = ReportScope::Current;
  static constexpr auto fields() {
    using R = HeatmapArgs;
    return std::tuple{field("period", &R::period), field("timeZone", &R::timeZone),
                      optionalField("scope", &R::scope)};
  }
};

// Neither period is derived from the other here: the caller names both, each with its own bounds.
struct ComparisonArgs {
  static constexpr std::string_view kName = "ReportComparisonArgs";
  ReportPeriod period{};
  ReportPeriod comparison{};
  ReportScope scope = ReportScope::Current;
  static constexpr auto fields() {
    using R = ComparisonArgs;
    return std::tuple{field("period", &R::period), field("comparison", &R::comparison),
                      optionalField("scope", &R::scope)};
  }
};

// byStore reads every store: no scope.
struct StoreComparisonArgs {
  static constexpr std::string_view kName = "ReportStoreComparisonArgs";
  ReportPeriod period{};
  ReportPeriod comparison{};
  static constexpr auto fields() {
    return std::tuple{field("period", &StoreComparisonArgs::period),
                      field("comparison", &StoreComparisonArgs::comparison)};
  }
};

// Every option has a default, so an empty set of options means the session's own store, all
// categories, the highest-level sort by revenue and 20 products.
struct ProductReportOptions {
  static constexpr std::string_view kName = "ProductReportOptions";
  ReportScope scope = ReportScope::Current;
  std::optional<std::string> categoryId{};  // keeps the products under this root
  // "revenue", "decline", or a figure: "units", "grossProfit", "margin", "prevRevenue",
  // "prevUnits", "stock", "daysOfCover".
  std::string sort = "revenue";
  std::int64_t limit = 20;
  static constexpr auto fields() {
    using R = ProductReportOptions;
    return std::tuple{optionalField("scope", &R::scope), field("categoryId", &R::categoryId),
                      optionalField("sort", &R::sort), optionalField("limit", &R::limit)};
  }
};

struct ProductReportArgs {
  static constexpr std::string_view kName = "ProductReportArgs";
  ReportPeriod period{};
  ReportPeriod comparison{};
  // Nested with its own defaults, so leaving the options out gives the same request as giving them
  // empty.
  ProductReportOptions options{};
  static constexpr auto fields() {
    using R = ProductReportArgs;
    return std::tuple{field("period", &R::period), field("comparison", &R::comparison),
                      optionalField("options", &R::options)};
  }
};

// Three limits in days, each with its own default, so a caller can change one and keep the other
// two.
struct InventoryOptions {
  static constexpr std::string_view kName = "InventoryOptions";
  ReportScope scope = ReportScope::Current;
  std::int64_t deadAfterDays = 90;
  // Compared with days of cover, as is runOutDays, but from the other side: this one is about too
  // much stock, that one about too little.
  std::int64_t overstockDays = 180;
  std::int64_t runOutDays = 10;
  static constexpr auto fields() {
    using R = InventoryOptions;
    return std::tuple{optionalField("scope", &R::scope),
                      optionalField("deadAfterDays", &R::deadAfterDays),
                      optionalField("overstockDays", &R::overstockDays),
                      optionalField("runOutDays", &R::runOutDays)};
  }
};

// ---- Results ----

struct Kpis {
  static constexpr std::string_view kName = "Kpis";
  // Refunds are taken off in the period of the return, so a period with few sales and many returns
  // can have negative revenue.
  Money revenue = 0;     // sales less refunds
  // Equals revenue less tax, because both of those are already net of returns. With sales of 1190
  // holding 190 tax and refunds of 595 holding 95, revenue is 595, tax is 95 and this is 500.
  Money netRevenue = 0;  // the same without tax
  // Tax on the sales less the tax within the refunds.
  Money tax = 0;
  // Counts sales only. A return does not lower it; returns have their own count below.
  std::int64_t transactions = 0;
  // Thousandths of a unit, so 2000 is two pieces. Sold quantity only: returned goods are not taken
  // off.
  Qty units = 0;
  // Sale totals before refunds, divided by the number of sales and rounded to the nearest minor
  // unit; 0 without sales. With refunds in the period, revenue / transactions does not give this
  // figure.
  Money avgBasket = 0;
  double unitsPerTransaction = 0;
  // Already taken off the line totals that make up revenue, so it must not be subtracted again.
  Money discounts = 0;
  // A positive amount, already taken off revenue; adding it back gives the sales before returns.
  Money refunds = 0;
  // Counts return documents, not their lines.
  std::int64_t returnsCount = 0;
  // Unit cost times quantity over the sold lines, less the same for restocked returns, rounded
  // once at the end. Goods returned but not restocked stay in it.
  Money cogs = 0;
  // Net revenue less cogs. A line without a unit cost adds its whole net amount, so read this
  // together with costCoverage.
  Money grossProfit = 0;
  // No value is not the same as a margin of 0, so test for it before use.
  std::optional<double> margin{};
  // Share of the sold lines that have a unit cost above 0: three of four lines give 0.75. Without
  // any lines it is 1, not 0, so an empty period does not look as if costs were missing.
  double costCoverage = 1;
  // Compares the doubles exactly as well; the property test checks costCoverage on its own with a
  // tolerance.
  bool operator==(const Kpis&) const = default;
  static constexpr auto fields() {
    using R = Kpis;
    return std::tuple{field("revenue", &R::revenue),
                      field("netRevenue", &R::netRevenue),
                      field("tax", &R::tax),
                      field("transactions", &R::transactions),
                      field("units", &R::units),
                      field("avgBasket", &R::avgBasket),
                      field("unitsPerTransaction", &R::unitsPerTransaction),
                      field("discounts", &R::discounts),
                      field("refunds", &R::refunds),
                      field("returnsCount", &R::returnsCount),
                      field("cogs", &R::cogs),
                      field("grossProfit", &R::grossProfit),
                      field("margin", &R::margin),
                      field("costCoverage", &R::costCoverage)};
  }
};

struct TrendBucket {
  static constexpr std::string_view kName = "TrendBucket";
  // For day buckets, the local day in the zone asked for.
  std::string bucket;
  // Sale totals before refunds, unlike Kpis::revenue. The day buckets of a period add up to that
  // revenue plus its refunds.
  Money revenue = 0;
  // Rounded once for each bucket and without returns, so the sum over the buckets can differ from
  // Kpis::grossProfit.
  Money grossProfit = 0;
  std::int64_t transactions = 0;
  // A member added to the bucket joins the comparison by itself, and so the check of whole trends
  // in the property test.
  bool operator==(const TrendBucket&) const = default;
  static constexpr auto fields() {
    using R = TrendBucket;
    return std::tuple{field("bucket", &R::bucket), field("revenue", &R::revenue),
                      field("grossProfit", &R::grossProfit),
                      field("transactions", &R::transactions)};
  }
};

// Weekday and hour together identify a cell, which allows at most 7 x 24 = 168 different ones.
struct HeatmapCell {
  static constexpr std::string_view kName = "HeatmapCell";
  std::int64_t weekday = 0;  // 0 = Sunday
  std::int64_t hour = 0;
  std::int64_t transactions = 0;
  Money revenue = 0;
  bool operator==(const HeatmapCell&) const = default;
  static constexpr auto fields() {
    using R = HeatmapCell;
    return std::tuple{field("weekday", &R::weekday), field("hour", &R::hour),
                      field("transactions", &R::transactions), field("revenue", &R::revenue)};
  }
};

struct StoreFigures {
  static constexpr std::string_view kName = "StoreFigures";
  std::string storeId;
  std::string code;
  std::string name;
  Kpis kpis{};
  // The same full set of figures for the comparison period, so any figure can be set against its
  // counterpart.
  Kpis previous{};
  // Stock is a state and not a flow over a period, so it stands outside the two sets of figures
  // and has no previous value.
  Money stockValue = 0;
  static constexpr auto fields() {
    using R = StoreFigures;
    return std::tuple{field("storeId", &R::storeId),   field("code", &R::code),
                      field("name", &R::name),         field("kpis", &R::kpis),
                      field("previous", &R::previous), field("stockValue", &R::stockValue)};
  }
};

// The two shares are meant to be read side by side: a size with a unitShare of 0.4 and a
// stockShare of 0.1 sells far more than its part of the stock.
struct SizeFigures {
  static constexpr std::string_view kName = "SizeFigures";
  std::string size;
  Qty units = 0;
  Money revenue = 0;
  Qty stock = 0;
  double unitShare = 0;
  double stockShare = 0;
  static constexpr auto fields() {
    using R = SizeFigures;
    return std::tuple{field("size", &R::size),           field("units", &R::units),
                      field("revenue", &R::revenue),     field("stock", &R::stock),
                      field("unitShare", &R::unitShare), field("stockShare", &R::stockShare)};
  }
};

struct SizeGroup {
  static constexpr std::string_view kName = "SizeGroup";
  // Can be empty, so the name, which is always present as a string, is the one to display.
  std::optional<std::string> categoryId{};
  std::string name;
  Qty units = 0;
  Qty stock = 0;
  std::vector<SizeFigures> sizes{};
  static constexpr auto fields() {
    using R = SizeGroup;
    return std::tuple{field("categoryId", &R::categoryId), field("name", &R::name),
                      field("units", &R::units), field("stock", &R::stock),
                      field("sizes", &R::sizes)};
  }
};

struct CategoryFigures {
  static constexpr std::string_view kName = "CategoryFigures";
  std::optional<std::string> categoryId{};
  std::string name;
  Money revenue = 0;
  Money grossProfit = 0;
  Qty units = 0;
  Money prevRevenue = 0;
  Money prevGrossProfit = 0;
  Money change = 0;
  // A percentage of a previous figure of 0 does not exist, so callers must handle no value; the
  // plain change above is always a number.
  std::optional<double> changePct{};
  double share = 0;
  std::optional<double> margin{};
  std::optional<double> prevMargin{};
  static constexpr auto fields() {
    using R = CategoryFigures;
    return std::tuple{field("categoryId", &R::categoryId),
                      field("name", &R::name),
                      field("revenue", &R::revenue),
                      field("grossProfit", &R::grossProfit),
                      field("units", &R::units),
                      field("prevRevenue", &R::prevRevenue),
                      field("prevGrossProfit", &R::prevGrossProfit),
                      field("change", &R::change),
                      field("changePct", &R::changePct),
                      field("share", &R::share),
                      field("margin", &R::margin),
                      field("prevMargin", &R::prevMargin)};
  }
};

// The figures that ProductReportOptions::sort can name are members here, so renaming one touches
// that list of texts too. Only "decline" matches no member.
struct ProductFigures {
  static constexpr std::string_view kName = "ProductFigures";
  std::string productId;
  std::string name;
  std::string categoryName;
  Money revenue = 0;
  Qty units = 0;
  Money grossProfit = 0;
  std::optional<double> margin{};
  Money prevRevenue = 0;
  Qty prevUnits = 0;
  Qty stock = 0;
  // Stock divided by the daily sales, which has no result for a product that did not sell.
  std::optional<double> daysOfCover{};
  static constexpr auto fields() {
    using R = ProductFigures;
    return std::tuple{field("productId", &R::productId),
                      field("name", &R::name),
                      field("categoryName", &R::categoryName),
                      field("revenue", &R::revenue),
                      field("units", &R::units),
                      field("grossProfit", &R::grossProfit),
                      field("margin", &R::margin),
                      field("prevRevenue", &R::prevRevenue),
                      field("prevUnits", &R::prevUnits),
                      field("stock", &R::stock),
                      field("daysOfCover", &R::daysOfCover)};
  }
};

struct StockShare {
  // Another record name that differs from the C++ type, like those of StockEntry and
  // ClosedSession.
  static constexpr std::string_view kName = "InventoryCategory";
  std::string name;
  Money value = 0;
  Qty units = 0;
  double share = 0;
  static constexpr auto fields() {
    using R = StockShare;
    return std::tuple{field("name", &R::name), field("value", &R::value), field("units", &R::units),
                      field("share", &R::share)};
  }
};

// A product holding stock that did not sell for too long, or too much of it.
struct StockEntry {
  static constexpr std::string_view kName = "InventoryEntry";
  std::string productId;
  std::string name;
  Qty stock = 0;
  Money value = 0;
  // No value stands for no known sale; a 0 would read as a date in 1970.
  std::optional<std::int64_t> lastSaleAt{};
  std::optional<double> daysOfCover{};  // overstock only
  static constexpr auto fields() {
    using R = StockEntry;
    return std::tuple{field("productId", &R::productId),   field("name", &R::name),
                      field("stock", &R::stock),           field("value", &R::value),
                      field("lastSaleAt", &R::lastSaleAt), field("daysOfCover", &R::daysOfCover)};
  }
};

struct RunOutEntry {
  static constexpr std::string_view kName = "RunOutEntry";
  std::string productId;
  std::string name;
  Qty stock = 0;
  // In the same thousandths as stock, so the two divide straight into days: 12000 in stock at 1500
  // a day lasts 8 days.
  double dailyUnits = 0;  // thousandths of a unit a day
  double daysOfCover = 0;
  static constexpr auto fields() {
    using R = RunOutEntry;
    return std::tuple{field("productId", &R::productId), field("name", &R::name),
                      field("stock", &R::stock), field("dailyUnits", &R::dailyUnits),
                      field("daysOfCover", &R::daysOfCover)};
  }
};

struct InventoryHealth {
  static constexpr std::string_view kName = "InventoryHealth";
  Money stockValue = 0;
  Qty stockUnits = 0;
  // Counts products, as do the two members below, while stockUnits is a quantity in thousandths.
  std::int64_t products = 0;
  std::int64_t outOfStock = 0;
  std::int64_t belowMinimum = 0;
  std::vector<StockShare> byCategory{};
  // Shares its entry type with overstock, but daysOfCover stays empty in this list.
  std::vector<StockEntry> deadStock{};
  Money deadStockValue = 0;
  std::vector<StockEntry> overstock{};
  Money overstockValue = 0;
  std::vector<RunOutEntry> runOutRisk{};
  static constexpr auto fields() {
    using R = InventoryHealth;
    return std::tuple{
        field("stockValue", &R::stockValue),     field("stockUnits", &R::stockUnits),
        field("products", &R::products),         field("outOfStock", &R::outOfStock),
        field("belowMinimum", &R::belowMinimum), field("byCategory", &R::byCategory),
        field("deadStock", &R::deadStock),       field("deadStockValue", &R::deadStockValue),
        field("overstock", &R::overstock),       field("overstockValue", &R::overstockValue),
        field("runOutRisk", &R::runOutRisk)};
  }
};

struct ClosedSession {
  static constexpr std::string_view kName = "ClosedRegisterSession";
  std::string sessionId;
  std::int64_t closedAt = 0;
  Money difference = 0;
  Money expected = 0;
  std::string closedBy;  // the closing user's name; empty when unknown
  static constexpr auto fields() {
    using R = ClosedSession;
    return std::tuple{field("sessionId", &R::sessionId), field("closedAt", &R::closedAt),
                      field("difference", &R::difference), field("expected", &R::expected),
                      field("closedBy", &R::closedBy)};
  }
};

struct CashByUser {
  static constexpr std::string_view kName = "CashByUser";
  std::string name;
  std::int64_t sessions = 0;
  // The sign is the opposite of CashSummary::totalShortfall: 500 missing is 500 here and -500
  // there. Flip one of them before comparing or adding the two.
  Money shortfall = 0;  // a positive amount
  // Kept apart from the shortfall so that they do not cancel out: 300 missing in one session and
  // 300 too much in another show as 300 and 300, not as 0.
  Money over = 0;
  static constexpr auto fields() {
    using R = CashByUser;
    return std::tuple{field("name", &R::name), field("sessions", &R::sessions),
                      field("shortfall", &R::shortfall), field("over", &R::over)};
  }
};

struct CashSummary {
  static constexpr std::string_view kName = "CashSummary";
  std::int64_t sessions = 0;
  Money totalShortfall = 0;  // negative or 0
  // Since the shortfall is negative, the net difference is the plain sum of both: -500 and 200
  // give -300.
  Money totalOver = 0;
  std::vector<ClosedSession> largest{};
  std::vector<CashByUser> byUser{};
  static constexpr auto fields() {
    using R = CashSummary;
    return std::tuple{field("sessions", &R::sessions), field("totalShortfall", &R::totalShortfall),
                      field("totalOver", &R::totalOver), field("largest", &R::largest),
                      field("byUser", &R::byUser)};
  }
};

struct PaymentShare {
  static constexpr std::string_view kName = "PaymentShare";
  std::string method;  // as stored: CASH, CARD, CREDIT, ...
  // Taken from the payments of the sales; returns do not lower it.
  Money amount = 0;
  // A sale paid by two methods counts once under each, so these counts can add up to more than
  // Kpis::transactions.
  std::int64_t sales = 0;
  // Lets whole lists be compared, where order counts too: largest amount first, then by method.
  bool operator==(const PaymentShare&) const = default;
  static constexpr auto fields() {
    using R = PaymentShare;
    return std::tuple{field("method", &R::method), field("amount", &R::amount),
                      field("sales", &R::sales)};
  }
};

struct Debtor {
  static constexpr std::string_view kName = "Debtor";
  std::string customerId;
  std::string name;
  std::optional<std::string> phone{};
  Money balance = 0;
  // Can be empty while daysSincePayment has a value, because that count can also rest on a credit
  // sale.
  std::optional<std::int64_t> lastPaymentAt{};
  std::optional<std::int64_t> daysSincePayment{};  // none without payment nor credit sale
  static constexpr auto fields() {
    using R = Debtor;
    return std::tuple{field("customerId", &R::customerId),
                      field("name", &R::name),
                      field("phone", &R::phone),
                      field("balance", &R::balance),
                      field("lastPaymentAt", &R::lastPaymentAt),
                      field("daysSincePayment", &R::daysSincePayment)};
  }
};

// Both lists hold complete Debtor records by value, so a change to an entry in one does not reach
// the other.
struct Receivables {
  static constexpr std::string_view kName = "Receivables";
  Money total = 0;
  std::vector<Debtor> debtors{};
  std::vector<Debtor> stale{};
  static constexpr auto fields() {
    using R = Receivables;
    return std::tuple{field("total", &R::total), field("debtors", &R::debtors),
                      field("stale", &R::stale)};
  }
};

struct ReturnRate {
  static constexpr std::string_view kName = "ReturnRate";
  std::string name;
  Qty sold = 0;
  Qty returned = 0;
  std::int64_t lines = 0;
  // Sold and returned are both in thousandths, so the scale drops out: 500 returned of 10000 sold
  // is 0.05.
  double rate = 0;
  static constexpr auto fields() {
    using R = ReturnRate;
    return std::tuple{field("name", &R::name), field("sold", &R::sold),
                      field("returned", &R::returned), field("lines", &R::lines),
                      field("rate", &R::rate)};
  }
};

// One category with the root it is reported under.
struct CategoryRootEntry {
  static constexpr std::string_view kName = "CategoryRootEntry";
  std::string id;
  std::optional<std::string> parentId{};
  std::string name;
  // The id to match against ProductReportOptions::categoryId, which names a root and not the
  // product's own category.
  std::optional<std::string> rootId{};
  std::string rootName;
  static constexpr auto fields() {
    using R = CategoryRootEntry;
    return std::tuple{field("id", &R::id), field("parentId", &R::parentId), field("name", &R::name),
                      field("rootId", &R::rootId), field("rootName", &R::rootName)};
  }
};

// What one product sold in a period. The cost stays in thousandths of a minor unit (unit cost
// x quantity summed), so that it is rounded once, where a figure uses it.
struct ProductSales {
  static constexpr std::string_view kName = "ProductSales";
  std::string productId;
  std::string name;
  std::optional<std::string> categoryId{};
  Money revenue = 0;
  Money net = 0;
  // A thousand times finer than net, so bring both to one scale before subtracting: net 10 and
  // cost 2500 give 10 * 1000 - 2500 = 7500 thousandths.
  std::int64_t cost = 0;
  Qty units = 0;
  static constexpr auto fields() {
    using R = ProductSales;
    return std::tuple{field("productId", &R::productId),
                      field("name", &R::name),
                      field("categoryId", &R::categoryId),
                      field("revenue", &R::revenue),
                      field("net", &R::net),
                      field("cost", &R::cost),
                      field("units", &R::units)};
  }
};

// Has no record name and no fields(), unlike the records above. Quantity is in thousandths of a
// unit, value in minor units.
struct ProductStock {
  Qty quantity = 0;
  Money value = 0;
};

}  // namespace quorvel
