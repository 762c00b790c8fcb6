/*
 * Derives receipt sizes from the paper width, rounding by adding 0.5 and flooring, so halves go
 * upward even below zero: -2.5 becomes -2.
 */
#include "hardware/raster/receipt_metrics.hpp"

#include <cmath>

namespace quorvel {

int nearestDot(double x) {
  return static_cast<int>(std::floor(x + 0.5));
}

ReceiptMetrics receiptMetrics(int width, TextDirection direction) {
  ReceiptMetrics m;
  m.width = width;
  m.base = width >= 576 ? 24 : 19;
  m.margin = nearestDot(0.01 * width);
  m.content = width - 2 * m.margin;
  m.direction = direction;
  return m;
}

int lineHeight(int fontSize) {
  return nearestDot(1.3 * fontSize);
}

}  // namespace quorvel
