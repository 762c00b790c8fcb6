#include "hardware/labels/label_sheet_layout.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"
#include "hardware/labels/label_geometry.hpp"
#include "hardware/symbols/ean.hpp"
#include "hardware/symbols/linear_symbol.hpp"

namespace quorvel {
namespace {

constexpr int kQuietModules = 6;
constexpr const char* kEllipsis = "\u2026";

// Type sizes of the label in millimetres: the name at 9 pt, price and SKU at 10 pt, the code's
// digits at 2.5 mm.
constexpr double kNameMm = 9 * 25.4 / 72;
constexpr double kFootMm = 10 * 25.4 / 72;
constexpr double kCodeMm = 2.5;

int lineHeight(int fontSize) {
  return nearestLabelDot(1.25 * fontSize);
}

// The text, or its longest prefix followed by "…" that fits in `width` (empty when not even
// the ellipsis fits).
std::string fitted(const TextShaper& shaper, const std::string& text, TextFont font, int width) {
  if (shaper.width(text, font) <= width) return text;
  std::string cut = text;
  while (!cut.empty()) {
    // Drop the last whole character: its continuation bytes and its lead byte.
    std::size_t end = cut.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    cut.resize(end);
    if (shaper.width(cut + kEllipsis, font) <= width) return cut + kEllipsis;
  }
  return "";
}

// What is written under the bars: an EAN code with its check digit, any other code as it is.
std::string humanReadable(const std::string& code, LabelSymbology type) {
  switch (type) {
    case LabelSymbology::Ean13:
      return completeEan13(code);
    case LabelSymbology::Ean8:
      return completeEan8(code);
    case LabelSymbology::Code128:
      break;
  }
  return code;
}

}  // namespace

LabelLayout layoutLabel(const LabelJob& job, const LabelPrinterSettings& settings,
                        const TextShaper& shaper) {
  const LabelGeometry g = labelGeometry(settings);
  const int d = g.dotsPerMm;
  const int inner = g.width - 2 * g.margin;
  LabelLayout out;
  out.width = g.width;
  out.height = g.height;
  out.pattern = linearPattern(job.barcode, symbologyOf(settings.barcodeType));

  const TextFont nameFont{nearestLabelDot(kNameMm * d), true};
  const TextFont footFont{nearestLabelDot(kFootMm * d), false};
  const TextFont codeFont{nearestLabelDot(kCodeMm * d), false};

  int top = g.margin;
  if (settings.showName) {
    out.name = LabelText{fitted(shaper, printableText(job.name), nameFont, inner), nameFont,
                         g.margin, TextAlign::Left, top + nameFont.size};
    top += lineHeight(nameFont.size);
  }

  int bottom = g.height - g.margin;
  const bool price = settings.showPrice && job.price && !job.price->empty();
  const bool sku = settings.showSku && job.sku && !job.sku->empty();
  if (price || sku) {
    const int baseline = bottom - (lineHeight(footFont.size) - footFont.size);
    int skuRoom = inner;
    // A cut price or SKU would mislead: the price is printed whole or not at all, and the SKU
    // only where it fits whole beside it.
    if (price) {
      const TextFont bold{footFont.size, true};
      std::string text = printableText(*job.price);
      const int width = shaper.width(text, bold);
      if (width > inner) {
        throw DomainError(ErrorCode::Validation, "The label is too narrow for its price",
                          {{"price", *job.price}, {"widthMm", settings.widthMm}});
      }
      out.price = LabelText{std::move(text), bold, g.margin, TextAlign::Left, baseline};
      skuRoom -= width + 2 * d;
    }
    if (sku) {
      std::string text = printableText(*job.sku);
      if (shaper.width(text, footFont) <= skuRoom) {
        out.sku =
            LabelText{std::move(text), footFont, g.width - g.margin, TextAlign::Right, baseline};
      }
    }
    bottom -= lineHeight(footFont.size);
  }

  const auto modules = static_cast<int>(out.pattern.size()) + 2 * kQuietModules;
  out.module = inner / modules;
  if (out.module < 1) {
    throw DomainError(ErrorCode::Validation, "The barcode is too long for the label width",
                      {{"barcode", job.barcode}, {"modules", modules}, {"widthDots", inner}});
  }
  // Bars as high as the settings ask, within the room left and the symbol's own limit of the
  // bar height plus 4 mm for bars and digits together.
  const int codeLine = lineHeight(codeFont.size);
  out.barsHeight = std::min({g.barcodeHeight, bottom - top - codeLine,
                             nearestLabelDot((settings.barcodeHeightMm + 4) * d) - codeLine});
  if (out.barsHeight < d) {
    throw DomainError(
        ErrorCode::Validation, "The label is too small for its barcode",
        {{"heightMm", settings.heightMm}, {"barcodeHeightMm", settings.barcodeHeightMm}});
  }
  const int symbolHeight = out.barsHeight + codeLine;
  out.barsTop = top + (bottom - top - symbolHeight) / 2;
  const int barsWidth = static_cast<int>(out.pattern.size()) * out.module;
  out.barsLeft = (g.width - barsWidth) / 2;
  out.code = LabelText{humanReadable(job.barcode, settings.barcodeType), codeFont, g.width / 2,
                       TextAlign::Center, out.barsTop + out.barsHeight + codeFont.size};
  return out;
}

}  // namespace quorvel
