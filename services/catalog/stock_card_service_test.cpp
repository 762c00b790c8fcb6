// The stock card: opening balance before the period, running balances, totals, the document
// of each movement and who made it.
#include "services/catalog/stock_card_service.hpp"

#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"

namespace quorvel {
namespace {

using testing::CatalogFixture;

class StockCardTest : public ::testing::Test, protected CatalogFixture {
 protected:
  StockCardService cards{db};
  // Declared after the fixture base, whose db, products and owner the initializer uses. The
  // initial stock is itself recorded as a movement, which is why the card below starts with an
  // INITIAL_STOCK line.
  rows::Product milk = [this] {
    ProductInput in = input("Lait", "L1");
    in.initialStock = 10000;
    return products.create(owner, in);  // at nowMs
  }();
};

TEST_F(StockCardTest, RunsFromTheOpeningBalanceAndNamesDocuments) {
  const std::int64_t start = nowMs;
  std::string receipt = recordSale(milk, 3000, start + 1000, owner);
  // A cancelled transfer gives goods back with no document of its own.
  rows::StockMovement back =
      manualMovement(owner, milk, MovementType::TransferIn, 2000, std::nullopt, start + 2000);
  // This type matches no branch of the document CASE, so the line's document comes back NULL even
  // though a reference id is set.
  back.referenceType = "transfer_cancel";
  back.referenceId = "transfer-1";
  // The movement and the stock change go in together because the card sums movements while the
  // product reports its own stock; with only one of them, the closing comparison below would fail.
  db.executeBatch({insert(back), applyStockDelta(owner, milk.id, 2000, start + 2000)});
  nowMs = start + 3000;
  products.recordMovement(owner, {milk.id, MovementType::Loss, 1000, "périmé"});

  StockCard whole = cards.card(owner, milk.id);
  EXPECT_EQ(whole.product.name, "Lait");
  EXPECT_EQ(whole.product.sku, "L1");
  EXPECT_EQ(whole.product.unit, "PCS");
  EXPECT_EQ(whole.opening, 0);
  EXPECT_EQ(whole.closing, products.get(owner, milk.id)->stock);
  EXPECT_EQ(whole.closing, 8000);
  // In is 10000 + 2000 and out is 3000 + 1000, which leaves 12000 - 4000 = 8000.
  EXPECT_EQ(whole.totals.in, 12000);
  EXPECT_EQ(whole.totals.out, 4000);
  ASSERT_EQ(whole.movements.size(), 4u);
  const auto& m = whole.movements;
  EXPECT_EQ(m[0].type, "INITIAL_STOCK");
  EXPECT_EQ(m[0].balance, 10000);
  EXPECT_EQ(m[0].user, "Samira");
  EXPECT_EQ(m[0].unitCost, 5500);
  EXPECT_EQ(m[1].type, "SALE");
  EXPECT_EQ(m[1].document, receipt);
  EXPECT_EQ(m[1].balance, 7000);
  EXPECT_EQ(m[2].document, std::nullopt);
  EXPECT_EQ(m[2].balance, 9000);
  EXPECT_EQ(m[3].note, "périmé");
  EXPECT_EQ(m[3].at, start + 3000);

  // The bounds fall between movements: the initial stock and the sale give an opening of 10000 -
  // 3000 = 7000, the transfer back lifts it to 9000, and the loss at start + 3000 comes too late
  // to count.
  StockCard later = cards.card(owner, milk.id, {.from = start + 1500, .to = start + 2500});
  EXPECT_EQ(later.opening, 7000);
  ASSERT_EQ(later.movements.size(), 1u);
  EXPECT_EQ(later.movements[0].balance, 9000);
  EXPECT_EQ(later.closing, 9000);

  StockCard empty = cards.card(owner, milk.id, {.from = start + 10000});
  EXPECT_TRUE(empty.movements.empty());
  EXPECT_EQ(empty.closing, empty.opening);
  EXPECT_EQ(empty.opening, 8000);
}

TEST_F(StockCardTest, NeedsInventoryViewAndAProductOfTheBusiness) {
  Session none = owner;
  none.permissions.clear();
  // The inner catch checks the message and then rethrows, since EXPECT_THROW must still see the
  // exception leave the block.
  EXPECT_THROW(
      {
        try {
          cards.card(none, milk.id);
        } catch (const DomainError& e) {
          EXPECT_EQ(e.message(), "Missing permission: inventory.view");
          throw;
        }
      },
      DomainError);
  // The copy keeps the owner's permissions, so the call gets past the permission check and fails
  // at the product lookup, which is filtered by organization.
  Session stranger = owner;
  stranger.organizationId = "org-2";
  try {
    cards.card(stranger, milk.id);
    FAIL() << "no error";
  } catch (const DomainError& e) {
    EXPECT_EQ(e.code(), "NOT_FOUND");
    EXPECT_EQ(e.message(), "Product not found");
  }
  EXPECT_NO_THROW(cards.card(cashier, milk.id));  // cashiers see stock
}

}  // namespace
}  // namespace quorvel
