// The 1-bit image printers take: rows top to bottom, each bytesPerRow bytes, most significant bit
// the leftmost dot, a set bit a black dot. Receipts, symbols and previews are all drawn into it.
#pragma once

#include <cstdint>
#include <vector>

namespace quorvel {

struct BitImage {
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;
  std::vector<std::uint8_t> data = {};  // bytesPerRow × height
};

// An all-white image; std::invalid_argument for a negative size.
BitImage blankImage(int width, int height);

// False outside the image.
bool isBlack(const BitImage& image, int x, int y);

// Blackens the rectangle, clipped to the image.
void fillBlack(BitImage& image, int x, int y, int width, int height);

// How many black dots the image holds (tests and previews compare images by it).
std::int64_t blackCount(const BitImage& image);

}  // namespace quorvel
