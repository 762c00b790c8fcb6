/*
 * Runs the loyalty conversions over tables of named cases, then tries settings at and beyond their
 * accepted edges. Most cases start from the defaults with the programme switched on and change one
 * field, so that a single rule decides the result. Amounts are in minor units, so 24999 stands for
 * 249.99.
 */
#include "core/loyalty.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

LoyaltySettings enabled() {
  LoyaltySettings s = DEFAULT_LOYALTY;
  s.enabled = true;
  return s;
}

TEST(Loyalty, PointsEarned) {
  struct Case {
    std::string name;
    Money amount;
    LoyaltySettings settings;
    std::int64_t points;
  };
  // pointsEarned tests the rate before it divides, so a zero rate gives 0 rather than a division
  // by zero, and a negative one cannot yield negative points.
  LoyaltySettings zeroRate = enabled();
  zeroRate.amountPerPoint = 0;
  LoyaltySettings negativeRate = enabled();
  negativeRate.amountPerPoint = -100;
  const std::vector<Case> cases = {
      {"249.99 earns 2", 24999, enabled(), 2},
      {"exactly one point", 10000, enabled(), 1},
      {"below one point", 9999, enabled(), 0},
      {"disabled", 1000000, DEFAULT_LOYALTY, 0},
      {"zero amount per point", 1000000, zeroRate, 0},
      {"negative amount per point", 1000000, negativeRate, 0},
      {"negative amount", -50000, enabled(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pointsEarned(c.amount, c.settings), c.points);
  }
}

TEST(Loyalty, RedeemValueConvertsEvenWhenDisabled) {
  EXPECT_EQ(redeemValue(180, enabled()), 18000);
  EXPECT_EQ(redeemValue(12, DEFAULT_LOYALTY), 1200);
  EXPECT_EQ(redeemValue(wholePoints(12.7), enabled()), 1200);
  EXPECT_EQ(redeemValue(-5, enabled()), 0);
  // The product with 100 still fits 64 bits, so mulDivRound returns it and the throw comes from
  // assertMoney's safe range check.
  EXPECT_THROW(redeemValue(MAX_SAFE_INTEGER, enabled()), std::range_error);

  EXPECT_EQ(wholePoints(12.7), 12);
  EXPECT_EQ(wholePoints(-3.5), 0);
  EXPECT_EQ(wholePoints(std::nan("")), 0);
  // Infinity is capped before the cast, because converting a double beyond the 64-bit range is
  // undefined.
  EXPECT_EQ(wholePoints(std::numeric_limits<double>::infinity()), MAX_SAFE_INTEGER);
}

TEST(Loyalty, MaxRedeemable) {
  struct Case {
    std::string name;
    std::int64_t balance;
    Money payable;
    LoyaltySettings settings;
    std::int64_t points;
  };
  LoyaltySettings noMinimum = enabled();
  // Without a minimum the clamping itself shows: a payable of -150 floors to -2 points and becomes
  // 0, while 150 pays for one whole point.
  noMinimum.minRedeem = 0;
  LoyaltySettings freePoints = enabled();
  freePoints.pointValue = 0;
  // 9950 pays for 99 points, one short of the minimum of 100, so nothing may be spent although the
  // balance is 500.
  const std::vector<Case> cases = {
      {"limited by the amount", 250, 18000, enabled(), 180},
      {"limited by the balance", 150, 50000, enabled(), 150},
      {"below the minimum", 90, 50000, enabled(), 0},
      {"amount pays fewer than the minimum", 500, 9950, enabled(), 0},
      {"exactly the minimum", 100, 10000, enabled(), 100},
      {"disabled", 250, 18000, DEFAULT_LOYALTY, 0},
      {"worthless points", 250, 18000, freePoints, 0},
      {"negative balance", -20, 18000, noMinimum, 0},
      {"nothing payable", 250, 0, noMinimum, 0},
      {"negative payable", 250, -150, noMinimum, 0},
      {"partial point of payable", 250, 150, noMinimum, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(maxRedeemable(c.balance, c.payable, c.settings), c.points);
  }
}

TEST(Loyalty, SavedSettingsMustBeUsable) {
  EXPECT_NO_THROW(assertValidLoyaltySettings(DEFAULT_LOYALTY));
  EXPECT_NO_THROW(assertValidLoyaltySettings({true, 1, 0, 0}));
  for (const LoyaltySettings& bad :
       {LoyaltySettings{true, 0, 100, 100}, LoyaltySettings{true, 10000, -1, 100},
        LoyaltySettings{true, 10000, 100, -1},
        LoyaltySettings{true, MAX_SAFE_INTEGER + 1, 100, 100},
        LoyaltySettings{true, 10000, MAX_SAFE_INTEGER + 1, 100},
        LoyaltySettings{true, 10000, 100, MAX_SAFE_INTEGER + 1}}) {
    try {
      assertValidLoyaltySettings(bad);
      // Without this line, settings accepted by mistake would pass unnoticed, since the
      // expectations sit in the catch block.
      ADD_FAILURE() << "accepted";
    } catch (const DomainError& e) {
      EXPECT_EQ(e.code(), "VALIDATION");
      EXPECT_EQ(e.message(), "Invalid loyalty settings");
    }
  }
}

}  // namespace
}  // namespace quorvel
