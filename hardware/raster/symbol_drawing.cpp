/*
 * Paints symbols into a bit image by turning modules into filled black rectangles; light modules
 * are left as they are, so the target must already be blank there. The two image functions create
 * a blank canvas with quiet zones and then use the drawing functions.
 */
#include "hardware/raster/symbol_drawing.hpp"

#include <stdexcept>

namespace quorvel {

void drawBars(BitImage& image, const ModulePattern& pattern, int left, int top, int module,
              int height) {
  if (module < 1) throw std::invalid_argument("drawBars: module must be at least 1 dot");
  // Neighbouring dark modules become one rectangle: "1101" at 3 dots per module gives a bar 6 dots
  // wide at offset 0 and one 3 dots wide at offset 9.
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '1') {
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i + run < pattern.size() && pattern[i + run] == '1') ++run;
    fillBlack(image, left + static_cast<int>(i) * module, top, static_cast<int>(run) * module,
              height);
    i += run;
  }
}

void drawQr(BitImage& image, const QrMatrix& matrix, int left, int top, int module) {
  if (module < 1) throw std::invalid_argument("drawQr: module must be at least 1 dot");
  for (int y = 0; y < matrix.size; ++y) {
    for (int x = 0; x < matrix.size; ++x) {
      if (matrix.at(x, y)) fillBlack(image, left + x * module, top + y * module, module, module);
    }
  }
}

BitImage barsImage(const ModulePattern& pattern, int module, int height, int quietModules) {
  // 100 modules at 2 dots with 10 quiet modules give 200 + 2 × 20 = 240 dots of width.
  const int quiet = quietModules * module;
  BitImage image =
      blankImage(static_cast<int>(pattern.size()) * module + 2 * quiet, height + 2 * quiet);
  drawBars(image, pattern, quiet, quiet, module, height);
  return image;
}

BitImage qrImage(const QrMatrix& matrix, int module, int quietModules) {
  const int side = (matrix.size + 2 * quietModules) * module;
  BitImage image = blankImage(side, side);
  drawQr(image, matrix, quietModules * module, quietModules * module, module);
  return image;
}

}  // namespace quorvel
