// Loyalty rules: the kinds of ledger entry, the points programme's settings with their defaults,
// and the conversions between amounts and points used to earn at checkout, take back on
// returns and spend at the till.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/enum_names.hpp"
#include "core/money.hpp"
#include "core/record_fields.hpp"

namespace quorvel {

// Kinds of ledger entry: earned and redeemed at checkout, taken back by a return, adjusted
// by hand.
enum class LoyaltyEntryKind { Earn, Redeem, Return, Adjust };

template <>
struct EnumNames<LoyaltyEntryKind> {
  static constexpr std::string_view kName = "LoyaltyEntryKind";
  static constexpr std::array<std::pair<LoyaltyEntryKind, std::string_view>, 4> kValues = {{
      {LoyaltyEntryKind::Earn, "EARN"},
      {LoyaltyEntryKind::Redeem, "REDEEM"},
      {LoyaltyEntryKind::Return, "RETURN"},
      {LoyaltyEntryKind::Adjust, "ADJUST"},
  }};
};

// Kept as the organization's "loyalty" setting, read member by member over these defaults.
struct LoyaltySettings {
  static constexpr std::string_view kName = "LoyaltySettings";
  bool enabled = false;
  Money amountPerPoint = 10000;  // spent per point earned (100.00)
  Money pointValue = 100;        // discount per point spent (1.00)
  std::int64_t minRedeem = 100;  // fewest points spendable on one sale
  bool operator==(const LoyaltySettings&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("enabled", &LoyaltySettings::enabled),
                      field("amountPerPoint", &LoyaltySettings::amountPerPoint),
                      field("pointValue", &LoyaltySettings::pointValue),
                      field("minRedeem", &LoyaltySettings::minRedeem)};
  }
};

inline constexpr LoyaltySettings DEFAULT_LOYALTY{};

// Throws DomainError VALIDATION "Invalid loyalty settings" unless amountPerPoint > 0,
// pointValue >= 0 and minRedeem >= 0, all within the safe integer range.
void assertValidLoyaltySettings(const LoyaltySettings& settings);

// Points earned by an amount: amount / amountPerPoint rounded down; 0 when the programme is off,
// amountPerPoint <= 0 or the amount <= 0.  With the defaults, 24999 earns 2.
std::int64_t pointsEarned(Money amount, const LoyaltySettings& settings);

// Points asked for as a number: rounded down, negatives and non-numbers 0 (12.7 is 12).
std::int64_t wholePoints(double requested);

// Discount given by spending points (negative counts as 0), whether the programme is on or not.
// Throws std::range_error when the value leaves the Money range.
Money redeemValue(std::int64_t points, const LoyaltySettings& settings);

// The most points that may be spent: the balance, at most what pays the amount payable, and 0
// when that is below minRedeem or the programme is off.  Balance 250, payable 18000 -> 180.
std::int64_t maxRedeemable(std::int64_t balance, Money payable, const LoyaltySettings& settings);

}  // namespace quorvel
