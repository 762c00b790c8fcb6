// Stock-level upserts and the bulk read of levels.
#include "store/stock_levels.hpp"

#include <gtest/gtest.h>

#include "store/atomic_write.hpp"
#include "store/testing/seeded_database.hpp"

namespace quorvel {
namespace {

// Each test gets its own fixture and so a new database, seeded with an organization, a store and a
// device but no stock levels. The references point into seeded, which must stay declared before
// them.
class StockLevels : public ::testing::Test {
 protected:
  testing::SeededDatabase seeded;
  Database& db = seeded.db;
  const Session& session = seeded.session;

  // Reads the row with plain SQL rather than loadStock, so the upserts are checked on their own.
  // An empty vector means the level does not exist.
  std::vector<Value> level(const std::string& store, const std::string& product) {
    auto row =
        db.first({"SELECT organization_id, quantity, average_cost, updated_at FROM "
                  "stock_levels WHERE store_id = ? AND product_id = ?",
                  {store, product},
                  Method::Get});
    return row ? *row : std::vector<Value>{};
  }
};

// Lists the values in the column order that level() selects.
std::vector<Value> values(const char* org, std::int64_t qty, std::int64_t cost, std::int64_t at) {
  return {std::string(org), qty, cost, at};
}

TEST_F(StockLevels, DeltaCreatesTheLevelAndThenAddsKeepingTheCost) {
  runAtomic(db, {applyStockDelta(session, "p-1", -2000, 10)});
  EXPECT_EQ(level("store-1", "p-1"), values("org-1", -2000, 0, 10));
  // Starting from -2000, the batch gives -2000 + 5000 - 1000 = 2000. The later delta moves the
  // time to 30 but leaves the cost at 1250.
  runAtomic(db, {applyStockIn(session, "p-1", 5000, 1250, 20),
                 applyStockDelta(session, "p-1", -1000, 30)});
  EXPECT_EQ(level("store-1", "p-1"), values("org-1", 2000, 1250, 30));
}

TEST_F(StockLevels, StockInOverwritesTheAverageCost) {
  runAtomic(db, {applyStockIn(session, "p-1", 1000, 500, 10)});
  EXPECT_EQ(level("store-1", "p-1"), values("org-1", 1000, 500, 10));
  // The quantities add up to 2000, while the cost becomes 700 and not the mean of 600.
  runAtomic(db, {applyStockIn(session, "p-1", 1000, 700, 20)});
  EXPECT_EQ(level("store-1", "p-1"), values("org-1", 2000, 700, 20));
}

TEST_F(StockLevels, AnotherStoresScopeMovesThatStoresStock) {
  runAtomic(db, {applyStockDelta(StockScope("org-1", "store-2"), "p-1", 3000, 10)});
  EXPECT_EQ(level("store-2", "p-1"), values("org-1", 3000, 0, 10));
  EXPECT_TRUE(level("store-1", "p-1").empty());
}

TEST_F(StockLevels, LoadStockReadsTheListedProductsOfOneStore) {
  runAtomic(db,
            {applyStockIn(session, "p-1", 4000, 300, 1), applyStockDelta(session, "p-2", -500, 1),
             applyStockDelta(StockScope("org-1", "store-2"), "p-3", 7000, 1)});
  // p-3 has a level only in store-2 and p-none has none, so both are absent from the result.
  auto stock = loadStock(db, "store-1", {"p-1", "p-2", "p-3", "p-none"});
  EXPECT_EQ(stock, (std::map<std::string, StockOnHand>{{"p-1", {4000, 300}}, {"p-2", {-500, 0}}}));
  EXPECT_TRUE(loadStock(db, "store-1", {}).empty());
}

}  // namespace
}  // namespace quorvel
