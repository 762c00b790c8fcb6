#include "services/catalog/stock_buckets.hpp"

#include <cmath>

#include "core/money.hpp"
#include "core/stock_position.hpp"
#include "services/catalog/stock_figures.hpp"
#include "store/value_codec.hpp"

namespace quorvel {
namespace {

// A sum added up by the engine as a real (total() never fails on overflow), pinned. Sums of
// whole amounts below 2^53 are exact in a double, and anything beyond is pinned anyway.
std::int64_t pinned(const Value& v) {
  double d = 0;
  if (const auto* i = std::get_if<std::int64_t>(&v)) d = static_cast<double>(*i);
  if (const auto* r = std::get_if<double>(&v)) d = *r;
  if (d >= static_cast<double>(MAX_SAFE_INTEGER)) return MAX_SAFE_INTEGER;
  if (d <= -static_cast<double>(MAX_SAFE_INTEGER)) return -MAX_SAFE_INTEGER;
  return std::llround(d);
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
  // The day buckets folded in the engine into before, on and after the day dormancy begins in,
  // so what comes back is a few rows per category.
  const std::string pin = "min(max(%, -9007199254740991), 9007199254740991)";
  auto pinnedTotal = [&](const char* column) {
    std::string out = pin;
    out.replace(out.find('%'), 1, std::string("\"") + column + "\"");
    return "total(" + out + ")";
  };
  for (const Row& row : db.execute(Stmt{
           "SELECT \"category_key\", \"base_status\", CASE WHEN \"base_status\" <> 2 THEN 0 "
           "WHEN \"sale_day\" < ? THEN -1 WHEN \"sale_day\" > ? THEN 1 ELSE 0 END AS side, "
           "sum(\"items\"), " +
               pinnedTotal("units") + ", " + pinnedTotal("value") + ", " +
               pinnedTotal("retail_value") +
               " FROM \"stock_totals\" WHERE \"store_id\" = ? AND \"items\" <> 0 GROUP BY 1, 2, 3",
           {boundary, boundary, storeId},
           Method::All})) {
    StockBucket b;
    b.categoryKey = valueAt<std::string>(row, 0);
    const auto base = valueAt<std::int64_t>(row, 1);
    const auto side = valueAt<std::int64_t>(row, 2);
    b.items = valueAt<std::int64_t>(row, 3);
    b.units = pinned(row[4]);
    b.value = pinned(row[5]);
    b.retailValue = pinned(row[6]);
    if (base == 0) {
      b.status = StockStatus::Out;
    } else if (base == 1) {
      b.status = StockStatus::Low;
    } else if (side < 0) {
      b.status = StockStatus::Dormant;
    } else if (side > 0) {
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
