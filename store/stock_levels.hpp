// Stock-level upserts written right after each stock movement in the same batch, and the bulk
// read of levels for a list of products.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/money.hpp"
#include "core/session.hpp"
#include "store/database.hpp"

namespace quorvel {

// The organization and store whose stock moves: the session's, or another store's (a
// transfer's receiving store).
struct StockScope {
  std::string organizationId;
  std::string storeId;

  StockScope(std::string organization, std::string store)
      : organizationId(std::move(organization)), storeId(std::move(store)) {}
  // Implicit on purpose: the session is the usual scope.
  StockScope(const Session& session)
      : organizationId(session.organizationId), storeId(session.storeId) {}
};

// Adds delta to the product's level in the store, creating the level at delta (negative
// deltas give a negative level) with average cost 0; an existing average cost is kept.
Stmt applyStockDelta(const StockScope& scope, std::string_view productId, Qty delta,
                     std::int64_t now);

// Adds quantity like applyStockDelta and sets the average cost to averageCost, whether the
// level exists or not.
Stmt applyStockIn(const StockScope& scope, std::string_view productId, Qty quantity,
                  Money averageCost, std::int64_t now);

struct StockOnHand {
  Qty quantity = 0;
  Money averageCost = 0;
  bool operator==(const StockOnHand&) const = default;
};

// The levels of the products in the store, by product id, read in one query. Products
// without a level are absent; an empty list answers an empty map without a query.
std::map<std::string, StockOnHand> loadStock(Database& db, std::string_view storeId,
                                             const std::vector<std::string>& productIds);

}  // namespace quorvel
