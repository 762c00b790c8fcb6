// A 1-bit receipt image: rows top to bottom, bytesPerRow bytes each, most significant bit the
// leftmost pixel, bit 1 black. What the rasteriser makes and GS v 0 and bitmap jobs print.
#pragma once

#include <cstdint>
#include <vector>

namespace quorvel {

struct ReceiptImage {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t bytesPerRow = 0;
  std::vector<std::uint8_t> data;
};

}  // namespace quorvel
