// Weighted average cost: the unit cost of stock after goods come in, as purchase and transfer
// receipts apply it per product, line after line.
#pragma once

#include "core/money.hpp"

namespace quorvel {

// The new average unit cost, first rule that applies:
//   nothing coming in                       -> the current average, unchanged;
//   no stock on hand or no average yet      -> the incoming cost (empty or negative stock is
//                                              not averaged in);
//   otherwise (onHand x average + incoming x cost) / (onHand + incoming), halves rounded up.
//   weightedAverageCost(10000, 100, 10000, 151) == 126
// Throws std::range_error for values that are not Qty or Money.
Money weightedAverageCost(Qty onHand, Money averageCost, Qty incoming, Money incomingUnitCost);

}  // namespace quorvel
