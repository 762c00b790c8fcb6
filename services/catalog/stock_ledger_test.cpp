// Manual stock movements and the ledger: signs by type, the reason rule, whole pieces, the
// movement and its level change written together, the movement list and the ledger check.
#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "core/testing/domain_error_of.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"

namespace quorvel {
namespace {

using testing::CatalogFixture;
using testing::domainError;

// Milk is created before each test body runs, so its own writes come before any writes() snapshot
// a test takes. stock() reads the level back through products.get with the owner's session, so it
// answers for the owner's store.
class StockLedgerTest : public ::testing::Test, protected CatalogFixture {
 protected:
  rows::Product milk = create("Lait", "L1");
  Qty stock() { return products.get(owner, milk.id)->stock; }
};

// Quantities are in thousandths, so 1000 is one piece. Purchase drops a typed minus, Loss and
// Damage count as negative whichever sign was typed, and Adjustment keeps its sign: 10000 - 2000 -
// 2000 - 1000 - 3000 leaves 2000.
TEST_F(StockLedgerTest, TheTypeGivesTheSignWhateverWasTyped) {
  products.recordMovement(owner, {milk.id, MovementType::Purchase, -10000, "BL 12"});
  products.recordMovement(owner, {milk.id, MovementType::Loss, -2000, std::nullopt});
  products.recordMovement(owner, {milk.id, MovementType::Loss, 2000, std::nullopt});
  products.recordMovement(owner, {milk.id, MovementType::Damage, 1000, "cassé"});
  products.recordMovement(owner, {milk.id, MovementType::Adjustment, -3000, "recompté"});
  EXPECT_EQ(stock(), 2000);
  // No availability check: a manual movement may go below zero.
  products.recordMovement(owner, {milk.id, MovementType::Adjustment, -5000, "vol"});
  EXPECT_EQ(stock(), -3000);
  // A level below zero is no drift: the check compares it with the sum of the movements, and both
  // stand at -3000.
  EXPECT_TRUE(products.verifyStock(owner).empty());

  auto audit = audits().back();
  EXPECT_EQ(audit.action, "STOCK_ADJUSTED");
  EXPECT_EQ(audit.entityType, "product");
  EXPECT_EQ(audit.entityId, milk.id);
  EXPECT_EQ(audit.newValue->parse(),
            (nlohmann::json{{"type", "ADJUSTMENT"}, {"quantity", -5000}, {"note", "vol"}}));
  EXPECT_EQ(count("SELECT count(*) FROM sync_queue WHERE entity_type = 'stock_movement'"), 6);
}

TEST_F(StockLedgerTest, RefusedMovementsWriteNothing) {
  // Sold by weight, dates accept the fraction that milk, counted in pieces, refuses. The lambda
  // runs at once to change the unit before the product is created.
  rows::Product dates = products.create(owner, [] {
    ProductInput in = input("Dattes", "D1");
    in.unit = "KG";
    return in;
  }());
  struct Case {
    const char* name;
    MovementRequest request;
    const char* code;
    const char* message;
  };
  // Each request breaks one rule. A reason of two blanks counts as none, and 500 is half of the
  // 1000 that makes a piece.
  const std::vector<Case> cases = {
      {"zero",
       {milk.id, MovementType::Purchase, 0, {}},
       "VALIDATION",
       "Quantity must be a non-zero number"},
      {"beyond a safe integer",
       {milk.id, MovementType::Purchase, MAX_SAFE_INTEGER + 1, {}},
       "VALIDATION",
       "Quantity must be a non-zero number"},
      {"adjustment without reason",
       {milk.id, MovementType::Adjustment, 1000, "  "},
       "VALIDATION",
       "A reason is required for stock adjustments"},
      {"half a piece",
       {milk.id, MovementType::Purchase, 500, {}},
       "VALIDATION",
       "Quantity must be a whole number of pieces"},
      {"unknown product",
       {"no-such", MovementType::Purchase, 1000, {}},
       "NOT_FOUND",
       "Product not found"},
  };
  // Taken once both products exist, so the comparison after the loop covers the refused calls and
  // nothing else.
  const auto before = writes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto error = domainError([&] { products.recordMovement(owner, c.request); });
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.message(), c.message);
  }
  auto forbidden = domainError([&] {
    products.recordMovement(cashier, {milk.id, MovementType::Purchase, 1000, {}});
  });
  EXPECT_EQ(forbidden.message(), "Missing permission: inventory.adjust");
  EXPECT_EQ(writes(), before);

  // 2250 is 2.25 kg: no whole number of pieces, yet accepted for this unit.
  products.recordMovement(owner, {dates.id, MovementType::Purchase, 2250, {}});
  EXPECT_EQ(products.get(owner, dates.id)->stock, 2250);
}

TEST_F(StockLedgerTest, AFailedBatchLeavesNeitherMovementNorLevel) {
  // A trigger standing in for any failure after the movement row and the level upsert.
  db.execute(
      {"CREATE TRIGGER fail_outbox BEFORE INSERT ON sync_queue BEGIN "
       "SELECT RAISE(ABORT, 'outbox refused'); END",
       {},
       Method::Run});
  // RAISE(ABORT) undoes only the statement that fired the trigger, so equal writes() afterwards
  // show that the earlier statements of the batch were rolled back too.
  const auto before = writes();
  EXPECT_THROW(products.recordMovement(owner, {milk.id, MovementType::Purchase, 1000, {}}),
               std::exception);
  EXPECT_EQ(writes(), before);
}

TEST_F(StockLedgerTest, MovementsAreListedNewestFirstPerStore) {
  for (int i = 1; i <= 3; ++i) {
    nowMs += 1000;
    products.recordMovement(owner, {milk.id, MovementType::Purchase, i * 1000, {}});
  }
  products.recordMovement(owner, {milk.id, MovementType::Loss, 1000, {}});  // same instant
  Session otherStore = owner;
  otherStore.storeId = "store-2";
  products.recordMovement(otherStore, {milk.id, MovementType::Purchase, 9000, {}});

  std::vector<Qty> quantities;
  for (const auto& m : products.movements(owner, milk.id)) quantities.push_back(m.quantity);
  // The loss shares its time with the third purchase, so time alone cannot order the two; the
  // later one must come first. The other store's 9000 stays out.
  EXPECT_EQ(quantities, (std::vector<Qty>{-1000, 3000, 2000, 1000}));
  EXPECT_EQ(products.movements(owner, milk.id, 2).size(), 2u);
  EXPECT_EQ(products.get(otherStore, milk.id)->stock, 9000);
}

TEST_F(StockLedgerTest, VerifyStockReportsLevelsThatLeftTheirLedger) {
  auto bread = create("Pain", "P1");
  products.recordMovement(owner, {milk.id, MovementType::Purchase, 4000, {}});
  products.recordMovement(owner, {bread.id, MovementType::Purchase, 2000, {}});
  // Both levels are changed without a movement, so the ledger still sums to 4000 and 2000.
  db.execute(
      {"UPDATE stock_levels SET quantity = 3000 WHERE product_id = ?", {milk.id}, Method::Run});
  db.execute({"DELETE FROM stock_levels WHERE product_id = ?", {bread.id}, Method::Run});

  auto drifts = products.verifyStock(owner);
  // Each drift holds the product, its level and its ledger sum; a missing level row counts as 0.
  // The ids are not known beforehand, so the expected list is sorted by id to match.
  std::vector<StockDrift> expected = {{milk.id, 3000, 4000}, {bread.id, 0, 2000}};
  std::sort(expected.begin(), expected.end(),
            [](const auto& a, const auto& b) { return a.productId < b.productId; });
  EXPECT_EQ(drifts, expected);
  EXPECT_EQ(domainError([&] {
              Session none = owner;
              none.permissions.clear();
              products.verifyStock(none);
            }).message(),
            "Missing permission: inventory.view");
}

}  // namespace
}  // namespace quorvel
