/*
 * Checks the exact text both functions give, from tables of inputs and expected results, with each
 * failure labelled by its case.
 */
#include "sheets/number_text.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ShortestNumberText, PrintsAsAScreenScriptDoes) {
  // The neighbours matter most: the 21-digit number is still plain while 1e21 is not, and 0.000001
  // is plain while 1e-7 is not.
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-12.5, "-12.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e6, "1000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e21, "1e+21"},
      {0.000001, "0.000001"},
      {0.0000001, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {-2.5e300, "-2.5e+300"},
      {1234.5678, "1234.5678"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(shortestNumberText(value), expected) << expected;
  }
}

TEST(RoundedNumberText, RoundsCellNumbersToTenDecimals) {
  // "0.12345678916" has eleven decimals, so its tenth rounds up from 1 to 2. "2024-01-05" starts
  // with a readable 2024 and is refused for what follows it.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"12.300000000000001", "12.3"},
      {"0.30000000000000004", "0.3"},
      {"40", "40"},
      {"1.5E+3", "1500"},
      {" 7 ", "7"},
      {"-0.00000000004", "0"},
      {"0.12345678916", "0.1234567892"},
      {"123456789.123456789", "123456789.12345679"},
      {"1e300", "1e+300"},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"2024-01-05", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(roundedNumberText(text), expected) << text;
  }
}

}  // namespace
}  // namespace quorvel
