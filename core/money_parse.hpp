// Reading amounts and quantities from text without ever going through a floating-point value:
// parseMoney and parseQuantity for what a user types in an amount or quantity field, qty for a
// decimal number of units written with a dot.
#pragma once

#include <optional>
#include <string_view>

#include "core/money.hpp"

namespace quorvel {

// The amount a user typed, in minor units of currency, or nothing when the text is not an
// amount. Spaces (also no-break and narrow no-break) are ignored and the first comma counts as
// the decimal point; more decimals than the currency has, a second separator, a plus sign or
// an amount beyond the valid range give nothing. Never throws.
//   parseMoney("1 500,5", "DZD") == 150050     parseMoney("0,125", "TND") == 125
//   parseMoney("12,345", "DZD") == nullopt     parseMoney("1,234.56", "DZD") == nullopt
std::optional<Money> parseMoney(std::string_view text, std::string_view currency);

// The quantity a user typed, in thousandths of a unit, or nothing when the text is not one:
// the same reading as parseMoney with three decimals ("1,5" == 1500, "2" == 2000,
// "0,0005" == nullopt). Whether the unit allows a fraction is the caller's rule. Never throws.
std::optional<Qty> parseQuantity(std::string_view text);

// The Qty of a decimal number of units written with a dot ("1.5", "-0.25", "2", "1e-3"):
// 1000 times the number, rounded to the nearest integer with halves upward (0.0005 -> 1,
// -0.0005 -> 0). Throws std::range_error "quantity must be an integer (thousandths)" for text
// that is no number or a result beyond the valid range.
Qty qty(std::string_view units);

}  // namespace quorvel
