// Display text for amounts and quantities in the locale's CLDR number formats ("fr-DZ",
// "ar-DZ", "en-GB"), built from the exact decimal digits: no value passes through a double.
#pragma once

#include <string>
#include <string_view>

#include "core/money.hpp"

namespace quorvel {

// The amount without currency sign, grouped, with exactly the currency's decimals, and with
// every no-break and narrow no-break space turned into a plain space (receipt printers need it).
//   formatAmount(150050, "DZD") == "1 500,50"    formatAmount(150050, "DZD", "en-GB") == "1,500.50"
std::string formatAmount(Money amount, std::string_view currency,
                         std::string_view locale = "fr-DZ");

// The amount in the locale's currency format (its symbol and placement), with exactly the
// currency's decimals; the locale's own spaces are kept. What screens show for every amount.
//   formatMoney(150050, "DZD", "fr-DZ") == "1\u202f500,50\u00a0DA"
std::string formatMoney(Money amount, std::string_view currency, std::string_view locale);

// The quantity in units, grouped, with at most three decimals and no trailing zeros.
//   formatQty(1500) == "1,5"    formatQty(250) == "0,25"    formatQty(1000) == "1"
std::string formatQty(Qty q, std::string_view locale = "fr-DZ");

// All three throw std::invalid_argument for a locale that is no language tag or a currency
// code that is not three ASCII letters.

}  // namespace quorvel
