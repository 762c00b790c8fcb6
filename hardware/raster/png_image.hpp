// A 1-bit image as a PNG file (black dots on white), for receipt previews in the screens and for
// checking printed symbols with a barcode reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "hardware/raster/bit_image.hpp"

namespace quorvel {

// The PNG bytes of the image (8-bit greyscale look: set bit black, else white).
std::vector<std::uint8_t> encodePng(const BitImage& image);

// "data:image/png;base64,..." of encodePng(image): what a receipt preview shows.
std::string pngDataUrl(const BitImage& image);

// Writes encodePng(image) to the path; std::runtime_error naming the path when that fails.
void writePng(const BitImage& image, const std::filesystem::path& path);

}  // namespace quorvel
