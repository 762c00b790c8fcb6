// The stock figures kept current per store and product (level, value, cover, last sale) so the
// stock view reads pages and totals off indexes: the sales window's daily move, and their check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/session.hpp"
#include "store/database.hpp"

namespace quorvel {

// The figures' totals group normal stock by the day of its last sale (epoch days, truncated
// like the engine's integer division), so that only the day dormancy begins in is read row by
// row; out, low and never-sold stock sit on kNoSaleDay.
inline constexpr std::int64_t kSaleDayMs = 86'400'000;
inline constexpr std::int64_t kNoSaleDay = -9'223'372'036'854'775'807;
// The cover key of stock without sales in the window: above any cover there can be (at most
// MAX_SAFE_INTEGER x 30), and finite, so it reads back as a number.
inline constexpr double kNoCoverKey = 1e300;

// Triggers keep each product's quantity sold since its store's window start; this moves that
// start to now - 30 days, taking out (or putting back, for a clock set back) the sales between
// the two starts, so the cover order answers for now. Writes nothing when no sale lies between
// them, which is the usual case between two reads.
void keepSalesWindowCurrent(Database& db, const Session& session, std::int64_t now);

// One maintained figure that differs from the one computed afresh from products, levels and
// sales: key is a product id, or a totals bucket "category/status/day".
struct StockFigureDrift {
  std::string key;
  std::string field;
  std::string maintained;
  std::string recomputed;
  bool operator==(const StockFigureDrift&) const = default;
};

// Every difference in the session's store between the maintained figures and totals and the
// same figures computed from scratch (the ledger check's counterpart); empty when they agree.
std::vector<StockFigureDrift> verifyStockFigures(Database& db, const Session& session);

}  // namespace quorvel
