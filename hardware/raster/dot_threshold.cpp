/*
 * Turns rows of 32-bit pixels into packed printer dots, so a drawing can be converted in strips,
 * each placed at its own firstRow.
 */
#include "hardware/raster/dot_threshold.hpp"

#include <algorithm>
#include <cstring>

namespace quorvel {

void thresholdArgbRows(const std::uint8_t* pixels, int stride, int rows, BitImage& image,
                       int firstRow) {
  // Both ends are clipped to the image. With firstRow at -2, drawing starts at image row 0 from
  // the buffer's third row.
  const int last = std::min(image.height, firstRow + rows);
  for (int row = std::max(0, firstRow); row < last; ++row) {
    const std::uint8_t* src =
        pixels + static_cast<std::size_t>(row - firstRow) * static_cast<std::size_t>(stride);
    std::uint8_t* dst = image.data.data() +
                        static_cast<std::size_t>(row) * static_cast<std::size_t>(image.bytesPerRow);
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t argb;
      // Copied rather than read through a cast pointer, which would need aligned pixels and break
      // the aliasing rules.
      std::memcpy(&argb, src + static_cast<std::size_t>(x) * 4, 4);
      const auto a = static_cast<std::uint8_t>(argb >> 24);
      const auto r = static_cast<std::uint8_t>(argb >> 16);
      const auto g = static_cast<std::uint8_t>(argb >> 8);
      const auto b = static_cast<std::uint8_t>(argb);
      // Bits are only ever set, so dots already black stay black under a white pixel.
      if (isDotBlack(r, g, b, a)) dst[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
}

}  // namespace quorvel
