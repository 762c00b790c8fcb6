// Units of measure of products: pieces are counted whole, kilograms, litres and metres are
// measured in thousandths, so a quantity may carry no more precision than its unit allows.
#pragma once

#include <string_view>

#include "core/money.hpp"

namespace quorvel {

// The unit counted in whole pieces; the screens take it from here too.
inline constexpr std::string_view kCountedUnit = "PCS";

// The unit every product takes unless told otherwise.
inline constexpr std::string_view kDefaultUnit = kCountedUnit;

// True for the units of the data model: PCS, KG, L and M.
bool isProductUnit(std::string_view unit);

// True for PCS, the unit counted in whole pieces (multiples of QTY_SCALE).
bool isCountedUnit(std::string_view unit);

// True when the quantity can be moved in the unit: any number of thousandths for measured
// units, whole pieces only for PCS.
//   quantityFitsUnit(1500, "PCS") == false      quantityFitsUnit(1500, "KG") == true
bool quantityFitsUnit(Qty quantity, std::string_view unit);

}  // namespace quorvel
