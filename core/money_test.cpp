#include "core/money.hpp"

#include <cstdint>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using ::testing::ElementsAreArray;

TEST(MulDivRound, RoundsHalvesAwayFromZero) {
  struct Case {
    std::int64_t a, b, d, expected;
  };
  const Case cases[] = {
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {5, -1, 2, -3},
      {5, 1, -2, -3},
      {-5, -1, -2, -3},
      {-5, 1, -2, 3},
      {7, 1, 3, 2},
      {-7, 1, 3, -2},
      {8, 1, 3, 3},
      {-8, 1, 3, -3},
      {1999, 1500, QTY_SCALE, 2999},  // 1,5 units at 19,99: 2998,5
      {10000, 1900, BASIS_POINTS, 1900},
      {11900, 1900, BASIS_POINTS + 1900, 1900},  // tax inside a tax-inclusive amount
      {0, 123, 7, 0},
      {0, -123, 7, 0},
      {1, 1, 3, 0},
      {-1, 1, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " * " + std::to_string(c.b) + " / " + std::to_string(c.d));
    EXPECT_EQ(mulDivRound(c.a, c.b, c.d), c.expected);
  }
}

TEST(MulDivRound, MultipliesLargeAmountsExactly) {
  // Products far beyond 2^63 must not lose a unit: a double would already drift at 2^53.
  EXPECT_EQ(mulDivRound(MAX_SAFE_INTEGER, 1000, 1000), MAX_SAFE_INTEGER);
  EXPECT_EQ(mulDivRound(-MAX_SAFE_INTEGER, BASIS_POINTS, BASIS_POINTS), -MAX_SAFE_INTEGER);
  EXPECT_EQ(mulDivRound(MAX_SAFE_INTEGER, MAX_SAFE_INTEGER, MAX_SAFE_INTEGER), MAX_SAFE_INTEGER);
  // 9007199254740991 * 1500 / 1000 = 13510798882111486,5 -> ...487
  EXPECT_EQ(mulDivRound(MAX_SAFE_INTEGER, 1500, 1000), 13510798882111487);
  EXPECT_EQ(mulDivRound(-MAX_SAFE_INTEGER, 1500, 1000), -13510798882111487);
  // Odd amount near 2^53 at 19 %: 9007199254740991 * 1900 / 10000 = 1711367858400788,29
  EXPECT_EQ(mulDivRound(MAX_SAFE_INTEGER, 1900, BASIS_POINTS), 1711367858400788);
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(mulDivRound(kMin, 1, 1), kMin);
  EXPECT_EQ(mulDivRound(kMax, kMax, kMax), kMax);
  EXPECT_EQ(mulDivRound(kMin, kMin, kMin), kMin);
}

TEST(MulDivRound, RejectsZeroDivisorAndOverflow) {
  try {
    mulDivRound(1, 2, 0);
    FAIL() << "expected a range error";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "division by zero");
  }
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  EXPECT_THROW(mulDivRound(kMax, 2, 1), std::range_error);
  EXPECT_THROW(mulDivRound(kMin, -1, 1), std::range_error);
  EXPECT_THROW(mulDivRound(kMax, kMax, 1), std::range_error);
}

TEST(AllocateProportionally, LargestRemainder) {
  struct Case {
    std::int64_t total;
    std::vector<std::int64_t> weights, expected;
  };
  const std::vector<Case> cases = {
      {100, {1, 1, 1}, {34, 33, 33}},
      {10, {3, 3, 4}, {3, 3, 4}},
      {5, {0, 0}, {5, 0}},
      {1, {5, 5}, {1, 0}},  // equal fractions: the lower index first
      {0, {3, 7}, {0, 0}},
      {7, {}, {}},
      {2, {1, 2, 1}, {1, 1, 0}},  // 0,5 / 1 / 0,5: the tie on 0,5 goes to the lower index
      {3, {1, 3, 4}, {0, 1, 2}},  // 0,375 / 1,125 / 1,5: the largest fraction wins
      {5, {0, 2, 0, 3}, {0, 2, 0, 3}},
      {-100, {1, 1, 1}, {-33, -33, -34}},
      {1000, {1}, {1000}},
      {-5, {0, 0, 0}, {-5, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.total) + " over " + testing::PrintToString(c.weights));
    EXPECT_THAT(allocateProportionally(c.total, c.weights), ElementsAreArray(c.expected));
  }
}

TEST(AllocateProportionally, SumsToTotalWithLargeValues) {
  const std::vector<std::int64_t> weights = {MAX_SAFE_INTEGER, MAX_SAFE_INTEGER - 1, 3, 0,
                                             std::numeric_limits<std::int64_t>::max()};
  for (const std::int64_t total : {MAX_SAFE_INTEGER, -MAX_SAFE_INTEGER, std::int64_t{1}}) {
    SCOPED_TRACE(total);
    const auto shares = allocateProportionally(total, weights);
    ASSERT_EQ(shares.size(), weights.size());
    EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), std::int64_t{0}), total);
  }
}

TEST(AllocateProportionally, RejectsNegativeWeight) {
  EXPECT_THROW(allocateProportionally(10, {1, -1, 2}), std::invalid_argument);
}

TEST(AssertMoney, PassesSafeIntegersAndNamesTheValueOtherwise) {
  EXPECT_EQ(assertMoney(MAX_SAFE_INTEGER), MAX_SAFE_INTEGER);
  EXPECT_EQ(assertMoney(-MAX_SAFE_INTEGER), -MAX_SAFE_INTEGER);
  EXPECT_EQ(assertMoney(nlohmann::json(250)), 250);
  EXPECT_EQ(assertMoney(nlohmann::json(-250)), -250);
  struct Case {
    nlohmann::json value;
    std::string name, message;
  };
  const std::vector<Case> cases = {
      {MAX_SAFE_INTEGER + 1, "amount",
       "amount must be an integer amount in minor units, got 9007199254740992"},
      {-MAX_SAFE_INTEGER - 1, "total",
       "total must be an integer amount in minor units, got -9007199254740992"},
      {2.5, "unitPrice", "unitPrice must be an integer amount in minor units, got 2.5"},
      {250.0, "amount", "amount must be an integer amount in minor units, got 250.0"},
      {"250", "amount", "amount must be an integer amount in minor units, got 250"},
      {nullptr, "amount", "amount must be an integer amount in minor units, got null"},
      {std::numeric_limits<std::uint64_t>::max(), "amount",
       "amount must be an integer amount in minor units, got 18446744073709551615"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    try {
      if (c.value.is_number_integer() && !c.value.is_number_unsigned()) {
        assertMoney(c.value.get<std::int64_t>(), c.name);  // the integer overload as well
        ADD_FAILURE() << "integer overload accepted it";
      }
    } catch (const std::range_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    try {
      c.name == "amount" ? assertMoney(c.value) : assertMoney(c.value, c.name);
      ADD_FAILURE() << "expected a range error";
    } catch (const std::range_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(AssertQty, PassesSafeIntegersOnly) {
  EXPECT_EQ(assertQty(1500), 1500);
  EXPECT_EQ(assertQty(nlohmann::json(-250)), -250);
  const std::vector<std::pair<nlohmann::json, std::string>> bad = {
      {MAX_SAFE_INTEGER + 1, "quantity must be an integer (thousandths)"},
      {0.5, "quantity must be an integer (thousandths)"},
      {"1", "quantity must be an integer (thousandths)"},
  };
  for (const auto& [value, message] : bad) {
    SCOPED_TRACE(value.dump());
    try {
      assertQty(value);
      ADD_FAILURE() << "expected a range error";
    } catch (const std::range_error& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  try {
    assertQty(-MAX_SAFE_INTEGER - 1, "counted");
    ADD_FAILURE() << "expected a range error";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "counted must be an integer (thousandths)");
  }
}

TEST(CurrencyDecimals, ThreeForTndTwoOtherwise) {
  for (const char* code : {"DZD", "EUR", "USD", "MAD", "XYZ", "", "tnd"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(currencyDecimals(code), 2);
  }
  EXPECT_EQ(currencyDecimals("TND"), 3);
}

}  // namespace
}  // namespace quorvel
