// The stock position of one product in one store, as the stock view shows it: its value at
// cost and at retail, how fast it sells, how many days the stock lasts, and its status, where
// goods that have not sold for 90 days are dormant.
#pragma once

#include <string_view>
#include <tuple>

#include <cstdint>
#include <optional>

#include "core/money.hpp"
#include "core/record_fields.hpp"
#include "core/stock_rules.hpp"

namespace quorvel {

// Sales of the last 30 days give the selling rate.
inline constexpr std::int64_t kSalesWindowMs = 2592000000;
// A product without a sale for longer than 90 days is dormant.
inline constexpr std::int64_t kDormantAfterMs = 7776000000;

struct StockFacts {
  Qty stock = 0;                           // level quantity in the store (may be negative)
  Money averageCost = 0;                   // of the level; 0 when never set
  Money purchasePrice = 0;                 // of the product
  Money sellingPrice = 0;                  // of the product
  Qty minimumStock = 0;                    // 0 means no threshold
  std::optional<std::int64_t> lastSaleAt;  // latest sale in the store containing the product
  Qty soldLast30Days = 0;                  // quantity on sales of the last 30 days
};

struct StockPosition {
  Money unitCost = 0;                 // average cost, or the purchase price while it is 0
  Money value = 0;                    // max(0, stock) x unit cost, at most MAX_SAFE_INTEGER
  Money retailValue = 0;              // max(0, stock) x selling price, likewise
  Qty dailySales = 0;                 // 30-day quantity / 30, in whole thousandths
  std::optional<double> daysOfCover;  // max(0, stock) / daily rate; none without sales
  StockStatus status = StockStatus::Ok;
  bool operator==(const StockPosition&) const = default;

  static constexpr std::string_view kName = "StockPosition";
  static constexpr auto fields() {
    using P = StockPosition;
    return std::tuple{field("unitCost", &P::unitCost),       field("value", &P::value),
                      field("retailValue", &P::retailValue), field("dailySales", &P::dailySales),
                      field("daysOfCover", &P::daysOfCover), field("status", &P::status)};
  }
};

// The position at instant now (epoch milliseconds). Negative stock counts as 0 in the values
// and the cover but still makes the status OUT; a low stock is LOW even when dormant.
StockPosition stockPosition(const StockFacts& facts, std::int64_t now);

}  // namespace quorvel
