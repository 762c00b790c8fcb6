/*
 * Pins how typed or decimal text becomes integer amounts and quantities, using tables of input and
 * expected result. A refused amount or quantity comes back as an empty optional, so refusals share
 * a table with accepted input. The unit reader throws instead, so its refusals have a separate
 * test. Each row runs under a trace that prints its input, and no state passes between rows.
 */
#include "core/money_parse.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ParseMoney, ReadsTypedAmounts) {
  struct Case {
    // A std::string carries its length, so the last row can hold a null byte between 1 and 2; a C
    // string would end there and read as the accepted amount 1. That literal is split in two
    // because a null escape directly followed by 2 would be read as one octal escape.
    std::string text, currency;
    std::optional<Money> expected;
  };
  const Case cases[] = {
      {"1 500,5", "DZD", 150050},
      {"1500", "DZD", 150000},
      {"-3,75", "DZD", -375},
      {"0,125", "TND", 125},
      {"0,1", "TND", 100},
      {"1 234 567,89", "DZD", 123456789},
      {"1\u00a0234\u202f567,89", "DZD", 123456789},  // no-break and narrow no-break spaces
      {" \t12.5\n", "DZD", 1250},
      {"-0", "DZD", 0},
      {"007", "DZD", 700},
      {"0,12", "XYZ", 12},  // a code outside the table has two decimals
      {"90071992547409,91", "DZD", MAX_SAFE_INTEGER},
      {"-90071992547409,91", "DZD", -MAX_SAFE_INTEGER},
      // Refused.
      {"", "DZD", std::nullopt},
      {"   ", "DZD", std::nullopt},
      {"abc", "DZD", std::nullopt},
      {"12a", "DZD", std::nullopt},
      {"1.2.3", "DZD", std::nullopt},
      {"1,2,3", "DZD", std::nullopt},
      {"12,345", "DZD", std::nullopt},  // three decimals are refused, not cut
      {"0,1234", "TND", std::nullopt},
      {"1,234.56", "DZD", std::nullopt},
      {"1.234,56", "DZD", std::nullopt},
      {"1.", "DZD", std::nullopt},
      {",5", "DZD", std::nullopt},
      {"-", "DZD", std::nullopt},
      {"--5", "DZD", std::nullopt},
      {"+5", "DZD", std::nullopt},
      {"5-", "DZD", std::nullopt},
      {"- 5", "DZD", -500},                   // spaces go before the sign is read
      {"\u0661\u0662", "DZD", std::nullopt},  // Arabic-Indic digits are not typed amounts here
      {"1e3", "DZD", std::nullopt},
      {"90071992547409,92", "DZD", std::nullopt},  // beyond the valid range
      {"99999999999999999999999999", "DZD", std::nullopt},
      {"-99999999999999999999999999", "DZD", std::nullopt},
      {std::string("1\0"
                   "2",
                   3),
       "DZD", std::nullopt},
  };
  for (const auto& c : cases) {
    // The quotes keep the empty and the blank rows apart in a failure message.
    SCOPED_TRACE("\"" + c.text + "\" " + c.currency);
    EXPECT_EQ(parseMoney(c.text, c.currency), c.expected);
  }
}

// Too many decimals are refused here, not rounded: "0,0005" gives nothing, while qty turns
// "0.0005" into 1.
TEST(ParseQuantity, ReadsTypedQuantitiesInThousandths) {
  const std::pair<std::string, std::optional<Qty>> cases[] = {
      {"2", 2000},
      {"1,5", 1500},
      {"0.25", 250},
      {"1 250,125", 1250125},
      {"-1", -1000},
      {"", std::nullopt},
      {"0,0005", std::nullopt},
      {"1,5kg", std::nullopt},
      {"1,2,3", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseQuantity(text), expected);
  }
}

// Halves go toward positive infinity, not away from zero: 1.2345 is 1234.5 thousandths and gives
// 1235, but -1.2345 is -1234.5 and gives -1234. Just past the half, -1.23451 gives -1235.
TEST(Qty, ScalesDecimalUnitsWithHalvesUpward) {
  struct Case {
    std::string units;
    Qty expected;
  };
  // The rows with twelve-digit exponents still have a plain answer, zero. 9007199254740.9905 is
  // half a thousandth below the limit and must round up onto it without being refused.
  const Case cases[] = {
      {"1", 1000},
      {"1.5", 1500},
      {"0.25", 250},
      {"-0.25", -250},
      {"0.0005", 1},
      {"-0.0005", 0},
      {"1.2345", 1235},
      {"-1.2345", -1234},
      {"-1.23451", -1235},
      {"0.00049999", 0},
      {"0.000500001", 1},
      {"+2", 2000},
      {".5", 500},
      {"3.", 3000},
      {"1e-3", 1},
      {"1.5E2", 150000},
      {"25e-2", 250},
      {"0e999999999999", 0},
      {"5e-999999999999", 0},
      {"000000000000000000000001", 1000},
      {"9007199254740.991", MAX_SAFE_INTEGER},
      {"-9007199254740.991", -MAX_SAFE_INTEGER},
      {"9007199254740.9905", MAX_SAFE_INTEGER},
      {"-0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    EXPECT_EQ(qty(c.units), c.expected);
  }
}

// 123456789012345678 fits 64 bits as it stands, but not once it is multiplied by 1000.
TEST(Qty, RejectsNonNumbersAndOutOfRange) {
  for (const char* units : {"",
                            "-",
                            "+",
                            ".",
                            "abc",
                            "1,5",
                            "1.2.3",
                            "1e",
                            "1e+",
                            "e3",
                            " 1",
                            "1 ",
                            "--1",
                            "0x10",
                            "9007199254740.992",
                            "-9007199254740.992",
                            "9007199254740.9915",
                            "1e13",
                            "1e999999999999",
                            "123456789012345678"}) {
    SCOPED_TRACE(units);
    try {
      qty(units);
      // Reached only when qty returns. The failure is non-fatal, so the remaining rows still run.
      ADD_FAILURE() << "expected a range error";
    } catch (const std::range_error& e) {
      EXPECT_STREQ(e.what(), "quantity must be an integer (thousandths)");
    }
  }
}

}  // namespace
}  // namespace quorvel
