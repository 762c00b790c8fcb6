// The product figures: sales per product, per category root and per size, product rankings,
// the health of the stock and returns against sales.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "core/domain_error.hpp"
#include "core/period.hpp"
#include "core/permissions.hpp"
#include "core/report_rounding.hpp"
#include "core/size_order.hpp"
#include "services/reporting/report_figures.hpp"
#include "services/reporting/report_scope.hpp"
#include "services/reporting/report_service.hpp"

namespace quorvel {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;
// The window behind the velocities in products() and inventory(), whatever period the report
// itself covers.
constexpr std::int64_t kVelocityDays = 30;
constexpr std::int64_t kMaxProductRows = 100'000;
// At least one unit every three days, in thousandths a day.
constexpr double kRunOutVelocity = 333;

struct ProductQuantity {
  static constexpr std::string_view kName = "ProductQuantity";
  std::string productId;
  Qty quantity = 0;
  static constexpr auto fields() {
    return std::tuple{field("productId", &ProductQuantity::productId),
                      field("quantity", &ProductQuantity::quantity)};
  }
};

struct StockRow {
  static constexpr std::string_view kName = "StockRow";
  std::string productId;
  Qty quantity = 0;
  std::int64_t value = 0;  // thousandths of a minor unit
  static constexpr auto fields() {
    return std::tuple{field("productId", &StockRow::productId),
                      field("quantity", &StockRow::quantity), field("value", &StockRow::value)};
  }
};

// One tracked product with its figures summed over the scope. lastSaleAt is empty when the scope
// has no recorded sale of it, and inventory() then falls back on createdAt.
struct InventoryProduct {
  static constexpr std::string_view kName = "InventoryProduct";
  std::string id;
  std::string name;
  std::optional<std::string> categoryId;
  Qty minimumStock = 0;
  std::int64_t createdAt = 0;
  Qty quantity = 0;
  std::int64_t value = 0;  // thousandths of a minor unit
  std::optional<std::int64_t> lastSaleAt;
  static constexpr auto fields() {
    using R = InventoryProduct;
    return std::tuple{field("id", &R::id),
                      field("name", &R::name),
                      field("categoryId", &R::categoryId),
                      field("minimumStock", &R::minimumStock),
                      field("createdAt", &R::createdAt),
                      field("quantity", &R::quantity),
                      field("value", &R::value),
                      field("lastSaleAt", &R::lastSaleAt)};
  }
};

struct ReturnedProduct {
  static constexpr std::string_view kName = "ReturnedProduct";
  std::string productId;
  Qty quantity = 0;
  std::int64_t lines = 0;
  static constexpr auto fields() {
    return std::tuple{field("productId", &ReturnedProduct::productId),
                      field("quantity", &ReturnedProduct::quantity),
                      field("lines", &ReturnedProduct::lines)};
  }
};

struct SizeSold {
  static constexpr std::string_view kName = "SizeSold";
  std::optional<std::string> categoryId;
  std::string size;
  Qty units = 0;
  Money revenue = 0;
  static constexpr auto fields() {
    return std::tuple{field("categoryId", &SizeSold::categoryId), field("size", &SizeSold::size),
                      field("units", &SizeSold::units), field("revenue", &SizeSold::revenue)};
  }
};

struct SizeStock {
  static constexpr std::string_view kName = "SizeStock";
  std::optional<std::string> categoryId;
  std::string size;
  Qty stock = 0;
  static constexpr auto fields() {
    return std::tuple{field("categoryId", &SizeStock::categoryId), field("size", &SizeStock::size),
                      field("stock", &SizeStock::stock)};
  }
};

// An empty whole gives a share of 0 instead of a division by zero.
double ratio(double part, double whole) {
  return whole != 0 ? part / whole : 0;
}

// A margin on zero or negative net revenue has no useful meaning, so it is left empty rather than
// 0, which would read as a real margin.
std::optional<double> marginOf(Money grossProfit, Money net) {
  if (net <= 0) return std::nullopt;
  return static_cast<double>(grossProfit) / static_cast<double>(net);
}

// Expects one row per product, as productSalesOf groups them; of duplicates, emplace would keep
// the first.
std::map<std::string, ProductSales> byId(std::vector<ProductSales> rows) {
  std::map<std::string, ProductSales> out;
  // The map's pair initialises its key before its value, so the id is copied before the row is
  // moved from.
  for (ProductSales& row : rows) out.emplace(row.productId, std::move(row));
  return out;
}

// One row per product sold in the period, ordered by id; callers rely on that order to settle
// ties. The LEFT JOIN keeps lines whose product is not found, with an empty category. Names come
// from the sale lines, and max() picks one when they differ. Cost is in thousandths: a unit cost
// of 250 times a quantity of 2000 (two units) is 500000, or 500 minor units.
std::vector<ProductSales> productSalesOf(Database& db, const ScopeFilter& scope,
                                         const ReportPeriod& period) {
  Sql query(
      "SELECT l.product_id, max(l.product_name) AS name, p.category_id, sum(l.total) AS revenue, "
      "sum(l.total - l.tax) AS net, sum(l.unit_cost * l.quantity) AS cost, sum(l.quantity) AS "
      "units FROM sales s JOIN sale_lines l ON l.sale_id = s.id LEFT JOIN products p ON p.id = "
      "l.product_id AND p.organization_id = s.organization_id WHERE ");
  query.append(scope.on("s"))
      .append(" AND ")
      .append(inPeriod("s.created_at", period))
      .append(" GROUP BY l.product_id ORDER BY l.product_id");
  return db.records<ProductSales>(query.stmt(Method::All));
}

// Thousandths of a unit a day since `since`, per product.
std::map<std::string, double> velocityOf(Database& db, const ScopeFilter& scope, std::int64_t since,
                                         std::int64_t days) {
  Sql query(
      "SELECT l.product_id, sum(l.quantity) AS quantity FROM sales s JOIN sale_lines l ON "
      "l.sale_id = s.id WHERE ");
  // The window has a start but no end. Products without a sale in it have no row, so callers must
  // treat a missing entry as no velocity.
  query.append(scope.on("s")).append(Sql(" AND s.created_at >= ? GROUP BY l.product_id", {since}));
  std::map<std::string, double> out;
  for (const ProductQuantity& row : db.records<ProductQuantity>(query.stmt(Method::All))) {
    // A quantity of 90000 over 30 days is 3000, three units a day. days must not be 0; callers
    // pass a checked value or kVelocityDays.
    out[row.productId] = static_cast<double>(row.quantity) / static_cast<double>(days);
  }
  return out;
}

// The stock valuation of a level, summed per product, in thousandths of a minor unit.
Sql stockValueSql() {
  // The fragment names the aliases sl and p, so a query that embeds it must bind both: stockOf
  // joins products as p, while inventory() refers to the p of its outer query.
  return Sql(
      "max(sl.quantity, 0) * CASE WHEN sl.average_cost > 0 THEN sl.average_cost ELSE "
      "COALESCE(p.purchase_price, 0) END");
}

// Quantity is a plain sum while value clamps each level at 0. Levels of 5000 and -2000 give a
// quantity of 3000 but the value of 5000.
std::map<std::string, ProductStock> stockOf(Database& db, const ScopeFilter& scope) {
  Sql query("SELECT sl.product_id, sum(sl.quantity) AS quantity, sum(");
  query.append(stockValueSql())
      .append(") AS value FROM stock_levels sl LEFT JOIN products p ON p.id = sl.product_id WHERE ")
      .append(scope.on("sl"))
      .append(" GROUP BY sl.product_id");
  std::map<std::string, ProductStock> out;
  for (const StockRow& row : db.records<StockRow>(query.stmt(Method::All))) {
    // Rounded after the levels are summed, so fractions from several stores add up first.
    out[row.productId] = {row.quantity, roundThousandths(row.value)};
  }
  return out;
}

void checkDayThreshold(std::int64_t days) {
  // The lower bound also keeps the division in velocityOf away from 0, and the upper one keeps
  // days * kDayMs far inside 64 bits.
  if (days < 1 || days > 36500) {
    throw DomainError(ErrorCode::Validation, "Day thresholds must be between 1 and 36500",
                      {{"days", days}});
  }
}

// The value a product ranking sorts by; a missing value counts as 0.
double sortKey(const ProductFigures& p, std::string_view sort) {
  if (sort == "revenue") return static_cast<double>(p.revenue);
  if (sort == "units") return static_cast<double>(p.units);
  if (sort == "grossProfit") return static_cast<double>(p.grossProfit);
  if (sort == "margin") return p.margin.value_or(0);
  if (sort == "prevRevenue") return static_cast<double>(p.prevRevenue);
  if (sort == "prevUnits") return static_cast<double>(p.prevUnits);
  if (sort == "stock") return static_cast<double>(p.stock);
  // Whatever name is left lands here, so the name must have passed knownSort first. "decline" has
  // no key of its own, because products() orders it with a separate comparison.
  return p.daysOfCover.value_or(0);  // "daysOfCover"
}

// Must stay in step with sortKey: a name added here without a branch there would silently sort by
// days of cover.
bool knownSort(std::string_view sort) {
  for (std::string_view s : {"revenue", "decline", "units", "grossProfit", "margin", "prevRevenue",
                             "prevUnits", "stock", "daysOfCover"}) {
    if (s == sort) return true;
  }
  return false;
}

}  // namespace

CategoryTree ReportService::categoryTree(const Session& session) {
  return CategoryTree::read(db_, session.organizationId);
}

std::vector<ProductSales> ReportService::salesByProduct(const Session& session,
                                                        const PeriodArgs& args) {
  checkPeriod(args.period);
  return productSalesOf(db_, reportScope(db_, session, args.scope), args.period);
}

std::map<std::string, double> ReportService::dailyVelocity(const Session& session,
                                                           std::int64_t days, ReportScope scope) {
  checkDayThreshold(days);
  const ScopeFilter filter = reportScope(db_, session, scope);
  // A rolling window: it starts exactly days times 24 hours before now, not at a midnight.
  return velocityOf(db_, filter, clock_() - days * kDayMs, days);
}

std::map<std::string, ProductStock> ReportService::stockByProduct(const Session& session,
                                                                  ReportScope scope) {
  return stockOf(db_, reportScope(db_, session, scope));
}

// Folds both periods' product sales into one map of category roots, so a root that sold in just
// one of the periods still gets a row, with zeros for the other.
std::vector<CategoryFigures> ReportService::categories(const Session& session,
                                                       const ComparisonArgs& args) {
  assertCan(session, Permission::ReportView);
  checkPeriod(args.period);
  checkPeriod(args.comparison);
  const ScopeFilter scope = reportScope(db_, session, args.scope);
  const CategoryTree tree = CategoryTree::read(db_, session.organizationId);

  // Costs stay in thousandths here and meet the net amounts, which are in minor units, only when
  // the output row is built. Rounding per product would let small errors pile up.
  struct Sums {
    CategoryRoot root;
    Money revenue = 0, net = 0, prevRevenue = 0, prevNet = 0;
    std::int64_t cost = 0, prevCost = 0;
    Qty units = 0;
  };
  // Keyed by the root's id; goods without a category under the empty key.
  std::map<std::string, Sums> roots;
  const auto sumsOf = [&](const ProductSales& p) -> Sums& {
    CategoryRoot root = tree.rootOf(p.categoryId);
    // The key is taken from the root before the next line moves it away.
    Sums& sums = roots[root.id.value_or("")];
    sums.root = std::move(root);
    return sums;
  };
  for (const ProductSales& p : productSalesOf(db_, scope, args.period)) {
    Sums& s = sumsOf(p);
    s.revenue += p.revenue;
    s.net += p.net;
    s.cost += p.cost;
    s.units += p.units;
  }
  for (const ProductSales& p : productSalesOf(db_, scope, args.comparison)) {
    Sums& s = sumsOf(p);
    s.prevRevenue += p.revenue;
    s.prevNet += p.net;
    s.prevCost += p.cost;
  }
  // Shares need the total of all roots, so it is complete before the first row is built.
  Money totalRevenue = 0;
  for (const auto& [id, s] : roots) totalRevenue += s.revenue;

  std::vector<CategoryFigures> out;
  for (auto& [id, s] : roots) {
    CategoryFigures c;
    c.categoryId = s.root.id;
    c.name = s.root.name;
    c.revenue = s.revenue;
    c.grossProfit = amountLessThousandths(s.net, s.cost);
    c.units = s.units;
    c.prevRevenue = s.prevRevenue;
    c.prevGrossProfit = amountLessThousandths(s.prevNet, s.prevCost);
    c.change = s.revenue - s.prevRevenue;
    c.changePct = pctChange(static_cast<double>(s.revenue), static_cast<double>(s.prevRevenue));
    c.share = ratio(static_cast<double>(s.revenue), static_cast<double>(totalRevenue));
    c.margin = marginOf(c.grossProfit, s.net);
    c.prevMargin = marginOf(c.prevGrossProfit, s.prevNet);
    out.push_back(std::move(c));
  }
  // Equal revenues keep the map's order, that of the root ids, so the result is repeatable.
  std::stable_sort(out.begin(), out.end(), [](const CategoryFigures& a, const CategoryFigures& b) {
    return a.revenue > b.revenue;
  });
  return out;
}

std::vector<ProductFigures> ReportService::products(const Session& session,
                                                    const ProductReportArgs& args) {
  assertCan(session, Permission::ReportView);
  checkPeriod(args.period);
  checkPeriod(args.comparison);
  const ProductReportOptions& o = args.options;
  // Checked before anything is read, since sortKey does not reject unknown names.
  if (!knownSort(o.sort)) {
    throw DomainError(ErrorCode::Validation, "Unknown sort", {{"sort", o.sort}});
  }
  // A limit of at least 1 also makes the cast to size_t at the end exact.
  if (o.limit < 1 || o.limit > kMaxProductRows) {
    throw DomainError(ErrorCode::Validation, "Limit must be between 1 and 100000",
                      {{"limit", o.limit}});
  }
  const ScopeFilter scope = reportScope(db_, session, o.scope);
  const std::int64_t now = clock_();
  const CategoryTree tree = CategoryTree::read(db_, session.organizationId);
  const std::vector<ProductSales> current = productSalesOf(db_, scope, args.period);
  // Keyed by product so each current row can look up its earlier figures, and so the decline
  // ranking can walk the products that stopped selling.
  const std::map<std::string, ProductSales> previous =
      byId(productSalesOf(db_, scope, args.comparison));
  const std::map<std::string, double> velocity =
      velocityOf(db_, scope, now - kVelocityDays * kDayMs, kVelocityDays);
  const std::map<std::string, ProductStock> stock = stockOf(db_, scope);

  // Compares the product's root with the requested category, not the category it sits in directly.
  // Without a requested category everything passes, uncategorised goods included.
  const auto underCategory = [&](const std::optional<std::string>& categoryId) {
    return !o.categoryId || tree.rootOf(categoryId).id == o.categoryId;
  };
  const auto stockOfProduct = [&](const std::string& id) {
    const auto at = stock.find(id);
    return at == stock.end() ? Qty{0} : at->second.quantity;
  };

  std::vector<ProductFigures> out;
  std::set<std::string> sold;
  for (const ProductSales& p : current) {
    // Recorded ahead of the category filter, so the decline pass below skips each product that the
    // current rows have already dealt with.
    sold.insert(p.productId);
    if (!underCategory(p.categoryId)) continue;
    ProductFigures f;
    f.productId = p.productId;
    f.name = p.name;
    f.categoryName = tree.rootOf(p.categoryId).name;
    f.revenue = p.revenue;
    f.units = p.units;
    f.grossProfit = amountLessThousandths(p.net, p.cost);
    f.margin = marginOf(f.grossProfit, p.net);
    // A product missing from the comparison period keeps the previous figures' defaults.
    if (const auto before = previous.find(p.productId); before != previous.end()) {
      f.prevRevenue = before->second.revenue;
      f.prevUnits = before->second.units;
    }
    f.stock = stockOfProduct(p.productId);
    // Cover stays empty when nothing sold in the last 30 days. Stock and velocity are both in
    // thousandths, so the unit cancels: 12000 in stock at 400 a day is 30 days. Negative stock
    // counts as 0 days.
    if (const auto v = velocity.find(p.productId); v != velocity.end() && v->second > 0) {
      f.daysOfCover = static_cast<double>(std::max<Qty>(f.stock, 0)) / v->second;
    }
    out.push_back(std::move(f));
  }

  // Products sold in the comparison period but not in the current one have no row yet, although
  // they may have fallen furthest. This ranking alone adds them, with the current figures left at
  // their defaults; the other sorts list just what sold in the period.
  if (o.sort == "decline") {
    for (const auto& [id, p] : previous) {
      if (sold.contains(id) || !underCategory(p.categoryId)) continue;
      ProductFigures f;
      f.productId = id;
      f.name = p.name;
      f.categoryName = tree.rootOf(p.categoryId).name;
      f.prevRevenue = p.revenue;
      f.prevUnits = p.units;
      f.stock = stockOfProduct(id);
      out.push_back(std::move(f));
    }
    // Ascending by change, so the largest loss leads: 300 after 1000 is -700 and comes before 500
    // after 400, which is +100.
    std::stable_sort(out.begin(), out.end(), [](const ProductFigures& a, const ProductFigures& b) {
      return a.revenue - a.prevRevenue < b.revenue - b.prevRevenue;
    });
  } else {
    // Descending, with ties left in product id order. A missing margin or cover counts as 0, so a
    // product without a margin ranks above one with a negative margin.
    std::stable_sort(out.begin(), out.end(), [&](const ProductFigures& a, const ProductFigures& b) {
      return sortKey(a, o.sort) > sortKey(b, o.sort);
    });
  }
  // Cut after sorting, so the limit keeps the top of the ranking.
  if (out.size() > static_cast<std::size_t>(o.limit)) out.resize(static_cast<std::size_t>(o.limit));
  return out;
}

// Reads the tracked, active products of the organization in one query and sorts each into the
// stock lists in a single pass. Shares and ordering follow once the totals are known.
InventoryHealth ReportService::inventory(const Session& session, const InventoryOptions& o) {
  assertCan(session, Permission::InventoryView);
  checkDayThreshold(o.deadAfterDays);
  checkDayThreshold(o.overstockDays);
  checkDayThreshold(o.runOutDays);
  const ScopeFilter scope = reportScope(db_, session, o.scope);
  // Read once, so the velocity window and the age of the last sale are measured from the same
  // moment.
  const std::int64_t now = clock_();
  const CategoryTree tree = CategoryTree::read(db_, session.organizationId);
  const std::map<std::string, double> velocity =
      velocityOf(db_, scope, now - kVelocityDays * kDayMs, kVelocityDays);

  // Stock and last sales come from subqueries rather than joins, because joining both tables would
  // multiply their rows and inflate the sums. Products without any stock level also stay in the
  // result, with 0.
  Sql query(
      "SELECT p.id, p.name, p.category_id, p.minimum_stock, p.created_at, COALESCE((SELECT "
      "sum(sl.quantity) FROM stock_levels sl WHERE sl.product_id = p.id AND ");
  query.append(scope.on("sl"))
      .append("), 0) AS quantity, COALESCE((SELECT sum(")
      .append(stockValueSql())
      .append(") FROM stock_levels sl WHERE sl.product_id = p.id AND ")
      .append(scope.on("sl"))
      // Each store's last sale of each product is kept as sales are written.
      .append(
          "), 0) AS value, (SELECT max(ls.last_sale_at) FROM product_last_sales ls WHERE "
          "ls.product_id = p.id AND ")
      .append(scope.on("ls"))
      .append(
          ") AS last_sale_at FROM products p WHERE p.organization_id = ? AND p.active <> 0 AND "
          "p.track_stock <> 0 ORDER BY p.name, p.id");
  // The organization's placeholder is the last in the text, so its value must be added after the
  // scope filters have been appended.
  query.params.push_back(session.organizationId);

  InventoryHealth out;
  std::map<std::string, StockShare> byRoot;
  for (const InventoryProduct& p : db_.records<InventoryProduct>(query.stmt(Method::All))) {
    const Qty q = p.quantity;
    // Rounded per product and then added up, so the total matches the sum of the category values,
    // though it can differ slightly from stockValueOf, which rounds once.
    const Money v = roundThousandths(p.value);
    const auto at = velocity.find(p.id);
    const double V = at == velocity.end() ? 0 : at->second;
    ++out.products;
    out.stockValue += v;
    // Negative quantities are left out of the unit totals, so one oversold product does not hide
    // stock of another.
    out.stockUnits += std::max<Qty>(q, 0);
    // The two counters exclude each other: a product at or below 0 is out of stock and not also
    // below minimum. A minimum of 0 means none is set.
    if (q <= 0) {
      ++out.outOfStock;
    } else if (p.minimumStock > 0 && q <= p.minimumStock) {
      ++out.belowMinimum;
    }
    const CategoryRoot root = tree.rootOf(p.categoryId);
    // Grouped by the root's name, unlike categories(), which groups by id; roots with the same
    // name share one entry.
    StockShare& share = byRoot[root.name];
    share.name = root.name;
    share.value += v;
    share.units += std::max<Qty>(q, 0);

    // A product never sold in the scope is aged from its creation, so newly added goods are not
    // called dead at once.
    const std::int64_t reference = p.lastSaleAt.value_or(p.createdAt);
    // Dead stock is tested first and wins: a product that also has too many days of cover appears
    // in this list alone, so its value is not counted in both. The age must exceed the threshold;
    // exactly reaching it is not enough.
    if (q > 0 && now - reference > o.deadAfterDays * kDayMs) {
      out.deadStock.push_back({p.id, p.name, q, v, p.lastSaleAt, std::nullopt});
      out.deadStockValue += v;
    } else if (q > 0 && V > 0 &&
               static_cast<double>(q) / V > static_cast<double>(o.overstockDays)) {
      out.overstock.push_back({p.id, p.name, q, v, p.lastSaleAt, static_cast<double>(q) / V});
      out.overstockValue += v;
    }
    // Independent of the lists above. The velocity floor leaves out slow sellers and also rules
    // out a division by 0. A quantity of 2000 at 500 a day is 4 days of cover; a product already
    // at or below 0 passes too and is listed with 0 days.
    if (V >= kRunOutVelocity && static_cast<double>(q) / V < static_cast<double>(o.runOutDays)) {
      out.runOutRisk.push_back({p.id, p.name, q, V, static_cast<double>(std::max<Qty>(q, 0)) / V});
    }
  }
  // A second pass, because a share needs the final stock value. The entries are moved out, so
  // byRoot must not be read afterwards.
  for (auto& [name, share] : byRoot) {
    share.share = ratio(static_cast<double>(share.value), static_cast<double>(out.stockValue));
    out.byCategory.push_back(std::move(share));
  }
  const auto byValue = [](const auto& a, const auto& b) { return a.value > b.value; };
  std::stable_sort(out.byCategory.begin(), out.byCategory.end(), byValue);
  std::stable_sort(out.deadStock.begin(), out.deadStock.end(), byValue);
  std::stable_sort(out.overstock.begin(), out.overstock.end(), byValue);
  // Shortest cover first; among equals, such as several products at 0 days, the faster seller
  // comes first.
  std::stable_sort(out.runOutRisk.begin(), out.runOutRisk.end(),
                   [](const RunOutEntry& a, const RunOutEntry& b) {
                     if (a.daysOfCover != b.daysOfCover) return a.daysOfCover < b.daysOfCover;
                     return a.dailyUnits > b.dailyUnits;
                   });
  return out;
}

// Sets returns made in the period against units sold in it. The returned goods may come from
// earlier sales, so a rate can exceed 1: 3000 returned against 2000 sold is 1.5.
std::vector<ReturnRate> ReportService::returnsByCategory(const Session& session,
                                                         const PeriodArgs& args) {
  assertCan(session, Permission::ReportView);
  checkPeriod(args.period);
  const ScopeFilter scope = reportScope(db_, session, args.scope);
  const CategoryTree tree = CategoryTree::read(db_, session.organizationId);
  const std::map<std::string, ProductSales> sold = byId(productSalesOf(db_, scope, args.period));
  Sql query(
      "SELECT rl.product_id, sum(rl.quantity) AS quantity, count(*) AS lines FROM returns r JOIN "
      "return_lines rl ON rl.return_id = r.id WHERE ");
  query.append(scope.on("r"))
      .append(" AND ")
      .append(inPeriod("r.created_at", args.period))
      .append(" GROUP BY rl.product_id");

  std::map<std::string, ReturnRate> byName;
  for (const auto& [id, p] : sold) {
    const std::string name = tree.rootOf(p.categoryId).name;
    ReturnRate& r = byName[name];
    r.name = name;
    r.sold += p.units;
  }
  for (const ReturnedProduct& row : db_.records<ReturnedProduct>(query.stmt(Method::All))) {
    // The category the period's sales give the product; a product not sold in the period
    // has none to give.
    const auto at = sold.find(row.productId);
    const std::string name =
        at == sold.end() ? std::string(kNoCategoryName) : tree.rootOf(at->second.categoryId).name;
    // Creates the entry when no sale did, so returns of goods not sold in the period still show
    // up.
    ReturnRate& r = byName[name];
    r.name = name;
    r.returned += row.quantity;
    r.lines += row.lines;
  }
  std::vector<ReturnRate> out;
  for (auto& [name, r] : byName) {
    // Where nothing was sold the rate is 0 even with returns, so such a group sorts to the end
    // while its returned quantity and lines remain visible.
    r.rate = ratio(static_cast<double>(r.returned), static_cast<double>(r.sold));
    out.push_back(std::move(r));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const ReturnRate& a, const ReturnRate& b) { return a.rate > b.rate; });
  return out;
}

std::vector<SizeGroup> ReportService::sizes(const Session& session, const PeriodArgs& args) {
  assertCan(session, Permission::ReportView);
  checkPeriod(args.period);
  const ScopeFilter scope = reportScope(db_, session, args.scope);
  const CategoryTree tree = CategoryTree::read(db_, session.organizationId);
  // An inner join, unlike in productSalesOf: the size is stored on the product, so a line without
  // a matching product cannot be placed.
  Sql soldQuery(
      "SELECT p.category_id, p.variant_size AS size, sum(l.quantity) AS units, sum(l.total) AS "
      "revenue FROM sales s JOIN sale_lines l ON l.sale_id = s.id JOIN products p ON p.id = "
      "l.product_id AND p.organization_id = s.organization_id WHERE ");
  soldQuery.append(scope.on("s"))
      .append(" AND ")
      .append(inPeriod("s.created_at", args.period))
      .append(
          " AND p.variant_size IS NOT NULL AND p.variant_size <> '' GROUP BY p.category_id, "
          "p.variant_size");
  // Stock is limited to active products while the sales query is not, so a withdrawn product still
  // counts in units sold but not in stock.
  Sql stockQuery(
      "SELECT p.category_id, p.variant_size AS size, sum(max(sl.quantity, 0)) AS stock FROM "
      "stock_levels sl JOIN products p ON p.id = sl.product_id WHERE ");
  stockQuery.append(scope.on("sl"))
      .append(
          " AND p.active <> 0 AND p.variant_size IS NOT NULL AND p.variant_size <> '' GROUP BY "
          "p.category_id, p.variant_size");

  // The map merges rows of the same size from different categories; group.sizes is filled from it
  // at the end.
  struct Group {
    SizeGroup group;
    std::map<std::string, SizeFigures> sizes;
  };
  std::map<std::string, Group> groups;
  // Finds or creates the entry for a size, so sold and stock rows can arrive in any order and a
  // size with just one of them still appears. Categories are lifted with parentOrSelf here, not to
  // the root as in the other reports. The reference stays valid because std::map does not move its
  // elements on insertion.
  const auto figuresOf = [&](const std::optional<std::string>& categoryId,
                             const std::string& size) -> SizeFigures& {
    CategoryRoot at = tree.parentOrSelf(categoryId);
    Group& g = groups[at.id.value_or("")];
    g.group.categoryId = at.id;
    g.group.name = at.name;
    SizeFigures& f = g.sizes[size];
    f.size = size;
    return f;
  };
  for (const SizeSold& row : db_.records<SizeSold>(soldQuery.stmt(Method::All))) {
    SizeFigures& f = figuresOf(row.categoryId, row.size);
    // Added rather than assigned, since several categories can lift to the same group and size.
    f.units += row.units;
    f.revenue += row.revenue;
  }
  for (const SizeStock& row : db_.records<SizeStock>(stockQuery.stmt(Method::All))) {
    figuresOf(row.categoryId, row.size).stock += row.stock;
  }

  std::vector<SizeGroup> out;
  for (auto& [id, g] : groups) {
    // Group totals come first, as the shares below divide by them.
    for (const auto& [size, f] : g.sizes) {
      g.group.units += f.units;
      g.group.stock += f.stock;
    }
    // Stock rows can sum to 0, so a group may exist with nothing sold and nothing on hand; it is
    // dropped.
    if (g.group.units == 0 && g.group.stock == 0) continue;
    for (auto& [size, f] : g.sizes) {
      f.unitShare = ratio(static_cast<double>(f.units), static_cast<double>(g.group.units));
      f.stockShare = ratio(static_cast<double>(f.stock), static_cast<double>(g.group.stock));
      g.group.sizes.push_back(std::move(f));
    }
    // The map leaves sizes in text order, where "10" comes before "9", so compareSizes sets the
    // order shown.
    std::stable_sort(g.group.sizes.begin(), g.group.sizes.end(),
                     [](const SizeFigures& a, const SizeFigures& b) {
                       return compareSizes(a.size, b.size) < 0;
                     });
    out.push_back(std::move(g.group));
  }
  // Best-selling groups first; equal ones stay in the order of their category ids.
  std::stable_sort(out.begin(), out.end(),
                   [](const SizeGroup& a, const SizeGroup& b) { return a.units > b.units; });
  return out;
}

}  // namespace quorvel
