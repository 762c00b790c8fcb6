/*
 * Works only from the facts and the instant passed in and reads no clock, so a caller can ask for
 * any moment.
 */
#include "core/stock_position.hpp"

#include <algorithm>

namespace quorvel {

StockPosition stockPosition(const StockFacts& facts, std::int64_t now) {
  StockPosition out;
  const Qty onShelf = std::max<Qty>(0, facts.stock);
  out.unitCost = facts.averageCost != 0 ? facts.averageCost : facts.purchasePrice;
  // Saturated: one product with absurd amounts must not stop the whole stock view answering.
  out.value = mulDivRoundSaturated(onShelf, out.unitCost, QTY_SCALE);
  out.retailValue = mulDivRoundSaturated(onShelf, facts.sellingPrice, QTY_SCALE);
  out.dailySales = mulDivRound(facts.soldLast30Days, 1, 30);
  if (facts.soldLast30Days > 0) {
    // Divides by the 30-day quantity, not by the rounded dailySales: 10000 on hand and 1000 sold
    // give 300 days, where a rate of 33 would give about 303.
    out.daysOfCover =
        static_cast<double>(onShelf) * 30.0 / static_cast<double>(facts.soldLast30Days);
  }
  out.status = stockStatus(facts.stock, facts.minimumStock);
  // Only Ok can become Dormant, and the empty optional is tested before it is dereferenced.
  if (out.status == StockStatus::Ok &&
      (!facts.lastSaleAt || now - *facts.lastSaleAt > kDormantAfterMs)) {
    out.status = StockStatus::Dormant;
  }
  return out;
}

}  // namespace quorvel
