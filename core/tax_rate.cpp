/*
 * Hands a valid rate back, so the check fits inside an expression; both bounds pass.
 */
#include "core/tax_rate.hpp"

#include <stdexcept>

#include "core/money.hpp"

namespace quorvel {

std::int64_t assertTaxRate(std::int64_t rateBp) {
  if (rateBp < 0 || rateBp > BASIS_POINTS) {
    throw std::range_error("vatRateBp must be between 0 and 10000");
  }
  return rateBp;
}

}  // namespace quorvel
