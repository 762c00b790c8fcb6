#include "hardware/raster/png_image.hpp"

#include <zlib.h>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t u32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The chunks of a PNG by type, each checked against its CRC; the IDAT inflated.
struct Decoded {
  std::map<std::string, Bytes> chunks;
  std::vector<std::string> order;
  Bytes rows;
};

Decoded decode(const Bytes& png) {
  Decoded out;
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', 13, 10, 0x1a, 10}));
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = u32(png, at);
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const std::uint32_t crc =
        static_cast<std::uint32_t>(::crc32(0, png.data() + at + 4, length + 4));
    EXPECT_EQ(u32(png, at + 8 + length), crc) << type;
    out.order.push_back(type);
    out.chunks[type].assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                            png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    at += 12 + length;
  }
  const Bytes& idat = out.chunks["IDAT"];
  uLongf size = 1 << 20;
  out.rows.resize(size);
  EXPECT_EQ(::uncompress(out.rows.data(), &size, idat.data(), idat.size()), Z_OK);
  out.rows.resize(size);
  return out;
}

TEST(PngImage, OneBitGreyRowsWithTheirResolution) {
  // 10 dots wide, 2 bytes a row; the third row is missing from the data and prints white.
  const BitImage image{
      .width = 10, .height = 3, .bytesPerRow = 2, .data = {0x80, 0x40, 0x0F, 0xFF}};
  const Decoded png = decode(encodePng(image, 7992));
  EXPECT_EQ(png.order, (std::vector<std::string>{"IHDR", "pHYs", "IDAT", "IEND"}));
  // 10 × 3, depth 1, greyscale, deflate, no filter, no interlace.
  EXPECT_EQ(png.chunks.at("IHDR"), (Bytes{0, 0, 0, 10, 0, 0, 0, 3, 1, 0, 0, 0, 0}));
  EXPECT_EQ(png.chunks.at("pHYs"), (Bytes{0, 0, 0x1F, 0x38, 0, 0, 0x1F, 0x38, 1}));
  // Each row: filter 0, then the bits inverted (in PNG grey 0 is black).
  EXPECT_EQ(png.rows, (Bytes{0, 0x7F, 0xBF, 0, 0xF0, 0x00, 0, 0xFF, 0xFF}));

  const Decoded bare = decode(encodePng(image));
  EXPECT_EQ(bare.order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(bare.rows, png.rows);
}

TEST(PngImage, RefusesImagesItCannotDescribe) {
  EXPECT_THROW(encodePng(blankImage(0, 5)), std::invalid_argument);
  EXPECT_THROW(encodePng(blankImage(8, 0)), std::invalid_argument);
  EXPECT_THROW(encodePng(BitImage{.width = 17, .height = 1, .bytesPerRow = 2, .data = {0, 0}}),
               std::invalid_argument);
}

}  // namespace
}  // namespace quorvel
