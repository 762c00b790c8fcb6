// The rasteriser behind the receipt drivers: a receipt document drawn with shaped text at the
// printer's dots per line, as the 1-bit image the graphics stream and bitmap jobs print.
#pragma once

#include <cstdint>

#include "hardware/raster/bit_image.hpp"
#include "hardware/raster/raster_receipt.hpp"
#include "hardware/raster/raster_settings.hpp"
#include "hardware/receipt/receipt_document.hpp"

namespace quorvel {

// The document's texts and codes as the rasteriser takes them.
RasterReceipt rasterReceiptOf(const ReceiptDocument& document);

// The document drawn widthDots wide; the rasteriser's errors (a missing font, a width it
// cannot draw) pass through.
BitImage rasterizeDocument(const ReceiptDocument& document, std::int64_t widthDots,
                           const RasterSettings& settings = {});

}  // namespace quorvel
