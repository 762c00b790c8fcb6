/*
 * Checks size sorting, variant keys, list cleaning and label comparison on literal inputs, mixing
 * French, English and Arabic spellings.
 */
#include "core/variant_grid.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

std::vector<std::string> sortedSizes(std::vector<std::string> sizes) {
  // Sizes that compare equal keep their input order.
  std::stable_sort(sizes.begin(), sizes.end(),
                   [](const auto& a, const auto& b) { return compareSizes(a, b) < 0; });
  return sizes;
}

TEST(VariantGrid, SizesSortMonthsThenNumbersThenLettersThenTheRest) {
  struct Case {
    std::vector<std::string> in;
    std::vector<std::string> sorted;
  };
  // A months size sorts before a years size whatever the length, so "24 شهر" precedes "2 ans".
  // Sorting only reorders: " m " ranks as M but keeps its blanks.
  const Case cases[] = {
      {{"40", "M", "6-12 mois", "Unique", "38", "S"},
       {"6-12 mois", "38", "40", "S", "M", "Unique"}},
      {{"Unique", "XL", "M", "S", "40", "38", "4 ans", "2 ans", "3-6 mois", "0-3 mois"},
       {"0-3 mois", "3-6 mois", "2 ans", "4 ans", "38", "40", "S", "M", "XL", "Unique"}},
      // Numbers compare as numbers, not as text; a decimal comma is a decimal part.
      {{"10 ans", "8 ans", "38,5", "38"}, {"8 ans", "10 ans", "38", "38,5"}},
      {{"xl", "xs", " m "}, {"xs", " m ", "xl"}},
      {{"12 MONTHS", "2 ans", "24 شهر"}, {"12 MONTHS", "24 شهر", "2 ans"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.front());
    EXPECT_EQ(sortedSizes(c.in), c.sorted);
  }
}

TEST(VariantGrid, KeysAndCleanedLists) {
  EXPECT_EQ(variantKey("M", "Rouge"), "M|Rouge");
  EXPECT_EQ(variantKey(std::nullopt, "Bleu"), "|Bleu");
  EXPECT_EQ(variantKey("42", std::nullopt), "42|");
  EXPECT_EQ(cleanVariantList({" S", "M", "", "L ", "M", "  "}),
            (std::vector<std::string>{"S", "M", "L"}));
  // Comparing raw bytes would fail both checks: the UTF-8 bytes of É and a lowercase b are both
  // greater than an uppercase R.
  EXPECT_LT(compareLabels("Écru", "Rouge"), 0);
  EXPECT_LT(compareLabels("bleu", "Rouge"), 0);
}

}  // namespace
}  // namespace quorvel
