// The receipt laid out top to bottom as positioned drawing items: text lines, dashed rules,
// barcode bars and the QR code, with the image height they need. Text is wrapped as it prints.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "hardware/raster/raster_receipt.hpp"
#include "hardware/raster/receipt_metrics.hpp"
#include "hardware/raster/text_shaper.hpp"
#include "hardware/symbols/module_pattern.hpp"
#include "hardware/symbols/qr_code.hpp"

namespace quorvel {

// One line of text; its baseline is at top + font size.
struct TextRun {
  std::string text = {};  // as drawn: numbers already protected on right-to-left receipts
  TextFont font = {};
  int anchorX = 0;
  TextAlign align = TextAlign::Left;
  int top = 0;
};

// A dashed line `thickness` dots thick from `top`: dashes of 6 dots every 10 from `left` while
// x < `right`.
struct DashedRule {
  int top = 0;
  int thickness = 2;
  int left = 0;
  int right = 0;
};

struct BarsRun {
  ModulePattern pattern = {};
  int left = 0;
  int top = 0;
  int module = 2;
  int height = 0;
};

struct QrRun {
  QrMatrix matrix = {};
  int left = 0;
  int top = 0;
  int module = 2;
};

using LayoutItem = std::variant<TextRun, DashedRule, BarsRun, QrRun>;

struct ReceiptLayout {
  ReceiptMetrics metrics;
  int height = 0;  // sum of the block heights
  std::vector<LayoutItem> items;
};

// Lays the receipt out at the metrics' width: header, meta, items, totals, payments, footer, the
// Code 128 of the barcode data with its text, the QR code, a closing space. Raises the symbol
// encoders' DomainError for codes they cannot carry.
ReceiptLayout layoutReceipt(const RasterReceipt& receipt, const ReceiptMetrics& metrics,
                            const TextShaper& shaper);

// Dots per module of a Code 128 pattern on the receipt: 2 or 3 as the content width allows, 1
// when 2-dot modules with their quiet zones would run off the paper, 0 when not even that fits.
int barcodeModule(int patternLength, const ReceiptMetrics& metrics);

}  // namespace quorvel
