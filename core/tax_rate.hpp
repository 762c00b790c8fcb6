// Tax rates in basis points (1900 is 19 %): the one range check every pricing rule applies.
#pragma once

#include <cstdint>

namespace quorvel {

// Returns the rate unchanged when it lies in 0..10000 (0 % to 100 %, the range products are
// saved with); otherwise throws std::range_error "vatRateBp must be between 0 and 10000".
std::int64_t assertTaxRate(std::int64_t rateBp);

}  // namespace quorvel
