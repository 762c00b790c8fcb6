/*
 * Checks the derived figures against hand-computed numbers, with quantities in thousandths and a
 * fixed instant so that no case depends on the real clock. Each test sets only the facts it needs.
 * An unset lastSaleAt means never sold, so a test that leaves it out gets Dormant wherever the
 * stock would otherwise be Ok.
 */
#include "core/stock_position.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

constexpr std::int64_t kNow = 1'720'000'000'000;
constexpr std::int64_t kDay = 86'400'000;

TEST(StockPosition, ValuesAtAverageCostOrPurchasePrice) {
  StockFacts facts;
  facts.stock = 2500;  // 2,5 units
  facts.purchasePrice = 1999;
  facts.sellingPrice = 3000;
  facts.lastSaleAt = kNow - kDay;
  auto p = stockPosition(facts, kNow);
  EXPECT_EQ(p.unitCost, 1999);
  EXPECT_EQ(p.value, 4998);  // 4997,5 rounded away from zero
  EXPECT_EQ(p.retailValue, 7500);

  // Any nonzero average cost takes over from the purchase price, which stays set here: 2500 x 1500
  // / 1000 is 3750.
  facts.averageCost = 1500;
  p = stockPosition(facts, kNow);
  EXPECT_EQ(p.unitCost, 1500);
  EXPECT_EQ(p.value, 3750);
}

TEST(StockPosition, NegativeStockCountsAsNothingButIsOut) {
  StockFacts facts;
  facts.stock = -4000;
  facts.purchasePrice = 100;
  facts.sellingPrice = 150;
  // Sales above zero make the cover present, so the clamped stock gives 0 days instead of no
  // value.
  facts.soldLast30Days = 3000;
  auto p = stockPosition(facts, kNow);
  EXPECT_EQ(p.value, 0);
  EXPECT_EQ(p.retailValue, 0);
  ASSERT_TRUE(p.daysOfCover);
  EXPECT_EQ(*p.daysOfCover, 0.0);
  EXPECT_EQ(p.status, StockStatus::Out);
}

TEST(StockPosition, SellingRateAndCover) {
  StockFacts facts;
  facts.stock = 10000;
  facts.soldLast30Days = 1000;  // a unit a month
  facts.lastSaleAt = kNow;
  auto p = stockPosition(facts, kNow);
  EXPECT_EQ(p.dailySales, 33);  // 33,3 thousandths a day
  ASSERT_TRUE(p.daysOfCover);
  EXPECT_DOUBLE_EQ(*p.daysOfCover, 300.0);  // on the unrounded rate

  // Without sales there is no rate to divide by, and the empty result stays distinct from a cover
  // of 0 days.
  facts.soldLast30Days = 0;
  EXPECT_FALSE(stockPosition(facts, kNow).daysOfCover);
}

TEST(StockPosition, DormantOnlyWhenNotOutOrLow) {
  struct Case {
    const char* name;
    Qty stock;
    Qty minimum;
    std::optional<std::int64_t> lastSaleAt;
    StockStatus expected;
  };
  // The two 90-day rows sit on either side of a strict comparison: an age of exactly 7776000000 ms
  // is still Ok, one millisecond more is Dormant.
  const std::vector<Case> cases = {
      {"low and unsold for a year", 3000, 5000, kNow - 365 * kDay, StockStatus::Low},
      {"never sold", 10000, 0, std::nullopt, StockStatus::Dormant},
      {"sold exactly 90 days ago", 10000, 0, kNow - kDormantAfterMs, StockStatus::Ok},
      {"sold 90 days and a millisecond ago", 10000, 0, kNow - kDormantAfterMs - 1,
       StockStatus::Dormant},
      {"out and never sold", 0, 0, std::nullopt, StockStatus::Out},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StockFacts facts;
    facts.stock = c.stock;
    facts.minimumStock = c.minimum;
    facts.lastSaleAt = c.lastSaleAt;
    EXPECT_EQ(stockPosition(facts, kNow).status, c.expected);
  }
}

}  // namespace
}  // namespace quorvel
