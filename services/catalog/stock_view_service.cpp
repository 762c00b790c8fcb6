#include "services/catalog/stock_view_service.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "core/permissions.hpp"
#include "services/catalog/product_queries.hpp"
#include "services/catalog/stock_buckets.hpp"
#include "store/value_codec.hpp"

namespace quorvel {
namespace {

using CategoryNames = std::map<std::string, std::string>;

// The organization's category names by id: a few dozen rows, read once instead of joined to
// every product.
CategoryNames readCategoryNames(Database& db, const Session& session) {
  CategoryNames names;
  for (const Row& row :
       db.execute(Stmt{"SELECT \"id\", \"name\" FROM \"categories\" WHERE \"organization_id\" = ?",
                       {session.organizationId},
                       Method::All})) {
    names.emplace(valueAt<std::string>(row, 0), valueAt<std::string>(row, 1));
  }
  return names;
}

std::string categoryNameOf(const CategoryNames& names, const std::optional<std::string>& id) {
  if (!id) return "";
  auto it = names.find(*id);
  return it == names.end() ? "" : it->second;
}

// The category filter on p: the products of the categories of that name, or, for
// kNoCategory, those without a category (or with one that no longer exists).
Sql categoryCondition(const std::string& category, const CategoryNames& names) {
  std::vector<Value> ids;
  for (const auto& [id, name] : names) {
    if (category == kNoCategory || name == category) ids.push_back(id);
  }
  std::string list;
  for (std::size_t i = 0; i < ids.size(); ++i) list += i ? ", ?" : "?";
  if (category == kNoCategory) {
    if (ids.empty()) return Sql("p.\"category_id\" IS NULL");
    return Sql("(p.\"category_id\" IS NULL OR p.\"category_id\" NOT IN (" + list + "))", ids);
  }
  if (ids.empty()) return Sql("0");
  return Sql("p.\"category_id\" IN (" + list + ")", ids);
}

// The columns of an order over the figures sf, the row's place in it settled by name and id.
std::vector<std::string> orderColumns(StockViewSort sort) {
  switch (sort) {
    case StockViewSort::Stock:
      return {"sf.\"quantity\"", "sf.\"name\"", "sf.\"product_id\""};
    case StockViewSort::Value:
      return {"sf.\"value\"", "sf.\"name\"", "sf.\"product_id\""};
    case StockViewSort::Cover:
      return {"sf.\"cover_key\"", "sf.\"name\"", "sf.\"product_id\""};
    case StockViewSort::LastSale:
      return {"sf.\"last_sale_key\"", "sf.\"name\"", "sf.\"product_id\""};
    case StockViewSort::Name:
      break;
  }
  return {"sf.\"name\"", "sf.\"product_id\""};
}

// The figures index that gives the order, so a page reads only its rows.
const char* orderIndex(StockViewSort sort) {
  switch (sort) {
    case StockViewSort::Stock:
      return "\"stock_figures_stock_idx\"";
    case StockViewSort::Value:
      return "\"stock_figures_value_idx\"";
    case StockViewSort::Cover:
      return "\"stock_figures_cover_idx\"";
    case StockViewSort::LastSale:
      return "\"stock_figures_last_sale_idx\"";
    case StockViewSort::Name:
      break;
  }
  return "\"stock_figures_name_idx\"";
}

// The status filter on the figures sf at instant now.
Sql statusCondition(StockStatus status, std::int64_t now) {
  const std::int64_t dormantBefore = now - kDormantAfterMs;
  switch (status) {
    case StockStatus::Out:
      return Sql("sf.\"base_status\" = 0");
    case StockStatus::Low:
      return Sql("sf.\"base_status\" = 1");
    case StockStatus::Dormant:
      return Sql(
          "sf.\"base_status\" = 2 AND (sf.\"last_sale_at\" IS NULL OR sf.\"last_sale_at\" < ?)",
          {dormantBefore});
    case StockStatus::Ok:
      break;
  }
  return Sql("sf.\"base_status\" = 2 AND sf.\"last_sale_at\" >= ?", {dormantBefore});
}

// " FROM ... WHERE ..." of the listed figures sf of the store the query keeps. Without words or
// a category the figures alone answer, through the order's index; otherwise the matching
// products p lead and their figures sfollow.
Sql keptFigures(const Session& session, const StockViewQuery& query, const CategoryNames& names,
                std::int64_t now) {
  const auto pieces = searchPieces(query.search);
  Sql out;
  if (pieces.empty() && !query.category) {
    out.append(Sql(std::string(" FROM \"stock_figures\" sf INDEXED BY ") + orderIndex(query.sort) +
                       " WHERE sf.\"store_id\" = ? AND sf.\"listed\" = 1",
                   {session.storeId}));
  } else {
    ProductTextMatch match = matchSearchText(pieces);
    out.append(" FROM " + match.from);
    // CROSS JOIN keeps the products the words or the category select as the outer loop.
    out.append(Sql(
        " CROSS JOIN \"stock_figures\" sf ON sf.\"store_id\" = ? AND sf.\"product_id\" = p.\"id\" "
        "WHERE p.\"organization_id\" = ? AND p.\"active\" = 1 AND p.\"track_stock\" = 1 AND "
        "sf.\"listed\" = 1",
        {session.storeId, session.organizationId}));
    out.append(" AND ").append(match.condition);
    if (query.category) out.append(" AND ").append(categoryCondition(*query.category, names));
  }
  if (query.status) out.append(" AND ").append(statusCondition(*query.status, now));
  return out;
}

// The rows past the named one in the order: its key columns read once, then compared as a
// row value, which the order's index answers as a range. A product not in the view has no
// rows past it.
Sql afterRow(Database& db, const Session& session, const std::vector<std::string>& columns,
             const std::string& productId, bool descending) {
  std::string list;
  for (const auto& column : columns) list += (list.empty() ? "" : ", ") + column;
  auto row = db.first(Stmt{"SELECT " + list +
                               " FROM \"stock_figures\" sf WHERE sf.\"store_id\" = ? AND "
                               "sf.\"product_id\" = ? AND sf.\"listed\" = 1",
                           {session.storeId, productId},
                           Method::Get});
  if (!row) return Sql("0");
  std::string marks;
  for (std::size_t i = 0; i < columns.size(); ++i) marks += i ? ", ?" : "?";
  return Sql("(" + list + (descending ? ") < (" : ") > (") + marks + ")", *row);
}

std::string placeholders(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

// The page's rows in the order of ids, every field filled in.
std::vector<StockViewRow> readRows(Database& db, const Session& session, const CategoryNames& names,
                                   const std::vector<std::string>& ids, std::int64_t now) {
  if (ids.empty()) return {};
  // The page's ids lead: the unary + keeps the organization's indexes out of the planner's
  // choice, and CROSS JOIN keeps each product's own sale lines as the outer loop (it would
  // otherwise walk every sale of the store for each product).
  const std::string sold =
      "FROM \"sale_lines\" sl CROSS JOIN \"sales\" s ON s.\"id\" = sl.\"sale_id\" WHERE "
      "sl.\"product_id\" = p.\"id\" AND s.\"organization_id\" = ? AND s.\"store_id\" = ?";
  Sql sql(
      "SELECT p.\"id\", p.\"name\", p.\"sku\", p.\"barcode\", p.\"category_id\", "
      "p.\"family_id\", p.\"unit\", p.\"minimum_stock\", p.\"purchase_price\", "
      "p.\"selling_price\", coalesce(l.\"quantity\", 0), coalesce(l.\"average_cost\", 0), "
      "(SELECT max(s.\"created_at\") " +
          sold + "), (SELECT coalesce(sum(sl.\"quantity\"), 0) " + sold +
          " AND s.\"created_at\" >= ?) FROM \"products\" p LEFT JOIN \"stock_levels\" l ON "
          "l.\"store_id\" = ? AND l.\"product_id\" = p.\"id\" WHERE +p.\"organization_id\" = ? AND "
          "p.\"id\" IN (" +
          placeholders(ids.size()) + ")",
      {session.organizationId, session.storeId, session.organizationId, session.storeId,
       now - kSalesWindowMs, session.storeId, session.organizationId});
  for (const auto& id : ids) sql.params.push_back(id);

  std::map<std::string, StockViewRow> byId;
  for (const Row& row : db.execute(sql.stmt(Method::All))) {
    StockViewRow r;
    r.productId = valueAt<std::string>(row, 0);
    r.name = valueAt<std::string>(row, 1);
    r.sku = valueAt<std::string>(row, 2);
    r.barcode = valueAt<std::optional<std::string>>(row, 3);
    r.categoryId = valueAt<std::optional<std::string>>(row, 4);
    r.categoryName = categoryNameOf(names, r.categoryId);
    r.familyId = valueAt<std::optional<std::string>>(row, 5);
    r.unit = valueAt<std::string>(row, 6);
    r.minimumStock = valueAt<std::int64_t>(row, 7);
    r.sellingPrice = valueAt<std::int64_t>(row, 9);
    r.stock = valueAt<std::int64_t>(row, 10);
    r.lastSaleAt = valueAt<std::optional<std::int64_t>>(row, 12);
    StockFacts facts;
    facts.stock = r.stock;
    facts.averageCost = valueAt<std::int64_t>(row, 11);
    facts.purchasePrice = valueAt<std::int64_t>(row, 8);
    facts.sellingPrice = r.sellingPrice;
    facts.minimumStock = r.minimumStock;
    facts.lastSaleAt = r.lastSaleAt;
    facts.soldLast30Days = valueAt<std::int64_t>(row, 13);
    r.position = stockPosition(facts, now);
    byId.emplace(r.productId, std::move(r));
  }

  // Every store's level of these products, through the (store, product) key.
  Sql levels(
      "SELECT \"product_id\", \"store_id\", \"quantity\" FROM \"stock_levels\" WHERE "
      "\"store_id\" IN (SELECT \"id\" FROM \"stores\" WHERE \"organization_id\" = ?) AND "
      "\"organization_id\" = ? AND \"product_id\" IN (" +
          placeholders(ids.size()) + ")",
      {session.organizationId, session.organizationId});
  for (const auto& id : ids) levels.params.push_back(id);
  for (const Row& row : db.execute(levels.stmt(Method::All))) {
    auto it = byId.find(valueAt<std::string>(row, 0));
    if (it != byId.end())
      it->second.byStore[valueAt<std::string>(row, 1)] = valueAt<std::int64_t>(row, 2);
  }

  std::vector<StockViewRow> rows;
  for (const auto& id : ids) {
    auto it = byId.find(id);
    if (it != byId.end()) rows.push_back(std::move(it->second));
  }
  return rows;
}

std::vector<StockViewStore> readStores(Database& db, const Session& session) {
  std::vector<StockViewStore> stores;
  for (const Row& row : db.execute(Stmt{
           "SELECT \"id\", \"code\", \"name\" FROM \"stores\" WHERE \"organization_id\" = ? AND "
           "\"active\" = 1 ORDER BY \"code\"",
           {session.organizationId},
           Method::All})) {
    StockViewStore store{valueAt<std::string>(row, 0), valueAt<std::string>(row, 1),
                         valueAt<std::string>(row, 2)};
    store.current = store.id == session.storeId;
    stores.push_back(std::move(store));
  }
  return stores;
}

}  // namespace

const char* stockViewSortName(StockViewSort sort) {
  return enumName(sort).data();
}

std::optional<StockViewSort> stockViewSortFromName(std::string_view name) {
  return enumFromName<StockViewSort>(name);
}

StockViewService::StockViewService(Database& db, Clock clock)
    : db_(db), clock_(orSystemClock(std::move(clock))) {}

StockViewPage StockViewService::overview(const Session& session, const StockViewQuery& query) {
  assertCan(session, "inventory.view");
  if (query.limit < 1 || query.limit > kMaxListLimit || query.offset < 0) {
    throw std::invalid_argument("stock view pages hold 1 to " + std::to_string(kMaxListLimit) +
                                " rows from an offset of 0 or more");
  }
  const std::int64_t now = clock_();
  StockViewPage page;
  page.stores = readStores(db_, session);
  const CategoryNames names = readCategoryNames(db_, session);
  keepSalesWindowCurrent(db_, session, now);

  const Sql kept = keptFigures(session, query, names, now);
  if (searchPieces(query.search).empty() && !query.category) {
    page.total = countStockItems(db_, session.storeId, query.status, now);
  } else {
    Sql count("SELECT count(*)");
    count.append(kept);
    page.total = valueAt<std::int64_t>(db_.execute(count.stmt(Method::Get)).at(0), 0);
  }
  // Only the page's rows are read, in the order's index: after the row the screen names, or
  // from whichever end is nearer, so the last page costs what the first does. Descending is
  // the ascending order reversed.
  const std::vector<std::string> columns = orderColumns(query.sort);
  const std::int64_t end = std::min(page.total, query.offset + query.limit);
  const bool fromTheEnd =
      !query.after && query.offset < page.total && query.offset > page.total - end;
  const bool descending = query.descending != fromTheEnd;
  std::string order;
  for (const auto& column : columns) {
    order += (order.empty() ? " ORDER BY " : ", ") + column + (descending ? " DESC" : "");
  }
  Sql sql("SELECT sf.\"product_id\"");
  sql.append(kept);
  if (query.after)
    sql.append(" AND ").append(afterRow(db_, session, columns, *query.after, descending));
  sql.append(order);
  if (fromTheEnd) {
    sql.append(Sql(" LIMIT ? OFFSET ?", {end - query.offset, page.total - end}));
  } else {
    sql.append(Sql(" LIMIT ? OFFSET ?", {query.limit, query.offset}));
  }
  std::vector<std::string> ids;
  for (const Row& row : db_.execute(sql.stmt(Method::All))) {
    ids.push_back(valueAt<std::string>(row, 0));
  }
  if (fromTheEnd) std::reverse(ids.begin(), ids.end());
  page.rows = readRows(db_, session, names, ids, now);
  return page;
}

StockSummary StockViewService::summary(const Session& session) {
  assertCan(session, "inventory.view");
  const std::int64_t now = clock_();
  StockSummary summary;
  std::map<std::string, CategoryStock> categories;
  const CategoryNames names = readCategoryNames(db_, session);
  // The maintained totals, one bucket per category, status and day of last sale; sums pinned
  // to the largest safe amount: a store-wide figure answers whatever one product holds.
  StockTotals& t = summary.totals;
  bool boundary = false;
  for (const StockBucket& b : readStockBuckets(db_, session.storeId, now)) {
    t.items += b.items;
    t.units = addSaturated(t.units, b.units);
    t.value = addSaturated(t.value, b.value);
    t.retailValue = addSaturated(t.retailValue, b.retailValue);
    if (b.status == StockStatus::Out) t.out += b.items;
    if (b.status == StockStatus::Low) t.low += b.items;
    if (b.status == StockStatus::Dormant) {
      t.dormant += b.items;
      t.dormantValue = addSaturated(t.dormantValue, b.value);
    }
    if (!b.status) boundary = true;
    const std::string category = categoryNameOf(
        names, b.categoryKey.empty() ? std::nullopt : std::optional<std::string>(b.categoryKey));
    const std::string name = category.empty() ? kNoCategory : category;
    CategoryStock& c = categories[name];
    c.name = name;
    c.value = addSaturated(c.value, b.value);
    c.units = addSaturated(c.units, b.units);
    c.items += b.items;
  }
  if (boundary) {
    const StockBoundaryDay day = readStockBoundaryDay(db_, session.storeId, now);
    t.dormant += day.dormant;
    t.dormantValue = addSaturated(t.dormantValue, day.dormantValue);
  }
  for (auto& [name, category] : categories) summary.byCategory.push_back(std::move(category));
  std::stable_sort(
      summary.byCategory.begin(), summary.byCategory.end(),
      [](const CategoryStock& a, const CategoryStock& b) { return a.value > b.value; });
  return summary;
}

std::vector<StockFigureDrift> StockViewService::verifyFigures(const Session& session) {
  assertCan(session, "inventory.view");
  return verifyStockFigures(db_, session);
}

}  // namespace quorvel
