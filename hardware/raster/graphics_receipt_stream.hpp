// ESC/POS bytes that print a 1-bit image: GS v 0 raster bands, and the whole graphics receipt
// (reset, optional drawer pulse, the image, feed, optional cut) as one job.
#pragma once

#include <cstdint>
#include <vector>

#include "hardware/raster/bit_image.hpp"

namespace quorvel {

// For each band of at most `bandRows` rows: 29 118 48 0, bytesPerRow and the band's rows as two
// bytes each (low first), then the rows' bytes; a byte missing from the image's data is sent as 0.
// std::invalid_argument for bandRows < 1 or a row wider than 65535 bytes.
void appendRasterBands(std::vector<std::uint8_t>& out, const BitImage& image, int bandRows = 128);

struct GraphicsReceiptOptions {
  int codePage = 16;        // ESC t character table, selected after the reset
  bool openDrawer = false;  // drawer pulse (pin 2) before anything prints
  bool cutPaper = true;
};

// ESC @, ESC t codePage, [ESC p 0 25 250], the image in bands of 128 rows, ESC d 4, [GS V 66 3].
std::vector<std::uint8_t> graphicsReceiptStream(const BitImage& image,
                                                const GraphicsReceiptOptions& options = {});

}  // namespace quorvel
