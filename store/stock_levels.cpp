// The stock_levels upserts and bulk read.
#include "store/stock_levels.hpp"

#include "store/query.hpp"
#include "store/rows/stock.hpp"

namespace quorvel {
namespace {

using rows::StockLevel;

// The insert both upserts build on. When the store already has a row for the product, SQL adds the
// inserted quantity to the stored one, so no read is needed first: a level of 5000 with -2000
// becomes 3000. Organization and average cost are not in the conflict update, so from here only a
// new row takes them.
Insert<StockLevel> levelUpsert(const StockScope& scope, std::string_view productId, Qty quantity,
                               Money averageCost, std::int64_t now) {
  StockLevel level;
  level.organizationId = scope.organizationId;
  level.storeId = scope.storeId;
  level.productId = std::string(productId);
  level.quantity = quantity;
  level.updatedAt = now;
  level.averageCost = averageCost;
  return insert(level)
      .onConflict(&StockLevel::storeId, &StockLevel::productId)
      .set(&StockLevel::quantity,
           col(&StockLevel::quantity).append(" + ").append(excluded(&StockLevel::quantity)))
      .set(&StockLevel::updatedAt, excluded(&StockLevel::updatedAt));
}

}  // namespace

Stmt applyStockDelta(const StockScope& scope, std::string_view productId, Qty delta,
                     std::int64_t now) {
  // The 0 reaches only a newly created level.
  return levelUpsert(scope, productId, delta, 0, now);
}

Stmt applyStockIn(const StockScope& scope, std::string_view productId, Qty quantity,
                  Money averageCost, std::int64_t now) {
  // Extends the conflict update, so an existing row takes averageCost as given, with no weighting
  // against the old cost.
  return levelUpsert(scope, productId, quantity, averageCost, now)
      .set(&StockLevel::averageCost, excluded(&StockLevel::averageCost));
}

std::map<std::string, StockOnHand> loadStock(Database& db, std::string_view storeId,
                                             const std::vector<std::string>& productIds) {
  std::map<std::string, StockOnHand> levels;
  if (productIds.empty()) return levels;
  for (const auto& level : db.all(select<StockLevel>().where(
           eq(&StockLevel::storeId, storeId) && in(&StockLevel::productId, productIds)))) {
    // Ids without a row add no entry.
    levels[level.productId] = {level.quantity, level.averageCost};
  }
  return levels;
}

}  // namespace quorvel
