// Sizes and positions of a receipt image, all in printer dots and derived from its width: base
// font size, margin, content width, and which edge lines start from in each direction.
#pragma once

#include "hardware/raster/text_direction.hpp"
#include "hardware/raster/text_shaper.hpp"

namespace quorvel {

// x rounded to the nearest integer, halves upward.
int nearestDot(double x);

struct ReceiptMetrics {
  int width = 576;
  int base = 24;   // base font size: 24 from 576 dots up, else 19
  int margin = 6;  // 1 % of the width
  int content = 564;
  TextDirection direction = TextDirection::Ltr;

  bool rtl() const { return direction == TextDirection::Rtl; }
  int startX() const { return rtl() ? width - margin : margin; }
  int endX() const { return rtl() ? margin : width - margin; }
  TextAlign startAlign() const { return rtl() ? TextAlign::Right : TextAlign::Left; }
  TextAlign endAlign() const { return rtl() ? TextAlign::Left : TextAlign::Right; }
};

ReceiptMetrics receiptMetrics(int width, TextDirection direction);

// Height of a line of text of font size F: nearest(1.3 × F).
int lineHeight(int fontSize);

}  // namespace quorvel
