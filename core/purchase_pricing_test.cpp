/*
 * These tests check the rounding, the refusals and the summing of purchase prices. Quantities are
 * in thousandths and rates in basis points, so 1500 at 1900 means 1.5 units with 19 % VAT.
 */
#include "core/purchase_pricing.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

TEST(PricePurchaseLine, AddsVatOnTheNetCost) {
  struct Case {
    std::string name;
    PurchaseLine line;
    Money net, tax, total;
  };
  // For 3 at 33 the net is 99 and 9 % of it is 8.91, rounded to 9.
  const std::vector<Case> cases = {
      {"1,5 kg at 120.00, 19 %", {"p", 1500, 12000, 1900}, 18000, 3420, 21420},
      {"3 at 0.33, 9 %", {"p", 3000, 33, 900}, 99, 9, 108},
      {"free goods", {"p", 5000, 0, 1900}, 0, 0, 0},
      {"untaxed", {"p", 1000, 12345, 0}, 12345, 0, 12345},
      {"half rounds up", {"p", 500, 1, 0}, 1, 0, 1},  // 0.5 -> 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PricedPurchaseLine priced = pricePurchaseLine(c.line);
    EXPECT_EQ(priced, (PricedPurchaseLine{c.line.productId, c.line.quantity, c.line.unitCost,
                                          c.line.vatRateBp, c.net, c.tax, c.total}));
  }
}

TEST(PricePurchaseLine, RefusesBadLines) {
  struct Case {
    PurchaseLine line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"p", 0, 100, 0}, "Quantity must be positive"},
      {{"p", -1000, 100, 0}, "Quantity must be positive"},
      {{"p", 1000, -1, 0}, "Cost cannot be negative"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Caught by hand because EXPECT_THROW checks only the type, while the code and message matter
    // here too. ADD_FAILURE reports a line that was accepted.
    try {
      pricePurchaseLine(c.line);
      ADD_FAILURE() << "accepted";
    } catch (const DomainError& e) {
      EXPECT_EQ(e.code(), "VALIDATION");
      EXPECT_EQ(e.message(), c.message);
    }
  }
  EXPECT_THROW(pricePurchaseLine({"p", MAX_SAFE_INTEGER + 1, 100, 0}), std::range_error);
  EXPECT_THROW(pricePurchaseLine({"p", 1000, MAX_SAFE_INTEGER + 1, 0}), std::range_error);
  EXPECT_THROW(pricePurchaseLine({"p", 1000, 100, 10001}), std::range_error);
  EXPECT_THROW(pricePurchaseLine({"p", 1000, 100, -1}), std::range_error);
  // Each value is within range by itself; it is their product that goes beyond Money.
  EXPECT_THROW(pricePurchaseLine({"p", MAX_SAFE_INTEGER, MAX_SAFE_INTEGER, 0}), std::range_error);
}

TEST(PricePurchase, SumsRoundedLinesAndStopsAtTheFirstBadLine) {
  // The net is 18000 + 99, the tax 3420 + 9 and the total 21420 + 108.
  const PricedPurchase purchase = pricePurchase({{"a", 1500, 12000, 1900}, {"b", 3000, 33, 900}});
  ASSERT_EQ(purchase.lines.size(), 2u);
  EXPECT_EQ(purchase.lines[1].productId, "b");
  EXPECT_EQ(purchase.net, 18099);
  EXPECT_EQ(purchase.tax, 3429);
  EXPECT_EQ(purchase.total, 21528);
  EXPECT_EQ(pricePurchase({}), PricedPurchase{});
  // The first line is valid, yet the caller gets no partial purchase: the error of the second ends
  // the whole call.
  EXPECT_THROW(pricePurchase({{"a", 1000, 100, 0}, {"b", 0, 100, 0}}), DomainError);
}

}  // namespace
}  // namespace quorvel
