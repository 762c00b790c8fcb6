// Barcode and QR symbols drawn as dots: whole modules, no scaling, so a printed symbol keeps the
// exact bar widths a scanner measures.
#pragma once

#include "hardware/raster/bit_image.hpp"
#include "hardware/symbols/module_pattern.hpp"
#include "hardware/symbols/qr_code.hpp"

namespace quorvel {

// Each "1" of the pattern as a bar `module` dots wide and `height` high, from (left, top).
void drawBars(BitImage& image, const ModulePattern& pattern, int left, int top, int module,
              int height);

// Each dark module as a square `module` dots wide, the symbol's top left at (left, top).
void drawQr(BitImage& image, const QrMatrix& matrix, int left, int top, int module);

// The symbol alone with `quietModules` light modules on every side.
BitImage barsImage(const ModulePattern& pattern, int module, int height, int quietModules);
BitImage qrImage(const QrMatrix& matrix, int module, int quietModules);

}  // namespace quorvel
