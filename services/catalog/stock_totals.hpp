// StockTotals: the store-wide totals of the stock view's summary, and the one rule that adds a
// product to them, used alike by the figures held in memory and by the tables' path.
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "core/money.hpp"
#include "core/record_fields.hpp"
#include "core/stock_position.hpp"

namespace quorvel {

// Totals are exact sums, pinned to MAX_SAFE_INTEGER should they ever exceed it.
struct StockTotals {
  std::int64_t items = 0;
  Qty units = 0;  // sum of max(0, stock)
  Money value = 0;
  Money retailValue = 0;
  std::int64_t out = 0;
  std::int64_t low = 0;
  std::int64_t dormant = 0;
  Money dormantValue = 0;
  bool operator==(const StockTotals&) const = default;

  static constexpr std::string_view kName = "StockTotals";
  static constexpr auto fields() {
    using T = StockTotals;
    return std::tuple{field("items", &T::items),     field("units", &T::units),
                      field("value", &T::value),     field("retailValue", &T::retailValue),
                      field("out", &T::out),         field("low", &T::low),
                      field("dormant", &T::dormant), field("dormantValue", &T::dormantValue)};
  }
};

// Adds one product of stock units with its position; sums pin to the largest safe amount, so a
// store-wide figure answers whatever one product holds.
void addToTotals(StockTotals& totals, Qty stock, const StockPosition& position);

}  // namespace quorvel
