/*
 * Pins the rounding helpers to halves toward positive infinity on both sides of zero, and the
 * integer ones to exact results where a double would lose the half.
 */
#include "core/report_rounding.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ReportRounding, HalvesGoTowardPositiveInfinity) {
  struct Case {
    std::int64_t thousandths;
    std::int64_t rounded;
  };
  // -1501 needs the step down to the floor: -1501 + 500 = -1001 divides to -1 with a remainder, so
  // the result becomes -2.
  for (const Case& c : {Case{1500, 2}, Case{2500, 3}, Case{-1500, -1}, Case{-2500, -2},
                        Case{1499, 1}, Case{-1501, -2}, Case{0, 0}, Case{-499, 0}}) {
    SCOPED_TRACE(c.thousandths);
    EXPECT_EQ(roundThousandths(c.thousandths), c.rounded);
    EXPECT_EQ(roundHalfUp(static_cast<double>(c.thousandths) / 1000), c.rounded);
  }
}

TEST(ReportRounding, AmountLessACostSumIsExactBeyondDoublePrecision) {
  EXPECT_EQ(amountLessThousandths(1000, 1500), 999);  // 998.5
  EXPECT_EQ(amountLessThousandths(1, 1500), 0);       // -0.5 goes up
  EXPECT_EQ(amountLessThousandths(1, 2500), -1);      // -1.5 goes up
  // 2^53 + 1 minor units less half a unit: a double could not hold the half.
  EXPECT_EQ(amountLessThousandths(9007199254740993LL, 500), 9007199254740993LL);
}

TEST(ReportRounding, QuotientsRoundHalvesUp) {
  EXPECT_EQ(roundedQuotient(5, 2), 3);
  // (2 * -5 + 2) / 4 is exactly -2, so no step down follows.
  EXPECT_EQ(roundedQuotient(-5, 2), -2);
  EXPECT_EQ(roundedQuotient(10000, 3), 3333);
  EXPECT_EQ(roundedQuotient(20000, 3), 6667);
}

}  // namespace
}  // namespace quorvel
