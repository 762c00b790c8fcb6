/*
 * Tests the encoders from three sides: against patterns written out by hand, through a barcode
 * reader that must return the full number, and with codes that must be refused. The last two go
 * through linearPattern, so they also cover the choice of encoder by symbology.
 */
#include "hardware/symbols/ean.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "hardware/raster/symbol_drawing.hpp"
#include "hardware/symbols/linear_symbol.hpp"
#include "hardware/testing/symbol_reader.hpp"

namespace quorvel {
namespace {

// The expected modules are literals, so a mistake in the set tables cannot cancel itself out as it
// could if the test derived them.
TEST(Ean, KnownPatterns) {
  // The first digit 4 selects L G L L G G for digits 2 to 7.
  EXPECT_EQ(encodeEan13("4006381333931"),
            "101"
            "0001101"
            "0100111"
            "0101111"
            "0111101"
            "0001001"
            "0110011"  // 0 0 6 3 8 1 (LGLLGG)
            "01010"
            "1000010"
            "1000010"
            "1000010"
            "1110100"
            "1000010"
            "1100110"  // 3 3 3 9 3 1
            "101");
  EXPECT_EQ(encodeEan8("96385074"),
            "101"
            "0001011"
            "0101111"
            "0111101"
            "0110111"  // 9 6 3 8
            "01010"
            "1001110"
            "1110010"
            "1000100"
            "1011100"  // 5 0 7 4
            "101");
  // One side completes 11 digits, the other gets the finished 13, so both the check digit 2 and
  // the leading 0 must be right.
  EXPECT_EQ(encodeUpcA("03600029145"), encodeEan13("0036000291452"));
}

// The code is what the encoder is given; readData is what the reader must return, one digit longer
// when the check digit was left off.
struct ReadCase {
  std::string code;
  Symbology symbology;
  std::string readType, readData;
};

// A check digit left off is completed; the reader reads the full number.
TEST(Ean, ReaderReadsBackWithCheckDigits) {
  const std::vector<ReadCase> cases = {
      {"200000000001", Symbology::EAN13, "EAN-13", "2000000000015"},
      {"2030000000012", Symbology::EAN13, "EAN-13", "2030000000012"},
      {"613000000000", Symbology::EAN13, "EAN-13", "6130000000008"},
      {"9638507", Symbology::EAN8, "EAN-8", "96385074"},
      {"61300002", Symbology::EAN8, "EAN-8", "61300002"},
      {"03600029145", Symbology::UPCA, "UPC-A", "036000291452"},
      {"012345678905", Symbology::UPCA, "UPC-A", "012345678905"},
  };
  // Gives each image its own name.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const auto read = testing::readSymbols(barsImage(linearPattern(c.code, c.symbology), 3, 90, 12),
                                           "ean-" + std::to_string(n++));
    // Stops the test before read[0] is used when the reader finds nothing.
    ASSERT_EQ(read.size(), 1u);
    // UPC-A has the bars of an EAN-13 with a leading 0, yet the reader is expected to report it as
    // UPC-A with 12 digits.
    EXPECT_EQ(read[0].type, c.readType);
    EXPECT_EQ(read[0].data, c.readData);
  }
}

TEST(Ean, RefusesNumbersTheSymbolCannotCarry) {
  struct Case {
    std::string code;
    Symbology symbology;
    std::string message;
  };
  // Covers lengths on both sides of the allowed pair, letters of a valid length, and last digits
  // one off: 6 where 5 is due, and 5 where 4 is due.
  const std::vector<Case> cases = {
      {"12345", Symbology::EAN13, "EAN-13 needs 12 or 13 digits"},
      {"20000000000150", Symbology::EAN13, "EAN-13 needs 12 or 13 digits"},
      {"ABCDEFGHIJKL", Symbology::EAN13, "EAN-13 needs 12 or 13 digits"},
      {"2000000000016", Symbology::EAN13, "EAN-13 check digit is wrong"},
      {"123456", Symbology::EAN8, "EAN-8 needs 7 or 8 digits"},
      {"96385075", Symbology::EAN8, "EAN-8 check digit is wrong"},
      {"1234567890", Symbology::UPCA, "UPC-A needs 11 or 12 digits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const DomainError e = testing::domainError([&] { linearPattern(c.code, c.symbology); });
    EXPECT_EQ(e.errorCode(), ErrorCode::Validation);
    // The UPC-A case must name UPC-A, although its bars are drawn by the EAN-13 encoder.
    EXPECT_EQ(e.message(), c.message);
  }
}

}  // namespace
}  // namespace quorvel
