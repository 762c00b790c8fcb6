/*
 * Wraps a finished 1-bit image in the ESC/POS bytes that print it: reset, optional drawer pulse,
 * the image in bands, a paper feed and an optional cut. The printer acts on the bytes in the order
 * they come, so the order of the appends is the order of events on paper.
 */
#include "hardware/raster/graphics_receipt_stream.hpp"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace quorvel {
namespace {

constexpr std::uint8_t ESC = 27;
constexpr std::uint8_t GS = 29;

void append(std::vector<std::uint8_t>& out, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) out.push_back(b);
}

// Low byte first, as the raster command expects: 72 is sent as 72, 0 and 300 as 44, 1.
void appendWord(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

void appendRasterBands(std::vector<std::uint8_t>& out, const BitImage& image, int bandRows) {
  if (bandRows < 1) throw std::invalid_argument("appendRasterBands: bandRows must be positive");
  if (image.bytesPerRow < 0 || image.bytesPerRow > 0xFFFF || image.height < 0) {
    throw std::invalid_argument("appendRasterBands: image too wide for GS v 0");
  }
  const auto rowBytes = static_cast<std::size_t>(image.bytesPerRow);
  // Each band is a complete raster command with its own header, the last one holding what is left:
  // 300 rows in bands of 128 go out as 128, 128 and 44.
  for (int top = 0; top < image.height; top += bandRows) {
    const int rows = std::min(bandRows, image.height - top);
    append(out, {GS, 118, 48, 0});
    appendWord(out, image.bytesPerRow);
    appendWord(out, rows);
    const std::size_t begin = static_cast<std::size_t>(top) * rowBytes;
    const std::size_t end = begin + static_cast<std::size_t>(rows) * rowBytes;
    // Limits the copy to bytes the image really has. The shortfall is filled with white below,
    // because the header has already announced the full count and the printer would otherwise take
    // the next commands as image data.
    const std::size_t from = std::min(begin, image.data.size());
    const std::size_t to = std::min(end, image.data.size());
    out.insert(out.end(), image.data.begin() + static_cast<std::ptrdiff_t>(from),
               image.data.begin() + static_cast<std::ptrdiff_t>(to));
    out.insert(out.end(), (end - begin) - (to - from), 0);
  }
}

std::vector<std::uint8_t> graphicsReceiptStream(const BitImage& image,
                                                const GraphicsReceiptOptions& options) {
  std::vector<std::uint8_t> out;
  out.reserve(image.data.size() + image.data.size() / 1000 + 32);
  // ESC @ resets the printer and must come first, as it would undo the code page chosen right
  // after it.
  append(out, {ESC, 64, ESC, 116, static_cast<std::uint8_t>(options.codePage & 0xFF)});
  // Sent before the image, so the drawer opens without waiting for the print. The times count in 2
  // ms units: 50 ms on, 500 ms off.
  if (options.openDrawer) append(out, {ESC, 112, 0, 25, 250});
  appendRasterBands(out, image, 128);
  // Feeds four lines, so the end of the receipt clears the print head even when no cut follows.
  append(out, {ESC, 100, 4});
  if (options.cutPaper) append(out, {GS, 86, 66, 3});
  return out;
}

}  // namespace quorvel
