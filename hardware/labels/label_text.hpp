// Texts and codes as label commands carry them: printed texts cleared of the characters the
// command languages reserve, barcode data checked against its symbology.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "hardware/labels/label_printer_settings.hpp"

namespace quorvel {

// Every "^", "~", double quote, backslash and control character becomes a space, then the text
// is cut to `max` characters (code points, never inside one).
//   cleanLabelText("Prix: 5^00 \"promo\"") == "Prix: 5 00  promo "
std::string cleanLabelText(std::string_view text, std::size_t max = 40);

// What the printer's barcode command receives: for EAN13 the first 12 digits, for EAN8 the first
// 7 (the printer adds the check digit), otherwise the whole code. The code is first encoded in
// its symbology, so a code it cannot carry raises that encoder's DomainError.
std::string labelBarcodeData(std::string_view code, LabelSymbology type);

}  // namespace quorvel
