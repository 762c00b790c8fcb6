/*
 * Creates, reads and draws packed 1-bit images, where the dot at x sits in byte x / 8 of its row
 * under the mask 0x80 >> (x % 8).
 */
#include "hardware/raster/bit_image.hpp"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace quorvel {

BitImage blankImage(int width, int height) {
  if (width < 0 || height < 0) throw std::invalid_argument("blankImage: negative size");
  BitImage image;
  image.width = width;
  image.height = height;
  // Rounded up to whole bytes: 576 dots take 72 bytes and 3 dots take one, whose last five bits
  // are padding. The casts below make the size multiply in size_t, where a large image does not
  // overflow int.
  image.bytesPerRow = (width + 7) / 8;
  image.data.assign(static_cast<std::size_t>(image.bytesPerRow) * static_cast<std::size_t>(height),
                    0);
  return image;
}

bool isBlack(const BitImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
  const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.bytesPerRow) +
                         static_cast<std::size_t>(x / 8);
  // The size check covers an image whose data is shorter than its dimensions say; the absent dots
  // read as white.
  return at < image.data.size() && (image.data[at] & (0x80 >> (x % 8))) != 0;
}

// Clipping moves the edges inwards, so a rectangle starting at x = -3 with width 5 blackens
// columns 0 and 1. One wholly outside, or with no positive size, draws nothing. Unlike isBlack,
// this relies on data holding all bytesPerRow × height bytes.
void fillBlack(BitImage& image, int x, int y, int width, int height) {
  const int x0 = std::max(0, x);
  const int y0 = std::max(0, y);
  const int x1 = std::min(image.width, x + width);
  const int y1 = std::min(image.height, y + height);
  for (int row = y0; row < y1; ++row) {
    std::uint8_t* line = image.data.data() + static_cast<std::size_t>(row) *
                                                 static_cast<std::size_t>(image.bytesPerRow);
    for (int col = x0; col < x1; ++col)
      line[col / 8] |= static_cast<std::uint8_t>(0x80 >> (col % 8));
  }
}

// Counts whole bytes, so padding bits must stay zero for the result to equal the visible dots;
// blankImage and fillBlack keep them so.
std::int64_t blackCount(const BitImage& image) {
  std::int64_t n = 0;
  for (std::uint8_t byte : image.data) n += std::popcount(byte);
  return n;
}

}  // namespace quorvel
