// Barcode symbols as standalone SVG documents, for label sheets and label previews: crisp black
// bars on white, optionally with the code written under them.
#pragma once

#include <string>
#include <string_view>

#include "core/barcode.hpp"

namespace quorvel {

struct BarcodeSvgOptions {
  int module = 2;      // drawing units per module
  int height = 60;     // bar height
  int quietZone = 10;  // light modules on each side
  bool showText = false;
};

// The SVG of the code in the symbology (EAN13, EAN8, anything else as Code 128); raises the
// encoder's DomainError for a code the symbology cannot carry.
std::string barcodeSvg(std::string_view code, Symbology type,
                       const BarcodeSvgOptions& options = {});

}  // namespace quorvel
