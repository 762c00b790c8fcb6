// Where the parts of a driver-printed label go, in printer dots: the name on top, the barcode
// with its digits in the middle, the price and SKU at the bottom. Both the PDF sheet and the
// label image draw from this one layout, so what is previewed is what is printed.
#pragma once

#include <optional>
#include <string>

#include "hardware/labels/label_job.hpp"
#include "hardware/labels/label_printer_settings.hpp"
#include "hardware/raster/text_shaper.hpp"
#include "hardware/symbols/module_pattern.hpp"

namespace quorvel {

// A line of text: drawn with its baseline at `baseline`, against anchorX as `align` says.
struct LabelText {
  std::string text;
  TextFont font;
  int anchorX = 0;
  TextAlign align = TextAlign::Left;
  int baseline = 0;
};

struct LabelLayout {
  int width = 0;  // the label in dots
  int height = 0;
  std::optional<LabelText> name;
  ModulePattern pattern;  // the symbol's modules, quiet zones excluded
  int barsLeft = 0;
  int barsTop = 0;
  int module = 1;  // dots per module: whole dots, so every bar keeps its width on paper
  int barsHeight = 0;
  LabelText code;  // the human-readable code below the bars
  std::optional<LabelText> price;
  std::optional<LabelText> sku;
};

// The layout of one label. The name is cut with "…" to fit; the SKU is left out when it does
// not fit whole beside the price; the symbol takes whole dots per module with six modules of
// quiet zone on each side, centred. DomainError VALIDATION for an impossible label size (the
// geometry's), a code the settings' symbology cannot carry (the encoder's), "The barcode is
// too long for the label width" and "The label is too small for its barcode" when the symbol
// does not fit, "The label is too narrow for its price".
LabelLayout layoutLabel(const LabelJob& job, const LabelPrinterSettings& settings,
                        const TextShaper& shaper);

}  // namespace quorvel
