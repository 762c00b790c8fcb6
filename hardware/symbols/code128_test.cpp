#include "hardware/symbols/code128.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "hardware/raster/symbol_drawing.hpp"
#include "hardware/testing/symbol_reader.hpp"

namespace quorvel {
namespace {

TEST(Code128, ChoosesSetsAndCheckValue) {
  struct Case {
    std::string text;
    std::vector<int> values;
  };
  const std::vector<Case> cases = {
      // Eight digits: set C throughout.
      {"12345678", {105, 12, 34, 56, 78, 47, 106}},
      // Three digits: a run of 3 is neither 4 long nor an even run to the end.
      {"123", {104, 17, 99, 23, (104 + 17 + 99 * 2 + 23 * 3) % 103, 106}},
      // Letters then an even run of digits at the end.
      {"AB12", {104, 33, 34, 99, 12, (104 + 33 + 34 * 2 + 99 * 3 + 12 * 4) % 103, 106}},
      // Four digits inside the text switch to C and back to B.
      {"A1234B",
       {104, 33, 99, 12, 34, 100, 34,
        (104 + 33 + 99 * 2 + 12 * 3 + 34 * 4 + 100 * 5 + 34 * 6) % 103, 106}},
      // An odd run of five: two pairs in C, the last digit in B.
      {"12345", {105, 12, 34, 100, 21, (105 + 12 + 34 * 2 + 100 * 3 + 21 * 4) % 103, 106}},
      {"a", {104, 65, (104 + 65) % 103, 106}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(code128Values(c.text), c.values);
    const ModulePattern pattern = encodeCode128(c.text);
    EXPECT_EQ(pattern.size(), (c.values.size() - 1) * 11 + 13);
    EXPECT_EQ(pattern.substr(pattern.size() - 13), "1100011101011");  // stop, final bar of 2
  }
}

TEST(Code128, RefusesWhatSetBCannotCarry) {
  for (const std::string& text :
       {std::string("caf\xc3\xa9"), std::string("A\tB"), std::string("1\x01")}) {
    SCOPED_TRACE(text);
    const DomainError e = testing::domainError([&] { encodeCode128(text); });
    EXPECT_EQ(e.errorCode(), ErrorCode::Validation);
    EXPECT_EQ(e.message(), "Code 128 (set B) supports ASCII 32-127 only");
  }
  EXPECT_EQ(testing::domainError([] { encodeCode128(""); }).message(),
            "Code 128 needs at least one character");
}

// Every symbol value a text can produce, printed and read back by a barcode reader.
TEST(Code128, ReaderReadsBackMixedTexts) {
  std::string printable;
  for (char c = 32; c < 127; ++c) printable += c;
  std::string pairs;
  for (int n = 0; n < 100; ++n) pairs += std::to_string(n / 10) + std::to_string(n % 10);
  const std::vector<std::string> texts = {
      "S01-D01-000123",
      "R-S01-D01-000042",
      "Ticket #42/7 ok",
      "a1b22c333d4444e55555",
      "0",
      "12345678",
      printable,
      pairs,
  };
  int n = 0;
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    const auto read = testing::readSymbols(barsImage(encodeCode128(text), 2, 80, 12),
                                           "code128-" + std::to_string(n++));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].type, "CODE-128");
    EXPECT_EQ(read[0].data, text);
  }
}

}  // namespace
}  // namespace quorvel
