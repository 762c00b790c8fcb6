// The records of the loyalty ledger: a customer's points, the history request and a manual
// adjustment (welcome points, corrections).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "core/loyalty.hpp"
#include "core/record_fields.hpp"

namespace quorvel {

struct LoyaltyBalance {
  static constexpr std::string_view kName = "LoyaltyBalance";
  std::string customerId{};
  std::int64_t points = 0;  // may be negative after adjustments
  bool operator==(const LoyaltyBalance&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("customerId", &LoyaltyBalance::customerId),
                      field("points", &LoyaltyBalance::points)};
  }
};

inline constexpr std::int64_t kDefaultLoyaltyHistory = 100;
inline constexpr std::int64_t kMaxLoyaltyHistory = 1000;

struct LoyaltyHistoryRequest {
  static constexpr std::string_view kName = "LoyaltyHistoryRequest";
  std::string customerId{};
  std::int64_t limit = kDefaultLoyaltyHistory;  // 1 to kMaxLoyaltyHistory
  static constexpr auto fields() {
    return std::tuple{field("customerId", &LoyaltyHistoryRequest::customerId),
                      field("limit", &LoyaltyHistoryRequest::limit)};
  }
};

struct LoyaltyAdjustRequest {
  static constexpr std::string_view kName = "LoyaltyAdjustRequest";
  std::string customerId{};
  std::int64_t points = 0;  // signed, never 0
  std::string reason{};     // required, kept as the entry's note
  static constexpr auto fields() {
    return std::tuple{field("customerId", &LoyaltyAdjustRequest::customerId),
                      amountField("points", &LoyaltyAdjustRequest::points),
                      field("reason", &LoyaltyAdjustRequest::reason)};
  }
};

}  // namespace quorvel
