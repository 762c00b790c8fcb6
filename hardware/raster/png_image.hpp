// A 1-bit image as a PNG file (1-bit greyscale, black dots on white, with its resolution on
// paper when given): bitmap jobs to the print spooler, receipt previews, and the files the
// barcode reader checks in tests all take this one encoding.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "hardware/raster/bit_image.hpp"

namespace quorvel {

// The PNG bytes of the image: a set bit is a black pixel, anything else white. Rows beyond the
// image data are white; bits beyond width in a row are ignored. pixelsPerMetre goes into the
// pHYs chunk (0: no chunk). std::invalid_argument for an image without a pixel or whose row
// bytes cannot hold its width.
std::vector<std::uint8_t> encodePng(const BitImage& image, std::uint32_t pixelsPerMetre = 0);

// "data:image/png;base64,..." of encodePng(image): what a receipt preview shows.
std::string pngDataUrl(const BitImage& image);

// Writes encodePng(image) to the path; std::runtime_error naming the path when that fails.
void writePng(const BitImage& image, const std::filesystem::path& path);

}  // namespace quorvel
