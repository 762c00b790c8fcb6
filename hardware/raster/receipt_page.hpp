// The receipt as a printable HTML page, for receipt printers reached only through the system
// print dialog: the same document as the image, laid out by the web view at the paper's width.
#pragma once

#include <string>

#include "hardware/raster/raster_receipt.hpp"

namespace quorvel {

// One complete HTML document in UTF-8 whose html element carries the receipt's direction: paper
// width by automatic length, rows with the label at the start and the value (left to right,
// tabular figures, never wrapped) at the end, the barcode as a Code 128 SVG. Every text is
// escaped. Raises the Code 128 encoder's DomainError for barcode data it cannot carry.
std::string receiptPageHtml(const RasterReceipt& receipt, int paperWidthMm);

}  // namespace quorvel
