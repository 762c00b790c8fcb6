/*
 * Checks the printer bytes exactly: how an image is cut into GS v 0 bands, and how those bands sit
 * between reset, drawer pulse, feed and cut. The first test walks the stream from header to header
 * with a helper, while the others compare whole streams byte by byte.
 */
#include "hardware/raster/graphics_receipt_stream.hpp"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Offsets of every GS v 0 header in the stream with the rows it announces.
std::vector<std::pair<std::size_t, int>> bands(const Bytes& s, int bytesPerRow) {
  std::vector<std::pair<std::size_t, int>> out;
  std::size_t i = 0;
  // All 8 header bytes must be in range before the row count is read from offsets 6 and 7.
  while (i + 8 <= s.size() && s[i] == 29 && s[i + 1] == 118) {
    const int rows = s[i + 6] | (s[i + 7] << 8);
    out.emplace_back(i, rows);
    // Jumps over the header and its rows: 128 rows of 72 bytes put the next header 8 + 9216 = 9224
    // bytes on.
    i += 8 + static_cast<std::size_t>(rows * bytesPerRow);
  }
  return out;
}

TEST(RasterBands, ThreeHundredRowsGoInBandsOf128_128_44) {
  BitImage image = blankImage(576, 300);
  // Byte values count up and wrap at 256, so neighbouring rows differ and a shifted payload is
  // noticed.
  for (std::size_t i = 0; i < image.data.size(); ++i) image.data[i] = static_cast<std::uint8_t>(i);
  Bytes out;
  appendRasterBands(out, image);
  const auto found = bands(out, 72);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].second, 128);
  EXPECT_EQ(found[1].second, 128);
  EXPECT_EQ(found[2].second, 44);
  EXPECT_EQ(out.size(), 3 * 8 + image.data.size());
  // Header: GS v 0 m=0, 72 bytes per row low first, 128 rows low first; then the rows in order.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{29, 118, 48, 0, 72, 0, 128, 0}));
  EXPECT_EQ(out[8 + 5], image.data[5]);
  EXPECT_EQ(out[found[2].first + 8], image.data[256 * 72]);
  EXPECT_EQ(out.back(), image.data.back());
}

TEST(RasterBands, MissingBytesGoAsZeroAndEmptyImagesSendNothing) {
  // Three rows of two bytes need six bytes, but only three are given.
  BitImage shortData{.width = 16, .height = 3, .bytesPerRow = 2, .data = {0xff, 0xff, 0xff}};
  Bytes out;
  appendRasterBands(out, shortData, 2);
  // The first band is padded with one zero; the second, row 2, is all padding.
  EXPECT_EQ(out, (Bytes{29, 118, 48, 0, 2, 0, 2, 0, 0xff, 0xff, 0xff, 0,  //
                        29, 118, 48, 0, 2, 0, 1, 0, 0,    0}));
  Bytes none;
  appendRasterBands(none, blankImage(576, 0));
  EXPECT_TRUE(none.empty());
  EXPECT_THROW(appendRasterBands(none, shortData, 0), std::invalid_argument);
}

TEST(GraphicsReceiptStream, ResetDrawerImageFeedCut) {
  const BitImage image = blankImage(8, 1);
  EXPECT_EQ(graphicsReceiptStream(image, {.codePage = 16, .openDrawer = true, .cutPaper = true}),
            (Bytes{27, 64,  27, 116, 16, 27, 112, 0, 25, 250,  //
                   29, 118, 48, 0,   1,  0,  1,   0, 0,        //
                   27, 100, 4,  29,  86, 66, 3}));
  EXPECT_EQ(graphicsReceiptStream(image, {.codePage = 0, .openDrawer = false, .cutPaper = false}),
            (Bytes{27, 64, 27, 116, 0, 29, 118, 48, 0, 1, 0, 1, 0, 0, 27, 100, 4}));
}

}  // namespace
}  // namespace quorvel
