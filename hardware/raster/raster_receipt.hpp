// What a receipt image is drawn from: the receipt's texts already formatted in its language,
// its direction, and the codes printed under it. A plain copy of the printer-independent receipt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hardware/raster/text_direction.hpp"

namespace quorvel {

struct RasterReceiptPair {
  std::string label = {};
  std::string value = {};
};

struct RasterReceiptTotal {
  std::string label = {};
  std::string value = {};
  bool emphasis = false;  // the grand total, printed larger and bold
};

struct RasterReceiptItem {
  std::string name = {};
  std::string detail = {};  // "2 x 50,00"
  std::string total = {};
  std::optional<std::string> note = {};
};

struct RasterReceipt {
  TextDirection direction = TextDirection::Ltr;
  std::string businessName = {};
  std::vector<std::string> headerLines = {};
  bool isReprint = false;
  std::optional<std::string> title = {};
  std::vector<RasterReceiptPair> meta = {};
  std::vector<RasterReceiptItem> items = {};
  std::vector<RasterReceiptTotal> totals = {};
  std::vector<RasterReceiptPair> payments = {};
  std::vector<std::string> footer = {};
  std::optional<std::string> barcodeData = {};  // printed as Code 128 with its text
  std::optional<std::string> qrData = {};       // printed as a QR code under the barcode
};

}  // namespace quorvel
