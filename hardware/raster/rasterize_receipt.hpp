// A receipt drawn as the 1-bit image printers take: text shaped in the receipt font (Arabic
// joined and ordered right to left), rules, the barcode and the QR code, at the paper's dots.
#pragma once

#include <string>

#include "hardware/raster/bit_image.hpp"
#include "hardware/raster/raster_receipt.hpp"
#include "hardware/raster/raster_settings.hpp"
#include "hardware/raster/receipt_layout.hpp"
#include "hardware/raster/text_shaper.hpp"

namespace quorvel {

// The receipt at widthDots (576 for 80 mm paper, 384 for 58 mm). DomainError VALIDATION when the
// settings' font is not installed or a code cannot be printed in its symbology;
// std::invalid_argument for a width outside 64-4096 dots.
BitImage rasterizeReceipt(const RasterReceipt& receipt, int widthDots,
                          const RasterSettings& settings = {});

// The receipt drawn at widthDots as a PNG data URL (black dots on white), for previews and
// diagnostics in the screens. Same failures as rasterizeReceipt.
std::string receiptPreviewDataUrl(const RasterReceipt& receipt, int widthDots = 576,
                                  const RasterSettings& settings = {});

// Draws a laid-out receipt: text through the shaper, reduced to dots pixel by pixel; rules and
// symbols straight as dots.
BitImage drawReceipt(const ReceiptLayout& layout, const TextShaper& shaper);

}  // namespace quorvel
