/*
 * Runs the text layout functions on tables of literal results, so a change in spacing or cutting
 * shows as a differing string. The accented cases matter most: widths count characters, while
 * those letters take two bytes each in UTF-8.
 */
#include "hardware/escpos/text_layout.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Lines = std::vector<std::string>;

TEST(WrapText, Cases) {
  struct Case {
    const char* text;
    int width;
    Lines expected;
  };
  const Case cases[] = {
      {"", 10, {}},
      {"   \t ", 10, {}},
      {"Lait demi-écrémé 1L", 10, {"Lait", "demi-écrém", "é", "1L"}},
      {"un  deux\ttrois", 9, {"un deux", "trois"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"Épicerie du Centre", 24, {"Épicerie du Centre"}},
      {"Épicerie du Centre", 16, {"Épicerie du", "Centre"}},
  };
  // The trace names the failing input, since all the cases share one assertion.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wrapText(c.text, c.width), c.expected);
  }
  EXPECT_THROW(wrapText("x", 0), std::invalid_argument);
}

TEST(PairColumns, Cases) {
  struct Case {
    const char* left;
    const char* right;
    int width;
    const char* expected;
  };
  // The right text and one space are reserved first: "12,00" in 16 columns leaves 16 - 5 - 1 = 10
  // for the label, hence "Sous-total". "123456789" in 10 columns leaves 0, which already moves the
  // amount to a second line.
  const Case cases[] = {
      {"TOTAL", "1 500,00", 16, "TOTAL   1 500,00"},
      {"Sous-total très long", "12,00", 16, "Sous-total 12,00"},
      {"é", "à", 5, "é   à"},
      // room is negative: the label alone, then the amount right-aligned on the next line.
      {"123456789", "1 234 567 890,00", 16, "123456789\n1 234 567 890,00"},
      {"Total", "123456789", 10, "Total\n 123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    EXPECT_EQ(pairColumns(c.left, c.right, c.width), c.expected);
  }
}

TEST(ReceiptColumns, ByPaperWidth) {
  EXPECT_EQ(receiptColumns(58), 32);
  EXPECT_EQ(receiptColumns(80), 48);
}

}  // namespace
}  // namespace quorvel
