// Where things go on a label, in printer dots, from the label printer settings: margin, name
// line, barcode and bottom line, and the label's own size.
#pragma once

#include "hardware/labels/label_printer_settings.hpp"

namespace quorvel {

// Widest label a desktop label printer takes (a 4.25-inch print head) and a generous length.
inline constexpr double kMaxLabelWidthMm = 108;
inline constexpr double kMaxLabelHeightMm = 500;

struct LabelGeometry {
  int dotsPerMm = 8;
  int margin = 16;
  int nameY = 16;
  int barcodeY = 48;
  int barcodeHeight = 96;
  int bottomY = 176;
  int width = 400;
  int height = 240;
};

// The geometry of the settings' label. DomainError VALIDATION when the label has no size or is
// larger than a label printer prints ("Label width must be more than 0 and at most 108 mm",
// likewise for the height), when the margins leave no room, or when the resolution, gap or
// barcode height is out of range.
LabelGeometry labelGeometry(const LabelPrinterSettings& settings);

// x rounded to the nearest integer, halves upward.
int nearestLabelDot(double x);

}  // namespace quorvel
