/*
 * Searches the cart front to back for a counted unit, growing the first match in the caller's
 * vector or else appending a line.
 */
#include "services/checkout/cart_addition.hpp"

#include "core/product_unit.hpp"

namespace quorvel {

std::size_t placeInCart(std::vector<CheckoutLineRequest>& lines, const std::string& productId,
                        std::string_view unit, Qty quantity) {
  if (isCountedUnit(unit)) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].productId == productId) {
        lines[i].quantity = addSaturated(lines[i].quantity, quantity);
        return i;
      }
    }
  }
  // An empty cart also ends here and gets index 0.
  lines.push_back({.productId = productId, .quantity = quantity});
  return lines.size() - 1;
}

}  // namespace quorvel
