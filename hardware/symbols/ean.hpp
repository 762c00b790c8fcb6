// EAN-13, EAN-8 and UPC-A symbols: the check digit completed when it is left off, the digits
// checked, and the module pattern with its guard bars.
#pragma once

#include <string>
#include <string_view>

#include "hardware/symbols/module_pattern.hpp"

namespace quorvel {

// The 13 digits an EAN-13 symbol carries: a 12-digit code gets its check digit.
//   completeEan13("200000000001") == "2000000000015"
// DomainError VALIDATION "EAN-13 needs 12 or 13 digits" for anything but 12 or 13 ASCII digits,
// and "EAN-13 check digit is wrong" for 13 digits whose last one is not their check digit.
std::string completeEan13(std::string_view code);
// Same for EAN-8 (7 or 8 digits) and UPC-A (11 or 12 digits), with their own names in the text.
std::string completeEan8(std::string_view code);
std::string completeUpcA(std::string_view code);

// 95 modules: "101", digits 2-7 in the L or G set chosen by the first digit, "01010", digits
// 8-13 in the R set, "101".
ModulePattern encodeEan13(std::string_view code);
// 67 modules: "101", digits 1-4 in the L set, "01010", digits 5-8 in the R set, "101".
ModulePattern encodeEan8(std::string_view code);
// A UPC-A symbol is the EAN-13 symbol of the same number with a leading 0.
ModulePattern encodeUpcA(std::string_view code);

}  // namespace quorvel
