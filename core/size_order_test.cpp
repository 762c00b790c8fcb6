/*
 * Sorts a shuffled list of sizes with compareSizes and checks single pairs, so both the ranks and
 * the order inside a rank are pinned.
 */
#include "core/size_order.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(SizeOrder, MonthsThenNumbersThenLettersThenTheRest) {
  const std::vector<std::string> ordered = {"0-3 mois", "3-6 MONTHS", "2 ans", "4 ans", "38",
                                            "40,5",     "S",          "m ",    "XL",    "Unique"};
  std::vector<std::string> shuffled = {"Unique", "XL", "40,5",  "S",          "2 ans",
                                       "38",     "m ", "4 ans", "3-6 MONTHS", "0-3 mois"};
  // std::sort needs a strict "comes before", so only a negative result counts. No two labels here
  // tie, so just one sorted order is possible.
  std::sort(shuffled.begin(), shuffled.end(),
            [](const std::string& a, const std::string& b) { return compareSizes(a, b) < 0; });
  EXPECT_EQ(shuffled, ordered);
}

TEST(SizeOrder, EqualRanksCompareAsText) {
  EXPECT_LT(compareSizes("Grand", "Petit"), 0);
  EXPECT_EQ(compareSizes("S", "S"), 0);
  EXPECT_LT(compareSizes("40.5", "41"), 0);
  EXPECT_LT(compareSizes("12 شهر", "2 ans"), 0);  // months rank before years
}

}  // namespace
}  // namespace quorvel
