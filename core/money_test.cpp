/*
 * Checks the integer arithmetic behind amounts: multiply-and-divide with rounding, its saturated
 * form, proportional allocation, the range checks and the decimals of a currency. Most tests walk
 * a table of operands and expected results, chosen around halves, the limit of 2^53 - 1 and the
 * ends of the 64-bit range. One test instead draws random operands and holds the public function
 * against the 128-bit routine it must agree with.
 */
#include "core/money.hpp"

#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using ::testing::ElementsAreArray;

// The sign comes from all three operands and the rounding works on the magnitude: -5 * 1 / -2 is
// 2.5 and gives 3, while 5 * 1 / -2 is -2.5 and gives -3. Below the half the result moves toward
// zero, so 7 / 3 gives 2 and -7 / 3 gives -2.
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

// The bound is plus or minus MAX_SAFE_INTEGER, much narrower than 64 bits. For 1.5 times the limit
// mulDivRound returns 13510798882111487, while this form returns 9007199254740991.
TEST(MulDivRound, SaturatedFormPinsOnlyWhatDoesNotFit) {
  struct Case {
    std::int64_t a, b, d, expected;
  } cases[] = {
      {1999, 1500, QTY_SCALE, 2999},  // in range: exactly as mulDivRound
      {-5, 1, 2, -3},
      {MAX_SAFE_INTEGER, 1500, 1000, MAX_SAFE_INTEGER},  // 1.5 x the limit
      {MAX_SAFE_INTEGER, MAX_SAFE_INTEGER, QTY_SCALE, MAX_SAFE_INTEGER},
      {-MAX_SAFE_INTEGER, MAX_SAFE_INTEGER, QTY_SCALE, -MAX_SAFE_INTEGER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " * " + std::to_string(c.b) + " / " + std::to_string(c.d));
    EXPECT_EQ(mulDivRoundSaturated(c.a, c.b, c.d), c.expected);
  }
  // Only size is saturated; a zero divisor has no result to pin and still throws.
  EXPECT_THROW(mulDivRoundSaturated(1, 1, 0), std::range_error);
  // The first sum lands exactly on the limit without being cut, the next two pass it and are
  // pinned, and the last is an ordinary sum.
  EXPECT_EQ(addSaturated(MAX_SAFE_INTEGER - 1, 1), MAX_SAFE_INTEGER);
  EXPECT_EQ(addSaturated(MAX_SAFE_INTEGER, MAX_SAFE_INTEGER), MAX_SAFE_INTEGER);
  EXPECT_EQ(addSaturated(-MAX_SAFE_INTEGER, -2), -MAX_SAFE_INTEGER);
  EXPECT_EQ(addSaturated(40, -2), 38);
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
  // The magnitude of kMin is 2^63, one more than kMax, so code that negates it in 64 bits would
  // overflow. These rows require it to pass through unharmed, even as a divisor.
  EXPECT_EQ(mulDivRound(kMin, 1, 1), kMin);
  EXPECT_EQ(mulDivRound(kMax, kMax, kMax), kMax);
  EXPECT_EQ(mulDivRound(kMin, kMin, kMin), kMin);
}

TEST(MulDivRound, RejectsZeroDivisorAndOverflow) {
  try {
    mulDivRound(1, 2, 0);
    // Fatal, so it leaves the test at once and the overflow checks below do not run.
    FAIL() << "expected a range error";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "division by zero");
  }
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  EXPECT_THROW(mulDivRound(kMax, 2, 1), std::range_error);
  // The exact result is 2^63, one above kMax, which makes this the smallest possible overflow.
  EXPECT_THROW(mulDivRound(kMin, -1, 1), std::range_error);
  EXPECT_THROW(mulDivRound(kMax, kMax, 1), std::range_error);
}

// The 64-bit shortcut taken when a * b fits must agree with the 128-bit path on every operand,
// including the error it raises.
TEST(MulDivRound, ShortcutAgreesWithWidePath) {
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kTwo53 = std::int64_t{1} << 53;
  // The fixed seed gives the same engine output on each run. The mapping done by
  // uniform_int_distribution is left to the standard library, so the operands may differ between
  // platforms.
  std::mt19937_64 random(20240503);
  auto pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  // One operand from a family where rounding or overflow goes wrong first, with a random sign.
  auto operand = [&]() -> std::int64_t {
    const std::int64_t sign = pick(0, 1) == 0 ? 1 : -1;
    switch (pick(0, 7)) {
      case 0:
        return pick(-1, 1);
      case 1:
        return sign * pick(0, 20000);  // prices, quantities, rates
      case 2:
        return sign * (kTwo53 + pick(-1000, 1000));
      case 3:
        return kMax - pick(0, 1000);
      case 4:
        // Counts upward from kMin to stay in range, and takes no random sign because negating kMin
        // overflows.
        return kMin + pick(0, 1000);
      case 5:
        // The shift stops at 62 because 2^63 does not fit a signed 64-bit integer.
        return sign * (std::int64_t{1} << pick(0, 62));
      case 6:
        // Two such operands multiply to at most 2^62, so this family reliably reaches the
        // shortcut.
        return sign * pick(0, std::int64_t{1} << 31);  // products near the 64-bit edge
      default:
        return pick(kMin, kMax);
    }
  };
  // Three of five draws take a unit, a scale constant or an end of the 64-bit range; the other two
  // reuse the operand families.
  auto divisor = [&]() -> std::int64_t {
    switch (pick(0, 4)) {
      case 0:
        return pick(0, 1) == 0 ? 1 : -1;
      case 1:
        return pick(0, 1) == 0 ? QTY_SCALE : -BASIS_POINTS;
      case 2:
        return pick(0, 1) == 0 ? kMin : kMax;
      default: {
        const std::int64_t d = operand();
        // Division by zero has its own test, so a drawn zero becomes 7 and the case still compares
        // a quotient.
        return d == 0 ? 7 : d;
      }
    }
  };
  struct Operands {
    std::int64_t a, b, d;
  };
  // Edge rows that random draws would rarely hit. For kMin * 1 / -1 the product fits but the
  // quotient, 2^63, does not, so the shortcut itself has to notice the overflow. Rows such as kMin
  // * -1 have a product that overflows, and the loop below skips them.
  std::vector<Operands> cases = {
      {kMin, 1, 1},      {kMin, 1, -1},         {kMin, -1, 1},     {kMin, -1, -1},
      {kMax, 1, -1},     {kMax, -1, 1},         {kMin, 1, kMin},   {kMin, -1, kMin},
      {kMax, 1, kMin},   {kMax, 1, kMax},       {1, 1, kMin},      {-1, -1, kMin},
      {kTwo53, 1024, 1}, {kTwo53 + 1, 1000, 3}, {kMin / 2, 2, -1}, {kMax / 2, 2, 2},
      {kMax / 2, -2, 3},
  };
  // A braced list is evaluated left to right, so the three draws happen in a fixed order; as
  // function arguments their order would be unspecified.
  for (int i = 0; i < 200000; ++i) cases.push_back({operand(), operand(), divisor()});
  // Exact halves: (2q + 1) * m / 2m is q + 0.5 for every sign combination.
  for (int i = 0; i < 20000; ++i) {
    // The ranges keep the product within 64 bits: 2q + 1 is at most 2^21 + 1 and m at most 2^40,
    // giving little more than 2^61. None of these cases is therefore skipped below.
    const std::int64_t q = pick(-(std::int64_t{1} << 20), std::int64_t{1} << 20);
    const std::int64_t m = pick(1, std::int64_t{1} << 40);
    const std::int64_t sign = pick(0, 1) == 0 ? 1 : -1;
    // With q = 2 and m = 3 this is 5 * 3 / 6, exactly 2.5. With q = -3 it is -5 * 3 / 6, exactly
    // -2.5.
    cases.push_back({2 * q + 1, sign * m, (pick(0, 1) == 0 ? 2 : -2) * m});
  }

  // Either both paths answer the same value or both refuse with a range error.
  auto outcome = [](auto&& compute) -> std::optional<std::int64_t> {
    // Only a range error becomes an empty optional. An exception of another type escapes and fails
    // the test.
    try {
      return compute();
    } catch (const std::range_error&) {
      return std::nullopt;
    }
  };
  int shortcuts = 0;
  int mismatches = 0;
  for (const auto& [a, b, d] : cases) {
    std::int64_t product = 0;
    // The builtin returns true when the product does not fit 64 bits. The shortcut does not apply
    // then, and the comparison would set the wide path against itself.
    if (__builtin_mul_overflow(a, b, &product)) continue;
    ++shortcuts;
    const auto fast = outcome([&] { return mulDivRound(a, b, d); });
    const auto wide = outcome([&] { return detail::mulDivRoundWide(a, b, d); });
    // The counter moves only when the results differ. Printing stops after ten mismatches so that
    // a systematic error does not flood the log, but the total goes on being counted for the check
    // after the loop.
    if (fast != wide && ++mismatches <= 10) {
      ADD_FAILURE() << a << " * " << b << " / " << d << ": shortcut "
                    << (fast ? std::to_string(*fast) : "range error") << ", 128-bit "
                    << (wide ? std::to_string(*wide) : "range error");
    }
  }
  EXPECT_EQ(mismatches, 0);
  // The families above must keep most products within 64 bits, or the comparison proves little.
  EXPECT_GT(shortcuts, 50000);
}

// Shares are rounded down and the units left over go to the largest fractions. For 3 over {1, 3,
// 4} the exact shares 0.375, 1.125 and 1.5 round down to 0, 1 and 1, and the missing unit goes to
// the last. Down means toward minus infinity: -100 over three equal weights starts at -34 each,
// sums to -102, and the first two get one unit back.
TEST(AllocateProportionally, LargestRemainder) {
  struct Case {
    std::int64_t total;
    std::vector<std::int64_t> weights, expected;
  };
  // When all weights are zero the whole total goes to the first entry. With no weights the result
  // is empty, the one case where the shares do not add up to the total.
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

// The weights together exceed 64 bits, and a total times the largest weight comes close to 2^116,
// so both sums and products need a wider type. Only the number of shares and their sum are
// checked, not each share.
TEST(AllocateProportionally, SumsToTotalWithLargeValues) {
  const std::vector<std::int64_t> weights = {MAX_SAFE_INTEGER, MAX_SAFE_INTEGER - 1, 3, 0,
                                             std::numeric_limits<std::int64_t>::max()};
  for (const std::int64_t total : {MAX_SAFE_INTEGER, -MAX_SAFE_INTEGER, std::int64_t{1}}) {
    SCOPED_TRACE(total);
    const auto shares = allocateProportionally(total, weights);
    ASSERT_EQ(shares.size(), weights.size());
    // The start value sets the type of the running sum; a plain 0 would add up in int and
    // overflow.
    EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), std::int64_t{0}), total);
  }
}

// The weights still add up to 2, so a check of their sum alone would miss the negative one.
TEST(AllocateProportionally, RejectsNegativeWeight) {
  EXPECT_THROW(allocateProportionally(10, {1, -1, 2}), std::invalid_argument);
}

// Covers both overloads, plain integer and JSON. For JSON the stored type decides, not the numeric
// value: 250.0 is refused although it is whole, and so is the text "250".
TEST(AssertMoney, PassesSafeIntegersAndNamesTheValueOtherwise) {
  EXPECT_EQ(assertMoney(MAX_SAFE_INTEGER), MAX_SAFE_INTEGER);
  EXPECT_EQ(assertMoney(-MAX_SAFE_INTEGER), -MAX_SAFE_INTEGER);
  EXPECT_EQ(assertMoney(nlohmann::json(250)), 250);
  EXPECT_EQ(assertMoney(nlohmann::json(-250)), -250);
  struct Case {
    // Holding the value as JSON lets one table mix integers, floating-point numbers, text and
    // null.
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
      // Only the two signed integers just past the limits go through the integer overload too. The
      // largest unsigned value is kept out because it cannot be represented as a signed 64-bit
      // integer.
      if (c.value.is_number_integer() && !c.value.is_number_unsigned()) {
        assertMoney(c.value.get<std::int64_t>(), c.name);  // the integer overload as well
        ADD_FAILURE() << "integer overload accepted it";
      }
    } catch (const std::range_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    try {
      // Rows named "amount" leave the name out, which also pins the default label in the message.
      c.name == "amount" ? assertMoney(c.value) : assertMoney(c.value, c.name);
      ADD_FAILURE() << "expected a range error";
    } catch (const std::range_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// Unlike the amount check, the message does not include the refused value, so all rows expect the
// same text.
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
    // A name passed by the caller replaces "quantity" at the start of the message.
    assertQty(-MAX_SAFE_INTEGER - 1, "counted");
    ADD_FAILURE() << "expected a range error";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "counted must be an integer (thousandths)");
  }
}

// The code is matched by exact case, so "tnd" gets two decimals. Unknown and empty codes get two
// as well and raise no error.
TEST(CurrencyDecimals, ThreeForTndTwoOtherwise) {
  for (const char* code : {"DZD", "EUR", "USD", "MAD", "XYZ", "", "tnd"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(currencyDecimals(code), 2);
  }
  EXPECT_EQ(currencyDecimals("TND"), 3);
}

}  // namespace
}  // namespace quorvel
