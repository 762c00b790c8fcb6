/*
 * Checks the averaging rules through one table of inputs and expected costs, covering each early
 * return, rounding in both directions and the largest amounts. Values outside the permitted range
 * are checked apart, as they throw instead of returning a cost.
 */
#include "core/average_cost.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(WeightedAverageCost, FirstApplicableRule) {
  struct Case {
    std::string name;
    Qty onHand;
    Money average;
    Qty incoming;
    Money cost;
    Money expected;
  };
  // In the weighed case, (2500 x 1000 + 500 x 1600) / 3000 is exactly 1100, so no rounding is
  // involved.
  const std::vector<Case> cases = {
      {"125.5 rounds up", 10000, 100, 10000, 151, 126},
      {"negative stock takes the new cost", -4000, 100, 10000, 130, 130},
      {"empty stock takes the new cost", 0, 100, 10000, 130, 130},
      {"no average yet takes the new cost", 10000, 0, 5000, 80, 80},
      {"nothing coming in keeps the average", 10000, 100, 0, 999, 100},
      {"negative incoming keeps the average", 10000, 100, -1000, 999, 100},
      {"weighed quantities", 2500, 1000, 500, 1600, 1100},
      {"124.4 rounds down", 5000, 100, 4000, 155, 124},   // 1120/9 = 124.44
      {"negative half rounds up", 1000, 1, 1000, -2, 0},  // -0.5 -> 0
      {"largest amounts stay exact", MAX_SAFE_INTEGER, MAX_SAFE_INTEGER, MAX_SAFE_INTEGER,
       MAX_SAFE_INTEGER, MAX_SAFE_INTEGER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(weightedAverageCost(c.onHand, c.average, c.incoming, c.cost), c.expected);
  }
  // One step past either end of the range is refused, even where the other arguments are ordinary.
  EXPECT_THROW(weightedAverageCost(MAX_SAFE_INTEGER + 1, 100, 1000, 100), std::range_error);
  EXPECT_THROW(weightedAverageCost(1000, 100, 1000, -MAX_SAFE_INTEGER - 1), std::range_error);
}

}  // namespace
}  // namespace quorvel
