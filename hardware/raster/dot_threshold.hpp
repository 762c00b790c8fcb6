// Reduction of drawn pixels to printer dots: a pixel is a black dot when it is opaque enough and
// dark enough, so anti-aliased text edges keep their weight on paper.
#pragma once

#include <cstdint>

#include "hardware/raster/bit_image.hpp"

namespace quorvel {

// Black when alpha is above 127 and the luminance 0.299 R + 0.587 G + 0.114 B is below 150.
constexpr bool isDotBlack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t alpha) {
  return alpha > 127 && 299 * r + 587 * g + 114 * b < 150000;
}

// Thresholds `rows` rows of a 32-bit ARGB pixel buffer (native-endian words, cairo's
// CAIRO_FORMAT_ARGB32 with opaque pixels) into image rows firstRow onwards. The buffer is as wide
// as the image; rows past the image's end are ignored.
void thresholdArgbRows(const std::uint8_t* pixels, int stride, int rows, BitImage& image,
                       int firstRow);

}  // namespace quorvel
