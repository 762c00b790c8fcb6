#include "services/catalog/stock_buckets.hpp"

#include "core/money.hpp"
#include "core/stock_position.hpp"
#include "services/catalog/stock_figures.hpp"
#include "store/value_codec.hpp"

namespace quorvel {
namespace {

// A sum kept by the engine, pinned: one that left the integer range comes back as a real.
std::int64_t pinned(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) {
    return std::clamp<std::int64_t>(*i, -MAX_SAFE_INTEGER, MAX_SAFE_INTEGER);
  }
  if (const auto* d = std::get_if<double>(&v)) return *d < 0 ? -MAX_SAFE_INTEGER : MAX_SAFE_INTEGER;
  return 0;
}

// Dormancy starts with last sales before this instant.
std::int64_t dormantBefore(std::int64_t now) {
  return now - kDormantAfterMs;
}

}  // namespace

std::vector<StockBucket> readStockBuckets(Database& db, const std::string& storeId,
                                          std::int64_t now) {
  const std::int64_t boundary = dormantBefore(now) / kSaleDayMs;
  std::vector<StockBucket> buckets;
  for (const Row& row :
       db.execute(Stmt{"SELECT \"category_key\", \"base_status\", \"sale_day\", \"items\", "
                       "\"units\", \"value\", \"retail_value\" FROM \"stock_totals\" WHERE "
                       "\"store_id\" = ? AND \"items\" <> 0",
                       {storeId},
                       Method::All})) {
    StockBucket b;
    b.categoryKey = valueAt<std::string>(row, 0);
    const auto base = valueAt<std::int64_t>(row, 1);
    const auto day = valueAt<std::int64_t>(row, 2);
    b.items = valueAt<std::int64_t>(row, 3);
    b.units = pinned(row[4]);
    b.value = pinned(row[5]);
    b.retailValue = pinned(row[6]);
    if (base == 0) {
      b.status = StockStatus::Out;
    } else if (base == 1) {
      b.status = StockStatus::Low;
    } else if (day < boundary) {
      b.status = StockStatus::Dormant;
    } else if (day > boundary) {
      b.status = StockStatus::Ok;
    }
    buckets.push_back(std::move(b));
  }
  return buckets;
}

StockBoundaryDay readStockBoundaryDay(Database& db, const std::string& storeId, std::int64_t now) {
  const std::int64_t cutoff = dormantBefore(now);
  const std::int64_t day = cutoff / kSaleDayMs;
  StockBoundaryDay out;
  // The day's rows through the last-sale index: the range holds the day whichever way the
  // division truncates.
  for (const Row& row : db.execute(
           Stmt{"SELECT \"value\", \"last_sale_at\" < ? FROM \"stock_figures\" INDEXED BY "
                "\"stock_figures_last_sale_idx\" WHERE \"store_id\" = ? AND \"listed\" = 1 AND "
                "\"last_sale_key\" > ? AND \"last_sale_key\" < ? AND \"sale_day\" = ?",
                {cutoff, storeId, (day - 1) * kSaleDayMs, (day + 1) * kSaleDayMs, day},
                Method::All})) {
    if (valueAt<bool>(row, 1)) {
      ++out.dormant;
      out.dormantValue = addSaturated(out.dormantValue, valueAt<std::int64_t>(row, 0));
    } else {
      ++out.normal;
    }
  }
  return out;
}

std::int64_t countStockItems(Database& db, const std::string& storeId,
                             std::optional<StockStatus> status, std::int64_t now) {
  std::int64_t count = 0;
  bool boundary = false;
  for (const StockBucket& b : readStockBuckets(db, storeId, now)) {
    if (!status || b.status == status) count += b.items;
    if (!b.status) boundary = true;
  }
  if (boundary && (status == StockStatus::Dormant || status == StockStatus::Ok)) {
    const StockBoundaryDay day = readStockBoundaryDay(db, storeId, now);
    count += status == StockStatus::Dormant ? day.dormant : day.normal;
  }
  return count;
}

}  // namespace quorvel
