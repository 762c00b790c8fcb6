/*
 * Adds one product to running store totals, its status choosing which counter rises besides items;
 * Ok stock raises none.
 */
#include "services/catalog/stock_totals.hpp"

#include <algorithm>

namespace quorvel {

void addToTotals(StockTotals& t, Qty stock, const StockPosition& position) {
  ++t.items;
  t.units = addSaturated(t.units, std::max<Qty>(0, stock));
  t.value = addSaturated(t.value, position.value);
  t.retailValue = addSaturated(t.retailValue, position.retailValue);
  switch (position.status) {
    case StockStatus::Out:
      ++t.out;
      break;
    case StockStatus::Low:
      ++t.low;
      break;
    case StockStatus::Dormant:
      ++t.dormant;
      // Dormant stock has already been counted in value, so dormantValue is a part of value, not
      // an addition to it.
      t.dormantValue = addSaturated(t.dormantValue, position.value);
      break;
    case StockStatus::Ok:
      break;
  }
}

}  // namespace quorvel
