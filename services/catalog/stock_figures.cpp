/*
 * Slides each store's sales window over the maintained stock figures, and checks those figures and
 * their totals against the tables they derive from. Both jobs start from the window start kept in
 * stock_windows: the slide moves it together with the sold quantities, while the check only reads
 * it and counts sales from that stored start. The check therefore gives a valid answer whether or
 * not a slide ran first. It compares in two stages, figures against products, levels and sales,
 * then totals against the figures as stored.
 */
#include "services/catalog/stock_figures.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <tuple>

#include "core/stock_position.hpp"
#include "core/stock_rules.hpp"
#include "store/value_codec.hpp"

namespace quorvel {
namespace {

// Used only to print drift; comparisons are made on the values themselves. Doubles print with six
// decimals, so two unequal covers can show the same text.
std::string text(const Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return "null";
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return std::to_string(*d);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return "blob";
}

// Nullopt means the store has no window row: the slide then does nothing and the check reports it.
std::optional<std::int64_t> windowStart(Database& db, const Session& session) {
  auto row = db.first(Stmt{"SELECT \"window_start\" FROM \"stock_windows\" WHERE \"store_id\" = ?",
                           {session.storeId},
                           Method::Get});
  if (!row) return std::nullopt;
  return valueAt<std::int64_t>(*row, 0);
}

// The base status the figures index: what the status is before the sales window decides
// between dormant and normal.
std::int64_t baseStatus(const StockFacts& facts) {
  switch (stockStatus(facts.stock, facts.minimumStock)) {
    case StockStatus::Out:
      return 0;
    case StockStatus::Low:
      return 1;
    default:
      return 2;
  }
}

}  // namespace

// Adjusts sold_window by the sales between the old and new start instead of summing the whole
// window again. A pass that succeeds is confirmed by the next one, which finds the start equal to
// the target and returns. After three passes it returns without reporting whether the target was
// reached.
void keepSalesWindowCurrent(Database& db, const Session& session, std::int64_t now) {
  const std::int64_t target = now - kSalesWindowMs;
  // A slide that lost the race to another read's slide tries again from where that one left.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto start = windowStart(db, session);
    if (!start || *start == target) return;
    // The range is half open, matching the "created_at >= start" rule of the window. With a start
    // of 1000 and a target of 1500, sales from 1000 to 1499 are subtracted and one at exactly 1500
    // stays counted.
    const std::int64_t from = std::min(*start, target);
    const std::int64_t to = std::max(*start, target);
    Stmt between{
        "SELECT 1 FROM \"sales\" WHERE \"organization_id\" = ? AND \"store_id\" = ? AND "
        "\"created_at\" >= ? AND \"created_at\" < ? LIMIT 1",
        {session.organizationId, session.storeId, from, to},
        Method::Get};
    // With no sale in between, both starts give the same sums, so nothing is written and the old
    // start stays. A later call then covers the longer gap from there.
    if (!db.first(between)) return;
    // Moving forward, the sales between the starts leave the window; moving back, they return.
    const std::int64_t sign = target > *start ? -1 : 1;
    // Both statements require the start read above, so if another slide has moved it they change
    // nothing and no sale is counted twice. The figures must come first: moving the start earlier
    // would make their EXISTS test fail. Grouping by product gives each figure one summed change
    // even when a product has many sale lines.
    db.executeBatch({
        Stmt{"UPDATE \"stock_figures\" SET \"sold_window\" = \"sold_window\" + ? * d.quantity "
             "FROM (SELECT sl.\"product_id\", sum(sl.\"quantity\") AS quantity FROM \"sales\" x "
             "JOIN \"sale_lines\" sl ON sl.\"sale_id\" = x.\"id\" WHERE x.\"organization_id\" = ? "
             "AND x.\"store_id\" = ? AND x.\"created_at\" >= ? AND x.\"created_at\" < ? GROUP BY "
             "sl.\"product_id\") d WHERE \"stock_figures\".\"store_id\" = ? AND "
             "\"stock_figures\".\"product_id\" = d.product_id AND EXISTS (SELECT 1 FROM "
             "\"stock_windows\" WHERE \"store_id\" = ? AND \"window_start\" = ?)",
             {sign, session.organizationId, session.storeId, from, to, session.storeId,
              session.storeId, *start},
             Method::Run},
        Stmt{"UPDATE \"stock_windows\" SET \"window_start\" = ? WHERE \"store_id\" = ? AND "
             "\"window_start\" = ?",
             {target, session.storeId, *start},
             Method::Run},
    });
  }
}

// Returns one entry per difference, with the maintained value before the recomputed one; an empty
// list means none was found.
std::vector<StockFigureDrift> verifyStockFigures(Database& db, const Session& session) {
  std::vector<StockFigureDrift> drift;
  const auto start = windowStart(db, session);
  if (!start) {
    // Without a start sold_window cannot be recomputed, so the check ends here.
    drift.push_back({session.storeId, "window_start", "null", "set"});
    return drift;
  }
  // Holds one store placeholder and is used twice below, so the store id is bound twice before the
  // window start. Changing it means changing the bindings too.
  const std::string sold =
      "FROM \"sale_lines\" sl JOIN \"sales\" x ON x.\"id\" = sl.\"sale_id\" WHERE "
      "sl.\"product_id\" = p.\"id\" AND x.\"store_id\" = ?";
  // The left joins keep products that lack a level, which count as zero quantity and cost, and
  // products that lack a figure row, which column 11 reveals.
  const Stmt products{
      "SELECT p.\"id\", p.\"active\" = 1 AND p.\"track_stock\" = 1, p.\"name\", "
      "p.\"category_id\", p.\"purchase_price\", p.\"selling_price\", p.\"minimum_stock\", "
      "coalesce(l.\"quantity\", 0), coalesce(l.\"average_cost\", 0), (SELECT "
      "max(x.\"created_at\") " +
          sold + "), (SELECT coalesce(sum(sl.\"quantity\"), 0) " + sold +
          " AND x.\"created_at\" >= ?), f.\"product_id\" IS NOT NULL, f.\"listed\", f.\"name\", "
          "f.\"category_id\", f.\"purchase_price\", f.\"selling_price\", f.\"minimum_stock\", "
          "f.\"quantity\", f.\"average_cost\", f.\"last_sale_at\", f.\"sold_window\", "
          "f.\"value\", f.\"retail_value\", f.\"cover_key\", f.\"base_status\", f.\"sale_day\" "
          "FROM \"products\" p LEFT JOIN \"stock_levels\" l ON l.\"store_id\" = ? AND "
          "l.\"product_id\" = p.\"id\" LEFT JOIN \"stock_figures\" f ON f.\"store_id\" = ? AND "
          "f.\"product_id\" = p.\"id\" WHERE p.\"organization_id\" = ?",
      {session.storeId, session.storeId, *start, session.storeId, session.storeId,
       session.organizationId},
      Method::All};
  // Must follow the column order of the query: entry 6, quantity, compares columns 7 and 18.
  static const char* const kFields[] = {
      "listed",        "name",     "category_id",  "purchase_price", "selling_price",
      "minimum_stock", "quantity", "average_cost", "last_sale_at",   "sold_window"};
  constexpr std::size_t kFacts = 10;  // columns 1..10 recomputed, 12..21 maintained
  for (const Row& row : db.execute(products)) {
    const std::string id = valueAt<std::string>(row, 0);
    // Reported once; comparing the fields would only add an entry for nearly every null.
    if (!valueAt<bool>(row, 11)) {
      drift.push_back({id, "row", "missing", "present"});
      continue;
    }
    for (std::size_t i = 0; i < kFacts; ++i) {
      // Two nulls are equal here, as for a product without a category, but an integer and a double
      // never are.
      if (row[1 + i] != row[12 + i]) {
        drift.push_back({id, kFields[i], text(row[12 + i]), text(row[1 + i])});
      }
    }
    // Built from the recomputed columns, so a wrong maintained quantity can appear as drift in the
    // derived fields only if they disagree with the right quantity.
    StockFacts facts;
    facts.purchasePrice = valueAt<std::int64_t>(row, 4);
    facts.sellingPrice = valueAt<std::int64_t>(row, 5);
    facts.minimumStock = valueAt<std::int64_t>(row, 6);
    facts.stock = valueAt<std::int64_t>(row, 7);
    facts.averageCost = valueAt<std::int64_t>(row, 8);
    facts.lastSaleAt = valueAt<std::optional<std::int64_t>>(row, 9);
    facts.soldLast30Days = valueAt<std::int64_t>(row, 10);
    const StockPosition position = stockPosition(facts, 0);
    const double cover = position.daysOfCover.value_or(kNoCoverKey);
    const std::int64_t status = baseStatus(facts);
    // Only base status 2 with a last sale gets a day, since only there does the sale's age still
    // matter. The division drops the remainder: a sale at 2.5 times kSaleDayMs falls on day 2.
    const std::int64_t day =
        status == 2 && facts.lastSaleAt ? *facts.lastSaleAt / kSaleDayMs : kNoSaleDay;
    const std::vector<std::tuple<const char*, Value, Value>> derived = {
        {"value", row[22], position.value}, {"retail_value", row[23], position.retailValue},
        {"cover_key", row[24], cover},      {"base_status", row[25], status},
        {"sale_day", row[26], day},
    };
    for (const auto& [field, maintained, recomputed] : derived) {
      if (maintained != recomputed) {
        drift.push_back({id, field, text(maintained), text(recomputed)});
      }
    }
  }
  // The query above starts from products, so figures whose product is gone need this search from
  // the other side.
  for (const Row& row : db.execute(Stmt{
           "SELECT \"product_id\" FROM \"stock_figures\" f WHERE \"store_id\" = ? AND NOT EXISTS "
           "(SELECT 1 FROM \"products\" p WHERE p.\"id\" = f.\"product_id\")",
           {session.storeId},
           Method::All})) {
    drift.push_back({valueAt<std::string>(row, 0), "row", "present", "missing"});
  }

  // The totals: each bucket against the sums of the listed figures that fall in it.
  using Key = std::tuple<std::string, std::int64_t, std::int64_t>;
  using Sums = std::array<std::int64_t, 4>;  // items, units, value, retail value
  // Summed from the stored figures, not the values recomputed above, so a wrong figure that the
  // totals follow faithfully is reported once, as a figure.
  std::map<Key, Sums> recomputed;
  for (const Row& row : db.execute(Stmt{
           "SELECT coalesce(\"category_id\", ''), \"base_status\", \"sale_day\", \"on_shelf\", "
           "\"value\", \"retail_value\" FROM \"stock_figures\" WHERE \"store_id\" = ? AND "
           "\"listed\" = 1",
           {session.storeId},
           Method::All})) {
    Sums& s = recomputed[{valueAt<std::string>(row, 0), valueAt<std::int64_t>(row, 1),
                          valueAt<std::int64_t>(row, 2)}];
    s[0] += 1;
    // Units come from on_shelf, not quantity; columns 3 to 5 fill sums 1 to 3.
    for (std::size_t i = 1; i < 4; ++i) s[i] += valueAt<std::int64_t>(row, 2 + i);
  }
  std::map<Key, Sums> maintained;
  // Buckets with four zeros are left out, because one that its last product has left equals no
  // bucket at all.
  for (const Row& row : db.execute(
           Stmt{"SELECT \"category_key\", \"base_status\", \"sale_day\", \"items\", \"units\", "
                "\"value\", \"retail_value\" FROM \"stock_totals\" WHERE \"store_id\" = ? AND "
                "(\"items\" <> 0 OR \"units\" <> 0 OR \"value\" <> 0 OR \"retail_value\" <> 0)",
                {session.storeId},
                Method::All})) {
    Sums& s = maintained[{valueAt<std::string>(row, 0), valueAt<std::int64_t>(row, 1),
                          valueAt<std::int64_t>(row, 2)}];
    for (std::size_t i = 0; i < 4; ++i) s[i] = valueAt<std::int64_t>(row, 3 + i);
  }
  static const char* const kSums[] = {"items", "units", "value", "retail_value"};
  auto keyText = [](const Key& k) {
    return std::get<0>(k) + "/" + std::to_string(std::get<1>(k)) + "/" +
           std::to_string(std::get<2>(k));
  };
  for (const auto& [key, sums] : recomputed) {
    const auto it = maintained.find(key);
    // A missing bucket counts as zeros, so recomputed sums of 2, 5, 0 and 0 give two entries, for
    // items and units.
    const Sums kept = it == maintained.end() ? Sums{} : it->second;
    for (std::size_t i = 0; i < 4; ++i) {
      if (kept[i] != sums[i]) {
        drift.push_back({keyText(key), kSums[i], std::to_string(kept[i]), std::to_string(sums[i])});
      }
    }
  }
  for (const auto& [key, sums] : maintained) {
    // Catches nonzero buckets that no listed figure falls in, with one entry for the whole bucket.
    if (!recomputed.contains(key)) drift.push_back({keyText(key), "items", "kept", "none"});
  }
  return drift;
}

}  // namespace quorvel
