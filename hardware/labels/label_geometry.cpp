/*
 * Checks the label settings in millimetres, then turns them into whole printer dots. The checks
 * come first because converting NaN or a huge value to int is undefined. Positions build downward
 * from the margin: name, barcode, bottom line.
 */
#include "hardware/labels/label_geometry.hpp"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

void require(bool ok, const std::string& message, const char* field, double value) {
  if (!ok) throw DomainError(ErrorCode::Validation, message, {{"field", field}, {"value", value}});
}

// std::to_string gives six decimals, so 108 arrives as "108.000000" and leaves as "108". The
// decimal point stops the trimming, which keeps the zeros of 500.
std::string mm(double value) {
  std::string s = std::to_string(value);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// Rounds 2.5 to 3 and -2.5 to -2, unlike std::round, which takes halves away from zero.
int nearestLabelDot(double x) {
  return static_cast<int>(std::floor(x + 0.5));
}

LabelGeometry labelGeometry(const LabelPrinterSettings& s) {
  // NaN fails every comparison below, so it is refused like any other bad size.
  require(s.dotsPerMm >= 1 && s.dotsPerMm <= 24,
          "Label printer resolution must be 1 to 24 dots per mm", "dotsPerMm",
          static_cast<double>(s.dotsPerMm));
  require(s.widthMm > 0 && s.widthMm <= kMaxLabelWidthMm,
          "Label width must be more than 0 and at most " + mm(kMaxLabelWidthMm) + " mm", "widthMm",
          s.widthMm);
  require(s.heightMm > 0 && s.heightMm <= kMaxLabelHeightMm,
          "Label height must be more than 0 and at most " + mm(kMaxLabelHeightMm) + " mm",
          "heightMm", s.heightMm);
  require(s.gapMm >= 0 && s.gapMm <= 50, "Label gap must be 0 to 50 mm", "gapMm", s.gapMm);
  // The strict comparison leaves some room between the margins in both directions.
  require(s.marginMm >= 0 && 2 * s.marginMm < s.widthMm && 2 * s.marginMm < s.heightMm,
          "Label margins leave no room on the label", "marginMm", s.marginMm);
  require(s.barcodeHeightMm > 0 && s.barcodeHeightMm <= s.heightMm,
          "Barcode height must be more than 0 and at most the label height", "barcodeHeightMm",
          s.barcodeHeightMm);

  const int d = static_cast<int>(s.dotsPerMm);
  LabelGeometry g;
  g.dotsPerMm = d;
  g.margin = nearestLabelDot(s.marginMm * d);
  g.nameY = g.margin;
  // A shown name takes 4 mm above the barcode: 16 + 4 × 8 = 48 dots by default. A hidden one
  // leaves no gap.
  g.barcodeY = s.showName ? g.margin + 4 * d : g.margin;
  g.barcodeHeight = nearestLabelDot(s.barcodeHeightMm * d);
  g.bottomY = g.barcodeY + g.barcodeHeight + 4 * d;
  g.width = nearestLabelDot(s.widthMm * d);
  g.height = nearestLabelDot(s.heightMm * d);
  return g;
}

}  // namespace quorvel
