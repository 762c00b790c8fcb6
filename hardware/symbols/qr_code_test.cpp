/*
 * Round-trips texts through encodeQr and a reader, then tests the limits of the data size. The
 * texts range from a short code to 603 characters, so several symbol versions are drawn.
 */
#include "hardware/symbols/qr_code.hpp"

#include <string>

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "hardware/raster/symbol_drawing.hpp"
#include "hardware/testing/symbol_reader.hpp"

namespace quorvel {
namespace {

TEST(QrCode, ReaderReadsBackTextsOfEverySize) {
  const std::vector<std::string> texts = {
      "S01-D01-000123",
      "https://quorvel.example/r/S01-D01-000123?t=1765800000000",
      "123456789012345678901234567890",
      std::string(600, 'x') + "end",
  };
  int n = 0;
  for (const auto& text : texts) {
    // Keeps the failure message short for the long text.
    SCOPED_TRACE(text.substr(0, 40));
    const QrMatrix matrix = encodeQr(text);
    EXPECT_EQ((matrix.size - 17) % 4, 0);  // 21, 25, ... 177 modules: a real version size
    const auto read = testing::readSymbols(qrImage(matrix, 4, 4), "qr-" + std::to_string(n++));
    // Guards the read[0] accesses below.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].type, "QR-Code");
    EXPECT_EQ(read[0].data, text);
  }
}

TEST(QrCode, RefusesEmptyAndOversizedData) {
  EXPECT_EQ(testing::domainError([] { encodeQr(""); }).message(), "QR code needs data");
  // 2331 bytes of text is the most a symbol at level M carries.
  EXPECT_EQ(encodeQr(std::string(2331, 'a')).size, 177);
  // One byte past the largest accepted length, so this pair of checks pins the limit exactly.
  EXPECT_EQ(testing::domainError([] { encodeQr(std::string(2332, 'a')); }).message(),
            "QR code data is too long");
}

}  // namespace
}  // namespace quorvel
