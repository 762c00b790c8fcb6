// A 1-bit receipt image as a PNG file (1-bit greyscale, with its physical resolution), the
// form a bitmap job takes to the print spooler's image filters.
#pragma once

#include <cstdint>
#include <string>

#include "hardware/raster/bit_image.hpp"

namespace quorvel {

// Rows beyond the image data are white; pixels beyond width in a row are ignored.
// pixelsPerMetre goes into the pHYs chunk (0: no chunk). std::invalid_argument for an image
// whose row bytes cannot hold its width.
std::string monoPng(const BitImage& image, std::uint32_t pixelsPerMetre);

}  // namespace quorvel
