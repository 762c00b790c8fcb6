/*
 * Checks unit names and whether a quantity suits its unit.
 */
#include "core/product_unit.hpp"

namespace quorvel {

bool isProductUnit(std::string_view unit) {
  return unit == "PCS" || unit == "KG" || unit == "L" || unit == "M";
}

bool isCountedUnit(std::string_view unit) {
  return unit == kCountedUnit;
}

// Any text other than PCS, even an unknown unit, accepts every quantity.
bool quantityFitsUnit(Qty quantity, std::string_view unit) {
  return !isCountedUnit(unit) || quantity % QTY_SCALE == 0;
}

}  // namespace quorvel
