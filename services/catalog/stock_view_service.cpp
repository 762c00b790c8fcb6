#include "services/catalog/stock_view_service.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "core/permissions.hpp"
#include "services/catalog/product_queries.hpp"
#include "store/keyset.hpp"
#include "store/list_cursor.hpp"

namespace quorvel {
namespace {

// What the facts query reads of each product it keeps.
struct FactsRow {
  static constexpr std::string_view kName = "StockFactsRow";
  std::string productId;
  std::string name;
  std::optional<std::string> categoryId;
  Qty minimumStock = 0;
  Money purchasePrice = 0;
  Money sellingPrice = 0;
  Qty stock = 0;
  Money averageCost = 0;
  std::optional<std::int64_t> lastSaleAt;
  Qty soldInWindow = 0;  // in the selling window before now
  static constexpr auto fields() {
    using R = FactsRow;
    return std::tuple{field("productId", &R::productId),
                      field("name", &R::name),
                      field("categoryId", &R::categoryId),
                      field("minimumStock", &R::minimumStock),
                      field("purchasePrice", &R::purchasePrice),
                      field("sellingPrice", &R::sellingPrice),
                      field("stock", &R::stock),
                      field("averageCost", &R::averageCost),
                      field("lastSaleAt", &R::lastSaleAt),
                      field("soldInWindow", &R::soldInWindow)};
  }
};

// What the page query reads of each of its products: the facts and what the page shows more.
struct PageRow {
  static constexpr std::string_view kName = "StockPageRow";
  FactsRow facts;
  std::string sku;
  std::optional<std::string> barcode;
  std::optional<std::string> familyId;
  std::string unit;
  static constexpr auto fields() {
    using R = PageRow;
    return std::tuple{spread(&R::facts), field("sku", &R::sku), field("barcode", &R::barcode),
                      field("familyId", &R::familyId), field("unit", &R::unit)};
  }
};

StockFacts stockFactsOf(const FactsRow& row) {
  StockFacts facts;
  facts.stock = row.stock;
  facts.averageCost = row.averageCost;
  facts.purchasePrice = row.purchasePrice;
  facts.sellingPrice = row.sellingPrice;
  facts.minimumStock = row.minimumStock;
  facts.lastSaleAt = row.lastSaleAt;
  facts.soldLast30Days = row.soldInWindow;
  return facts;
}

struct CategoryName {
  static constexpr std::string_view kName = "CategoryName";
  std::string id;
  std::string name;
  static constexpr auto fields() {
    return std::tuple{field("id", &CategoryName::id), field("name", &CategoryName::name)};
  }
};

// One store's level of a product.
struct StoreLevel {
  static constexpr std::string_view kName = "StoreLevel";
  std::string productId;
  std::string storeId;
  Qty quantity = 0;
  static constexpr auto fields() {
    return std::tuple{field("productId", &StoreLevel::productId),
                      field("storeId", &StoreLevel::storeId),
                      field("quantity", &StoreLevel::quantity)};
  }
};

struct ProductRowid {
  static constexpr std::string_view kName = "ProductRowid";
  std::int64_t rowid = 0;
  std::string id;
  static constexpr auto fields() {
    return std::tuple{field("rowid", &ProductRowid::rowid), field("id", &ProductRowid::id)};
  }
};

// What the position of a product is computed from, read for every product a query keeps.
struct ProductFacts {
  std::string productId;
  std::string name;
  std::optional<std::string> categoryId;
  StockFacts facts;
  // Computed from facts for the time of the call, so it goes stale as soon as either changes.
  StockPosition position;
};

using CategoryNames = std::map<std::string, std::string>;

// The organization's category names by id: a few dozen rows, read once instead of joined to
// every product.
CategoryNames readCategoryNames(Database& db, const Session& session) {
  CategoryNames names;
  for (CategoryName& c : db.records<CategoryName>(
           Stmt{"SELECT \"id\", \"name\" FROM \"categories\" WHERE \"organization_id\" = ?",
                {session.organizationId},
                Method::All})) {
    names.emplace(std::move(c.id), std::move(c.name));
  }
  return names;
}

std::string categoryNameOf(const CategoryNames& names, const std::optional<std::string>& id) {
  // No category and a category that no longer exists both give the empty name, which summary()
  // then groups under kNoCategory.
  if (!id) return "";
  auto it = names.find(*id);
  return it == names.end() ? "" : it->second;
}

// Each product's latest sale in the store and the quantity sold since the window began.
Sql salesByProduct(const Session& session, std::int64_t windowStart) {
  // The window test sits inside the sum and not in WHERE, so a product last sold before the window
  // keeps its last_sale_at with a sold of 0. A sale exactly at windowStart counts. The start is
  // bound first because its placeholder comes first in the text.
  return Sql(
      "SELECT sl.\"product_id\" AS product_id, max(s.\"created_at\") AS last_sale_at, "
      "sum(CASE WHEN s.\"created_at\" >= ? THEN sl.\"quantity\" ELSE 0 END) AS sold "
      "FROM \"sales\" s JOIN \"sale_lines\" sl ON sl.\"sale_id\" = s.\"id\" "
      "WHERE s.\"organization_id\" = ? AND s.\"store_id\" = ? GROUP BY sl.\"product_id\"",
      {windowStart, session.organizationId, session.storeId});
}

// The category filter on p: the products of the categories of that name, or, for
// kNoCategory, those without a category (or with one that no longer exists).
Sql categoryCondition(const std::string& category, const CategoryNames& names) {
  // For kNoCategory this gathers every known id, to be excluded below; for a name it gathers each
  // category bearing it, since two ids may share one name.
  std::vector<Value> ids;
  for (const auto& [id, name] : names) {
    if (category == kNoCategory || name == category) ids.push_back(id);
  }
  const std::string list = placeholderList(ids.size());
  if (category == kNoCategory) {
    if (ids.empty()) return Sql("p.\"category_id\" IS NULL");
    // In SQL, NULL NOT IN (...) is NULL and not true, so products without a category need the IS
    // NULL arm to be kept.
    return Sql("(p.\"category_id\" IS NULL OR p.\"category_id\" NOT IN (" + list + "))", ids);
  }
  // A name no category bears must match nothing; leaving the condition out would return the whole
  // store.
  if (ids.empty()) return Sql("0");
  return Sql("p.\"category_id\" IN (" + list + ")", ids);
}

// " FROM ... WHERE ..." of the active managed products the query keeps (p); with facts, l its
// level in the store and st its sales there.
Sql keptProducts(const Session& session, const StockViewFilter& filter, const CategoryNames& names,
                 bool withFacts, std::int64_t windowStart) {
  const auto pieces = searchPieces(filter.search);
  ProductTextMatch match = matchSearchText(pieces);
  // Without facts the literal active and track_stock tests let the planner walk the partial
  // name index. With facts and nothing to narrow the products, every one is read anyway, and
  // reading the table in its own order beats fetching each row through an index.
  const bool wholeStore = withFacts && pieces.empty() && !filter.category;
  Sql out(" FROM " + (wholeStore ? std::string("\"products\" p NOT INDEXED") : match.from));
  if (withFacts) {
    out.append(
        Sql(" LEFT JOIN \"stock_levels\" l ON l.\"store_id\" = ? AND l.\"product_id\" = p.\"id\"",
            {session.storeId}));
    out.append(" LEFT JOIN (").append(salesByProduct(session, windowStart));
    out.append(") st ON st.product_id = p.\"id\"");
  }
  out.append(Sql(" WHERE p.\"organization_id\" = ? AND p.\"active\" = 1 AND p.\"track_stock\" = 1",
                 {session.organizationId}));
  out.append(" AND ").append(match.condition);
  if (filter.category) out.append(" AND ").append(categoryCondition(*filter.category, names));
  return out;
}

std::vector<ProductFacts> readFacts(Database& db, const Session& session,
                                    const StockViewFilter& filter, const CategoryNames& names,
                                    std::int64_t now) {
  Sql sql(
      "SELECT p.\"id\" AS product_id, p.\"name\", p.\"category_id\", p.\"minimum_stock\", "
      "p.\"purchase_price\", p.\"selling_price\", coalesce(l.\"quantity\", 0) AS stock, "
      "coalesce(l.\"average_cost\", 0) AS average_cost, st.last_sale_at, "
      "coalesce(st.sold, 0) AS sold_in_window");
  sql.append(keptProducts(session, filter, names, true, now - kSalesWindowMs));
  const Rows rows = db.execute(sql.stmt(Method::All));
  const RecordReader<FactsRow> reader(rows);
  std::vector<ProductFacts> out;
  out.reserve(rows.size());
  for (const Row& row : rows) {
    FactsRow read = reader.read(row);
    ProductFacts f;
    f.facts = stockFactsOf(read);
    f.productId = std::move(read.productId);
    f.name = std::move(read.name);
    f.categoryId = std::move(read.categoryId);
    f.position = stockPosition(f.facts, now);
    out.push_back(std::move(f));
  }
  // Name order (byte order, then id), the order the name index gives the other path.
  std::sort(out.begin(), out.end(), [](const ProductFacts& a, const ProductFacts& b) {
    return std::tie(a.name, a.productId) < std::tie(b.name, b.productId);
  });
  return out;
}

// The sort key of a row: cover without sales sorts as the largest, a missing sale as 0.
double sortKey(const ProductFacts& f, StockViewSort sort) {
  switch (sort) {
    case StockViewSort::Stock:
      return static_cast<double>(f.facts.stock);
    case StockViewSort::Value:
      return static_cast<double>(f.position.value);
    case StockViewSort::Cover:
      // Two infinite keys compare as equal, so products without sales stay in name order among
      // themselves: last when ascending, first when descending.
      return f.position.daysOfCover.value_or(std::numeric_limits<double>::infinity());
    case StockViewSort::LastSale:
      return static_cast<double>(f.facts.lastSaleAt.value_or(0));
    case StockViewSort::Name:
      break;
  }
  // Name has no numeric key; overview() handles that order before it sorts by key.
  throw std::invalid_argument("the name order is the order the rows are read in");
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
      "SELECT p.\"id\" AS product_id, p.\"name\", p.\"sku\", p.\"barcode\", "
      "p.\"category_id\", p.\"family_id\", p.\"unit\", p.\"minimum_stock\", "
      "p.\"purchase_price\", p.\"selling_price\", coalesce(l.\"quantity\", 0) AS stock, "
      "coalesce(l.\"average_cost\", 0) AS average_cost, (SELECT max(s.\"created_at\") " +
          sold + ") AS last_sale_at, (SELECT coalesce(sum(sl.\"quantity\"), 0) " + sold +
          " AND s.\"created_at\" >= ?) AS sold_in_window FROM \"products\" p LEFT JOIN "
          "\"stock_levels\" l ON "
          "l.\"store_id\" = ? AND l.\"product_id\" = p.\"id\" WHERE +p.\"organization_id\" = ? AND "
          "p.\"id\" IN (" +
          placeholderList(ids.size()) + ")",
      {session.organizationId, session.storeId, session.organizationId, session.storeId,
       now - kSalesWindowMs, session.storeId, session.organizationId});
  for (const auto& id : ids) sql.params.push_back(id);

  std::map<std::string, StockViewRow> byId;
  for (PageRow& read : db.records<PageRow>(sql.stmt(Method::All))) {
    StockViewRow r;
    r.position = stockPosition(stockFactsOf(read.facts), now);
    r.productId = std::move(read.facts.productId);
    r.name = std::move(read.facts.name);
    r.sku = std::move(read.sku);
    r.barcode = std::move(read.barcode);
    r.categoryId = std::move(read.facts.categoryId);
    r.categoryName = categoryNameOf(names, r.categoryId);
    r.familyId = std::move(read.familyId);
    r.unit = std::move(read.unit);
    r.minimumStock = read.facts.minimumStock;
    r.sellingPrice = read.facts.sellingPrice;
    r.stock = read.facts.stock;
    r.lastSaleAt = read.facts.lastSaleAt;
    byId.emplace(r.productId, std::move(r));
  }

  // Every store's level of these products, through the (store, product) key.
  Sql levels(
      "SELECT \"product_id\", \"store_id\", \"quantity\" FROM \"stock_levels\" WHERE "
      "\"store_id\" IN (SELECT \"id\" FROM \"stores\" WHERE \"organization_id\" = ?) AND "
      "\"organization_id\" = ? AND \"product_id\" IN (" +
          placeholderList(ids.size()) + ")",
      {session.organizationId, session.organizationId});
  for (const auto& id : ids) levels.params.push_back(id);
  for (StoreLevel& level : db.records<StoreLevel>(levels.stmt(Method::All))) {
    auto it = byId.find(level.productId);
    if (it != byId.end()) it->second.byStore[std::move(level.storeId)] = level.quantity;
  }

  std::vector<StockViewRow> rows;
  for (const auto& id : ids) {
    auto it = byId.find(id);
    if (it != byId.end()) rows.push_back(std::move(it->second));
  }
  return rows;
}

std::vector<StockViewStore> readStores(Database& db, const Session& session) {
  return db.records<StockViewStore>(
      Stmt{"SELECT \"id\", \"code\", \"name\", \"id\" = ? AS \"current\" FROM \"stores\" WHERE "
           "\"organization_id\" = ? AND \"active\" = 1 ORDER BY \"code\"",
           {session.storeId, session.organizationId},
           Method::All});
}

// The category filter as the figures apply it: the same products categoryCondition keeps.
std::function<bool(const std::optional<std::string>&)> keepCategory(
    const std::optional<std::string>& category, const CategoryNames& names) {
  // An empty function stands for no category filter, the same value summary() passes.
  if (!category) return {};
  // The filter holds names by reference, so the map must outlive it; overview() owns the map for
  // the whole call. The wanted name is copied.
  return [&names, wanted = *category](const std::optional<std::string>& id) {
    // A missing id and an id with no category behind it both end at names.end(), which makes them
    // one case in the two tests below.
    const auto it = id ? names.find(*id) : names.end();
    if (wanted == kNoCategory) return it == names.end();
    return it != names.end() && it->second == wanted;
  };
}

FigureOrder figureOrder(StockViewSort sort) {
  switch (sort) {
    case StockViewSort::Stock:
      return FigureOrder::Stock;
    case StockViewSort::Value:
      return FigureOrder::Value;
    case StockViewSort::Cover:
      return FigureOrder::Cover;
    case StockViewSort::LastSale:
      return FigureOrder::LastSale;
    case StockViewSort::Name:
      break;
  }
  return FigureOrder::Name;
}

// The product ids of row ids, in their order.
std::vector<std::string> idsOfRowids(Database& db, const std::vector<std::int64_t>& rowids) {
  if (rowids.empty()) return {};
  Stmt stmt{"SELECT rowid, \"id\" FROM \"products\" WHERE rowid IN (" +
                placeholderList(rowids.size()) + ")",
            {},
            Method::All};
  for (std::int64_t rowid : rowids) stmt.params.emplace_back(rowid);
  std::map<std::int64_t, std::string> byRowid;
  for (ProductRowid& p : db.records<ProductRowid>(stmt)) byRowid.emplace(p.rowid, std::move(p.id));
  std::vector<std::string> ids;
  for (std::int64_t rowid : rowids) {
    if (auto it = byRowid.find(rowid); it != byRowid.end()) ids.push_back(it->second);
  }
  return ids;
}

// The page off the figures held in memory; nothing while they are not ready, or for words to
// search, which the tables' search text answers.
std::optional<FigurePage> pageFromFigures(StockFigureIndex* figures, const Session& session,
                                          const StockViewQuery& query,
                                          const std::optional<FigurePosition>& after,
                                          std::int64_t fetch, const CategoryNames& names,
                                          std::int64_t now) {
  if (!figures || !query.filter.search.empty() || !figures->ready()) {
    if (figures) figures->buildInBackground();
    return std::nullopt;
  }
  FigurePageQuery q{.order = figureOrder(query.sort.by),
                    .descending = query.sort.descending,
                    .status = query.filter.status,
                    .after = after,
                    .limit = fetch};
  return figures->page(FigureFilter{session.organizationId, session.storeId, now,
                                    keepCategory(query.filter.category, names)},
                       q);
}

// A cursor names its order, direction included: one of another order is refused.
std::string orderName(const SortOrder<StockViewSort>& sort) {
  return std::string(enumName(sort.by)) + (sort.descending ? " desc" : " asc");
}

// The keys of a cursor: by name, the name and the product id; by a figure, the figure first
// (a cover without sales is null, as the largest).
std::vector<KeyKind> cursorKinds(StockViewSort by) {
  switch (by) {
    case StockViewSort::Name:
      return {KeyKind::Text, KeyKind::Text};
    case StockViewSort::Cover:
      return {KeyKind::RealOrNull, KeyKind::Text, KeyKind::Text};
    case StockViewSort::Stock:
    case StockViewSort::Value:
    case StockViewSort::LastSale:
      break;
  }
  return {KeyKind::Integer, KeyKind::Text, KeyKind::Text};
}

FigurePosition positionOfCursor(const std::string& cursor, const SortOrder<StockViewSort>& sort) {
  const std::vector<KeyKind> kinds = cursorKinds(sort.by);
  std::vector<Value> keys = decodeCursor(orderName(sort), kinds, cursor);
  FigurePosition at;
  const std::size_t name = keys.size() - 2;
  at.name = std::get<std::string>(keys[name]);
  at.productId = std::get<std::string>(keys[name + 1]);
  if (sort.by != StockViewSort::Name) {
    if (const auto* n = std::get_if<std::int64_t>(&keys[0])) {
      at.key = static_cast<double>(*n);
    } else if (const auto* r = std::get_if<double>(&keys[0])) {
      at.key = *r;
    } else {
      at.key = std::numeric_limits<double>::infinity();
    }
  }
  return at;
}

// True when the product comes after the place in the order.
bool comesAfter(const ProductFacts& f, const FigurePosition& at,
                const SortOrder<StockViewSort>& sort) {
  const auto nameAndId = std::tie(f.name, f.productId);
  const auto place = std::tie(at.name, at.productId);
  if (sort.by == StockViewSort::Name)
    return sort.descending ? nameAndId < place : nameAndId > place;
  const double key = sortKey(f, sort.by);
  if (key != at.key) return sort.descending ? key < at.key : key > at.key;
  return nameAndId > place;
}

}  // namespace

const char* stockViewSortName(StockViewSort sort) {
  // Returning data() drops the length, so the name has to be NUL-terminated and to outlive the
  // call.
  return enumName(sort).data();
}

std::optional<StockViewSort> stockViewSortFromName(std::string_view name) {
  return enumFromName<StockViewSort>(name);
}

StockViewService::StockViewService(Database& db, Clock clock, bool keepFigures)
    : db_(db), clock_(orSystemClock(std::move(clock))) {
  if (keepFigures) {
    figures_ = std::make_unique<StockFigureIndex>(db_);
    // An index that is not usable is dropped, leaving figures_ null as when keepFigures is false.
    // Both overview() and summary() then read the tables on every call.
    if (!figures_->usable()) figures_.reset();
  }
}

std::string stockViewCursor(const StockViewRow& row, const SortOrder<StockViewSort>& sort) {
  std::vector<Value> keys;
  switch (sort.by) {
    case StockViewSort::Name:
      break;
    case StockViewSort::Stock:
      keys.emplace_back(row.stock);
      break;
    case StockViewSort::Value:
      keys.emplace_back(row.position.value);
      break;
    case StockViewSort::Cover:
      keys.push_back(row.position.daysOfCover ? Value(*row.position.daysOfCover) : Value());
      break;
    case StockViewSort::LastSale:
      keys.emplace_back(row.lastSaleAt.value_or(0));
      break;
  }
  keys.emplace_back(row.name);
  keys.emplace_back(row.productId);
  return encodeCursor(orderName(sort), keys);
}

StockViewPage StockViewService::overview(const Session& session, const StockViewQuery& query) {
  assertCan(session, Permission::InventoryView);
  const std::int64_t limit = pageLimit(query.limit);
  const StockViewFilter& filter = query.filter;
  const SortOrder<StockViewSort>& sort = query.sort;
  std::optional<FigurePosition> after;
  if (query.after) after = positionOfCursor(*query.after, sort);
  const std::int64_t now = clock_();
  StockViewPage page;
  page.stores = readStores(db_, session);

  const CategoryNames names = readCategoryNames(db_, session);
  // The page's ids and one more when another page follows.
  std::vector<std::string> ids;
  if (auto fromFigures =
          pageFromFigures(figures_.get(), session, query, after, limit + 1, names, now)) {
    page.total = fromFigures->total;
    ids = idsOfRowids(db_, fromFigures->rowids);
  } else if (sort.by == StockViewSort::Name && !filter.status) {
    // The name order reads only the page's rows off the name index, from the cursor on: the
    // last page costs what the first does.
    Sql count("SELECT count(*)");
    count.append(keptProducts(session, filter, names, false, 0));
    page.total = db_.scalar<std::int64_t>(count.stmt(Method::Get)).value();
    const Order direction = sort.descending ? Order::Desc : Order::Asc;
    const std::vector<SqlKey> keys = {{Sql("p.\"name\""), direction}, {Sql("p.\"id\""), direction}};
    Sql sql("SELECT p.\"id\"");
    sql.append(keptProducts(session, filter, names, false, 0));
    if (after) sql.append(" AND ").append(keysetAfter(keys, {after->name, after->productId}));
    sql.append(" ORDER BY ").append(keysetOrderBy(keys));
    sql.append(Sql(" LIMIT ?", {limit + 1}));
    ids = db_.scalars<std::string>(sql.stmt(Method::All));
  } else {
    std::vector<ProductFacts> facts = readFacts(db_, session, filter, names, now);
    if (filter.status) {
      std::erase_if(facts,
                    [&](const ProductFacts& f) { return f.position.status != *filter.status; });
    }
    if (sort.by == StockViewSort::Name) {
      if (sort.descending) std::reverse(facts.begin(), facts.end());
    } else {
      // Stable, so equal keys stay in name order.
      std::stable_sort(facts.begin(), facts.end(),
                       [&](const ProductFacts& a, const ProductFacts& b) {
                         return sort.descending ? sortKey(b, sort.by) < sortKey(a, sort.by)
                                                : sortKey(a, sort.by) < sortKey(b, sort.by);
                       });
    }
    page.total = static_cast<std::int64_t>(facts.size());
    auto from = facts.begin();
    if (after) {
      from = std::find_if(facts.begin(), facts.end(),
                          [&](const ProductFacts& f) { return comesAfter(f, *after, sort); });
    }
    for (auto it = from; it != facts.end() && static_cast<std::int64_t>(ids.size()) <= limit;
         ++it) {
      ids.push_back(it->productId);
    }
  }
  const bool more = static_cast<std::int64_t>(ids.size()) > limit;
  if (more) ids.resize(static_cast<std::size_t>(limit));
  page.list.rows = readRows(db_, session, names, ids, now);
  if (more && !page.list.rows.empty()) {
    page.list.next = stockViewCursor(page.list.rows.back(), sort);
  }
  return page;
}

StockSummary StockViewService::summary(const Session& session) {
  assertCan(session, Permission::InventoryView);
  const std::int64_t now = clock_();
  StockSummary summary;
  std::map<std::string, CategoryStock> categories;
  const CategoryNames names = readCategoryNames(db_, session);
  const auto categoryOf = [&](const std::optional<std::string>& id) -> CategoryStock& {
    const std::string category = categoryNameOf(names, id);
    const std::string name = category.empty() ? kNoCategory : category;
    CategoryStock& c = categories[name];
    c.name = name;
    return c;
  };
  std::optional<FigureSums> sums;
  if (figures_ && figures_->ready()) {
    sums = figures_->sums(FigureFilter{session.organizationId, session.storeId, now, {}});
  } else if (figures_) {
    figures_->buildInBackground();
  }
  if (sums) {
    summary.totals = sums->totals;
    for (const FigureCategorySums& s : sums->byCategory) {
      CategoryStock& c = categoryOf(s.categoryId);
      c.value = addSaturated(c.value, s.value);
      c.units = addSaturated(c.units, s.units);
      c.items += s.items;
    }
  }
  // Sums pinned to the largest safe amount: a store-wide figure answers whatever one product
  // holds.
  for (const ProductFacts& f : sums ? std::vector<ProductFacts>{}
                                    : readFacts(db_, session, StockViewFilter{}, names, now)) {
    const Qty units = std::max<Qty>(0, f.facts.stock);
    addToTotals(summary.totals, f.facts.stock, f.position);
    CategoryStock& c = categoryOf(f.categoryId);
    c.value = addSaturated(c.value, f.position.value);
    c.units = addSaturated(c.units, units);
    ++c.items;
  }
  for (auto& [name, category] : categories) summary.byCategory.push_back(std::move(category));
  std::stable_sort(
      summary.byCategory.begin(), summary.byCategory.end(),
      [](const CategoryStock& a, const CategoryStock& b) { return a.value > b.value; });
  return summary;
}

}  // namespace quorvel
