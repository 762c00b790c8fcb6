// Money and quantities as exact integers: amounts in minor units of the business currency,
// quantities in thousandths of a unit, rates in basis points, with the one rounding rule
// (mulDivRound) and the one allocation rule (allocateProportionally) every amount goes through.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

// Signed count of minor units (for DZD, centimes: 250 is 2,50 DZD).
using Money = std::int64_t;
// Signed count of thousandths of a unit (one piece is 1000, 0,25 kg is 250).
using Qty = std::int64_t;

// Valid amounts and quantities have a magnitude of at most 2^53 - 1, so they survive a trip
// through a JavaScript number on the screens unchanged.
inline constexpr std::int64_t MAX_SAFE_INTEGER = 9007199254740991;
inline constexpr Qty QTY_SCALE = 1000;
// 10000 basis points are 100 %.
inline constexpr std::int64_t BASIS_POINTS = 10000;

inline constexpr bool isSafeInteger(std::int64_t v) {
  return v >= -MAX_SAFE_INTEGER && v <= MAX_SAFE_INTEGER;
}

// Returns value unchanged, or throws std::range_error
// "<name> must be an integer amount in minor units, got <value>".
Money assertMoney(std::int64_t value, std::string_view name = "amount");
// The same check for a value read from JSON: only integers in range pass (250.0 and 2.5 fail).
Money assertMoney(const nlohmann::json& value, std::string_view name = "amount");

// Returns value unchanged, or throws std::range_error "<name> must be an integer (thousandths)".
Qty assertQty(std::int64_t value, std::string_view name = "quantity");
Qty assertQty(const nlohmann::json& value, std::string_view name = "quantity");

// a * b / d rounded to an integer, halves away from zero (2.5 -> 3, -2.5 -> -3). The product is
// exact (formed in 128 bits when it does not fit 64), so large amounts multiply exactly. Throws
// std::range_error "division by zero" when d is 0, and std::range_error when the result does not
// fit 64 bits.
//   mulDivRound(1999, 1500, QTY_SCALE) == 2999   // 1,5 units at 19,99
//   mulDivRound(amount, 1900, BASIS_POINTS)      // 19 % of amount
std::int64_t mulDivRound(std::int64_t a, std::int64_t b, std::int64_t d);

// The same product and rounding for figures that sum up a whole store (stock values), which
// must answer whatever one product holds: a result beyond the safe range is pinned to
// +/-MAX_SAFE_INTEGER instead of failing. Exact whenever the result is in range.
//   mulDivRoundSaturated(MAX_SAFE_INTEGER, MAX_SAFE_INTEGER, QTY_SCALE) == MAX_SAFE_INTEGER
std::int64_t mulDivRoundSaturated(std::int64_t a, std::int64_t b, std::int64_t d);
// a + b pinned to +/-MAX_SAFE_INTEGER (for adding up such figures).
std::int64_t addSaturated(std::int64_t a, std::int64_t b);

namespace detail {
// mulDivRound always through the 128-bit product, without the 64-bit shortcut mulDivRound takes
// when a * b fits; public only so the tests can hold the shortcut against it.
std::int64_t mulDivRoundWide(std::int64_t a, std::int64_t b, std::int64_t d);
}  // namespace detail

// Splits total over the weights by the largest remainder method: one result per weight,
// summing to total. Equal fractions favour the lower index; when every weight is 0 the first
// element takes the whole total. Throws std::invalid_argument for a negative weight.
//   allocateProportionally(100, {1, 1, 1}) == {34, 33, 33}
std::vector<std::int64_t> allocateProportionally(std::int64_t total,
                                                 const std::vector<std::int64_t>& weights);

// Minor-unit digits of an ISO 4217 currency code: 3 for TND, 2 for every other code.
int currencyDecimals(std::string_view currency);

}  // namespace quorvel
