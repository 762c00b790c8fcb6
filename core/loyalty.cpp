#include "core/loyalty.hpp"

#include <algorithm>
#include <cmath>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

// Rounds toward minus infinity where C++ division truncates toward zero: -50 / 100 gives -1, not
// 0. b must not be 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

void assertValidLoyaltySettings(const LoyaltySettings& settings) {
  // Beyond the safe integer range a value cannot reach the screens intact, and point values
  // that large overflow every conversion.
  if (settings.amountPerPoint <= 0 || settings.pointValue < 0 || settings.minRedeem < 0 ||
      !isSafeInteger(settings.amountPerPoint) || !isSafeInteger(settings.pointValue) ||
      !isSafeInteger(settings.minRedeem)) {
    throw DomainError(ErrorCode::Validation, "Invalid loyalty settings");
  }
}

std::int64_t pointsEarned(Money amount, const LoyaltySettings& settings) {
  // A stored amountPerPoint of 0 can get through parsing, and would otherwise divide by zero
  // below.
  if (!settings.enabled || settings.amountPerPoint <= 0 || amount <= 0) return 0;
  return amount / settings.amountPerPoint;
}

std::int64_t wholePoints(double requested) {
  if (!(requested > 0)) return 0;  // also NaN
  // Tested before the cast, because converting a double too large for the integer type is
  // undefined.
  if (requested >= static_cast<double>(MAX_SAFE_INTEGER)) return MAX_SAFE_INTEGER;
  return static_cast<std::int64_t>(std::floor(requested));
}

Money redeemValue(std::int64_t points, const LoyaltySettings& settings) {
  // 180 points at a pointValue of 100 are worth 18000.
  return assertMoney(mulDivRound(std::max<std::int64_t>(points, 0), settings.pointValue, 1),
                     "redeemValue");
}

std::int64_t maxRedeemable(std::int64_t balance, Money payable, const LoyaltySettings& settings) {
  if (!settings.enabled || settings.pointValue <= 0) return 0;
  const std::int64_t n =
      std::min(std::max<std::int64_t>(balance, 0), floorDiv(payable, settings.pointValue));
  // Nothing to pay leaves nothing to spend, whatever minimum the settings hold.
  if (n < 0) return 0;
  // The minimum is all or nothing: with the defaults switched on, a balance of 250 and 9000
  // payable allow 90 points, below 100, so the answer is 0.
  return n >= settings.minRedeem ? n : 0;
}

}  // namespace quorvel
