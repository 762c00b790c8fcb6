/*
 * Pins the stock rules with small tables: the sign each movement type gives, the stored names, the
 * status around its limits and the refusal of too large a request. Quantities are in thousandths,
 * so 2000 stands for two units. The last test covers quantityFitsUnit, which comes from
 * product_unit.hpp.
 */
#include "core/stock_rules.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "core/product_unit.hpp"

namespace quorvel {
namespace {

TEST(MovementDelta, GivesEachTypeItsSign) {
  struct Case {
    MovementType type;
    Qty quantity;
    Qty expected;
  };
  // Sale, loss and adjustment appear with both signs: the first two must end at -2000 either way,
  // while the adjustment keeps the sign it was given.
  const std::vector<Case> cases = {
      {MovementType::Sale, 2000, -2000},         {MovementType::Sale, -2000, -2000},
      {MovementType::Adjustment, -3000, -3000},  {MovementType::Adjustment, 3000, 3000},
      {MovementType::Stocktake, -250, -250},     {MovementType::Loss, -2000, -2000},
      {MovementType::Loss, 2000, -2000},         {MovementType::Damage, 1000, -1000},
      {MovementType::TransferOut, 1000, -1000},  {MovementType::SupplierReturn, 5, -5},
      {MovementType::InitialStock, -4000, 4000}, {MovementType::Purchase, -1500, 1500},
      {MovementType::Return, 1000, 1000},        {MovementType::TransferIn, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(enumName(c.type)) + " " + std::to_string(c.quantity));
    EXPECT_EQ(movementDelta(c.type, c.quantity), c.expected);
  }
}

TEST(MovementType, NamesReadBackAndUnknownNamesAreRefused) {
  // The names are spelled out instead of read from kValues, so a change to a stored name fails
  // here.
  for (auto name : {"INITIAL_STOCK", "PURCHASE", "SALE", "RETURN", "ADJUSTMENT", "TRANSFER_IN",
                    "TRANSFER_OUT", "DAMAGE", "LOSS", "STOCKTAKE", "SUPPLIER_RETURN"}) {
    SCOPED_TRACE(name);
    auto type = enumFromName<MovementType>(name);
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(type);
    EXPECT_EQ(enumName(*type), name);
  }
  // Matching is exact, letter case included.
  EXPECT_FALSE(enumFromName<MovementType>("sale"));
  EXPECT_FALSE(enumFromName<MovementType>(""));
}

TEST(StockStatus, ComparesTheStockWithItsMinimum) {
  struct Case {
    Qty stock;
    Qty minimum;
    const char* expected;
  };
  // 5000 and 5001 against 5000 lie on the two sides of the LOW limit; a minimum of 0 sets no
  // limit.
  const std::vector<Case> cases = {
      {0, 0, "OUT"},       {-1000, 5000, "OUT"}, {5000, 0, "OK"},
      {5000, 5000, "LOW"}, {3000, 5000, "LOW"},  {5001, 5000, "OK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stock) + " / " + std::to_string(c.minimum));
    EXPECT_STREQ(stockStatusName(stockStatus(c.stock, c.minimum)), c.expected);
  }
}

TEST(AssertStockAvailable, RefusesMoreThanOnHandUnlessNegativeStockIsAllowed) {
  EXPECT_NO_THROW(assertStockAvailable("Lait", 2000, 2000, false));
  // With negative stock allowed the quantities are not compared, so even a stock of -5000 lets
  // 9000 go.
  EXPECT_NO_THROW(assertStockAvailable("Lait", -5000, 9000, true));
  try {
    assertStockAvailable("Lait", 2000, 2001, false);
    // Without this the test would pass when nothing is thrown.
    FAIL() << "no error";
  } catch (const DomainError& e) {
    EXPECT_EQ(e.code(), "INSUFFICIENT_STOCK");
    EXPECT_EQ(e.message(), "Insufficient stock for Lait");
    EXPECT_EQ(e.details(),
              (nlohmann::json{{"productName", "Lait"}, {"onHand", 2000}, {"requested", 2001}}));
  }
}

// One piece is 1000, so 1500 is a piece and a half and is refused, while -2000 fits because the
// sign does not matter.
TEST(QuantityFitsUnit, PiecesMoveWholeAndMeasuresInThousandths) {
  EXPECT_TRUE(quantityFitsUnit(3000, "PCS"));
  EXPECT_TRUE(quantityFitsUnit(-2000, "PCS"));
  EXPECT_FALSE(quantityFitsUnit(1500, "PCS"));
  EXPECT_FALSE(quantityFitsUnit(-1, "PCS"));
  EXPECT_TRUE(quantityFitsUnit(1, "KG"));
  EXPECT_TRUE(quantityFitsUnit(1250, "L"));
  EXPECT_TRUE(quantityFitsUnit(333, "M"));
}

}  // namespace
}  // namespace quorvel
