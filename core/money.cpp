#include "core/money.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace quorvel {

namespace {

// GCC and Clang offer 128-bit integers as an extension; -Wpedantic needs it said so.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

std::uint64_t magnitude(std::int64_t v) {
  return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

// A JSON value in the text form a person reading the error expects (strings without quotes).
std::string textOf(const nlohmann::json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// The integer a JSON value holds when it is a safe integer; anything else (a fraction, a
// float even with a zero fraction, a huge number, a string) is rejected.
bool safeIntegerOf(const nlohmann::json& value, std::int64_t& out) {
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(MAX_SAFE_INTEGER)) return false;
    out = static_cast<std::int64_t>(u);
    return true;
  }
  if (value.is_number_integer()) {
    out = value.get<std::int64_t>();
    return isSafeInteger(out);
  }
  return false;
}

[[noreturn]] void failMoney(std::string_view name, const std::string& shown) {
  throw std::range_error(std::string(name) + " must be an integer amount in minor units, got " +
                         shown);
}

[[noreturn]] void failQty(std::string_view name) {
  throw std::range_error(std::string(name) + " must be an integer (thousandths)");
}

// Floor division and its non-negative remainder for a positive divisor.
void floorDivMod(Int128 x, Int128 d, Int128& q, Int128& r) {
  q = x / d;
  r = x % d;
  if (r < 0) {
    q -= 1;
    r += d;
  }
}

// The sign of a * b / d, with a zero product counting as positive.
bool negativeQuotient(std::int64_t a, std::int64_t b, std::int64_t d) {
  return ((a < 0) != (b < 0)) != (d < 0) && a != 0 && b != 0;
}

// Rounds the quotient of two magnitudes half away from zero and applies the sign. The product
// magnitude is at most 2^126 (2^63 when U is 64 bits) and the divisor at most 2^63, so twice a
// remainder never overflows U.
template <typename U>
std::int64_t roundedQuotient(U product, U divisor, bool negative) {
  U rounded = product / divisor;
  if ((product % divisor) * 2 >= divisor) rounded += 1;
  const U limit = negative ? (U{1} << 63) : (U{1} << 63) - 1;
  if (rounded > limit) throw std::range_error("mulDivRound: result does not fit 64 bits");
  // -2^63 is representable only as the negation of its unsigned magnitude.
  const auto low = static_cast<std::uint64_t>(rounded);
  return negative ? static_cast<std::int64_t>(~low + 1) : static_cast<std::int64_t>(low);
}

}  // namespace

Money assertMoney(std::int64_t value, std::string_view name) {
  if (!isSafeInteger(value)) failMoney(name, std::to_string(value));
  return value;
}

Money assertMoney(const nlohmann::json& value, std::string_view name) {
  std::int64_t v = 0;
  if (!safeIntegerOf(value, v)) failMoney(name, textOf(value));
  return v;
}

Qty assertQty(std::int64_t value, std::string_view name) {
  if (!isSafeInteger(value)) failQty(name);
  return value;
}

Qty assertQty(const nlohmann::json& value, std::string_view name) {
  std::int64_t v = 0;
  if (!safeIntegerOf(value, v)) failQty(name);
  return v;
}

std::int64_t mulDivRound(std::int64_t a, std::int64_t b, std::int64_t d) {
  if (d == 0) throw std::range_error("division by zero");
  // Prices times quantities or rates almost always fit 64 bits, and a 64-bit division is several
  // times cheaper than the 128-bit library call.
  std::int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) {
    return roundedQuotient<std::uint64_t>(magnitude(product), magnitude(d),
                                          negativeQuotient(a, b, d));
  }
  return detail::mulDivRoundWide(a, b, d);
}

std::int64_t mulDivRoundSaturated(std::int64_t a, std::int64_t b, std::int64_t d) {
  if (d == 0) throw std::range_error("division by zero");
  const UInt128 product = static_cast<UInt128>(magnitude(a)) * magnitude(b);
  const UInt128 divisor = magnitude(d);
  UInt128 rounded = product / divisor;
  if ((product % divisor) * 2 >= divisor) rounded += 1;
  const std::int64_t pinned = rounded > static_cast<UInt128>(MAX_SAFE_INTEGER)
                                  ? MAX_SAFE_INTEGER
                                  : static_cast<std::int64_t>(rounded);
  return negativeQuotient(a, b, d) ? -pinned : pinned;
}

std::int64_t addSaturated(std::int64_t a, std::int64_t b) {
  const Int128 sum = static_cast<Int128>(a) + b;
  if (sum > MAX_SAFE_INTEGER) return MAX_SAFE_INTEGER;
  if (sum < -MAX_SAFE_INTEGER) return -MAX_SAFE_INTEGER;
  return static_cast<std::int64_t>(sum);
}

namespace detail {

std::int64_t mulDivRoundWide(std::int64_t a, std::int64_t b, std::int64_t d) {
  if (d == 0) throw std::range_error("division by zero");
  const UInt128 product = static_cast<UInt128>(magnitude(a)) * magnitude(b);
  return roundedQuotient<UInt128>(product, magnitude(d), negativeQuotient(a, b, d));
}

}  // namespace detail

std::vector<std::int64_t> allocateProportionally(std::int64_t total,
                                                 const std::vector<std::int64_t>& weights) {
  std::vector<std::int64_t> shares(weights.size(), 0);
  if (weights.empty()) return shares;
  Int128 whole = 0;
  for (const std::int64_t w : weights) {
    if (w < 0) throw std::invalid_argument("allocateProportionally: weights must be non-negative");
    whole += w;
  }
  if (whole == 0) {
    shares[0] = total;
    return shares;
  }
  // Each exact share total * w / whole is floor + fraction / whole; fractions share one
  // denominator, so comparing the integer remainders orders the fractional parts exactly.
  std::vector<Int128> fractions(weights.size());
  Int128 remainder = total;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    Int128 floor = 0;
    floorDivMod(static_cast<Int128>(total) * weights[i], whole, floor, fractions[i]);
    shares[i] = static_cast<std::int64_t>(floor);  // |floor| <= |total| since w <= whole
    remainder -= floor;
  }
  std::vector<std::size_t> order(weights.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return fractions[x] > fractions[y]; });
  // The remainder is the sum of the fractional parts, so it is below the number of weights.
  for (std::size_t k = 0; remainder > 0; ++k, --remainder) shares[order[k]] += 1;
  return shares;
}

int currencyDecimals(std::string_view currency) {
  return currency == "TND" ? 3 : 2;
}

}  // namespace quorvel
