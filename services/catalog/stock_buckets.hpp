// The maintained totals of a store's listed stock, one bucket per category, base status and
// day of last sale, and how they split into the four statuses at a given instant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/stock_rules.hpp"
#include "store/database.hpp"

namespace quorvel {

// The sums of one category's items of one status (or of the day dormancy begins in).
struct StockBucket {
  std::string categoryKey;  // the category id, empty for none
  std::int64_t items = 0;
  std::int64_t units = 0;        // of max(0, stock)
  std::int64_t value = 0;        // at cost, pinned to +/-MAX_SAFE_INTEGER
  std::int64_t retailValue = 0;  // likewise
  // Every item of the bucket has this status; none when the bucket is the day dormancy begins
  // in, whose items the boundary read sorts out.
  std::optional<StockStatus> status;
};

// The non-empty buckets of the store at instant now, the days folded by status.
std::vector<StockBucket> readStockBuckets(Database& db, const std::string& storeId,
                                          std::int64_t now);

// The items of the day dormancy begins in, sorted: dormant ones with their value, normal ones.
struct StockBoundaryDay {
  std::int64_t dormant = 0;
  std::int64_t dormantValue = 0;  // each pinned, summed pinned
  std::int64_t normal = 0;
};
StockBoundaryDay readStockBoundaryDay(Database& db, const std::string& storeId, std::int64_t now);

// The number of listed items of the store with that status (every item without one).
std::int64_t countStockItems(Database& db, const std::string& storeId,
                             std::optional<StockStatus> status, std::int64_t now);

}  // namespace quorvel
