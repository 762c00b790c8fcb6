// The module pattern of a code in the symbology it is printed in: one entry point for labels,
// receipts and SVG symbols.
#pragma once

#include <string_view>

#include "core/barcode.hpp"
#include "hardware/symbols/module_pattern.hpp"

namespace quorvel {

// EAN13, EAN8 and UPCA use their GS1 encoders (check digit completed); every other symbology is
// printed as Code 128. Raises the encoder's DomainError when the code does not fit.
ModulePattern linearPattern(std::string_view code, Symbology symbology);

}  // namespace quorvel
