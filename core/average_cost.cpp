/*
 * Blends the cost of incoming goods into the current unit average using 128-bit integers, because
 * the products of quantity and cost can exceed 64 bits.
 */
#include "core/average_cost.hpp"

namespace quorvel {
namespace {

__extension__ typedef __int128 Int128;

// Built-in division truncates toward zero, so an inexact negative quotient is lowered by one: -1 /
// 2 gives -1, not 0.
Int128 floorDiv(Int128 a, Int128 b) {
  const Int128 q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

Money weightedAverageCost(Qty onHand, Money averageCost, Qty incoming, Money incomingUnitCost) {
  assertQty(onHand, "onHand");
  assertMoney(averageCost, "averageCost");
  assertQty(incoming, "incoming");
  assertMoney(incomingUnitCost, "incomingUnitCost");
  if (incoming <= 0) return averageCost;
  if (onHand <= 0 || averageCost <= 0) return incomingUnitCost;
  const Int128 value =
      static_cast<Int128>(onHand) * averageCost + static_cast<Int128>(incoming) * incomingUnitCost;
  // Both quantities are positive here, so the divisor is too. With 10000 at 100 and 10000 at 151,
  // (5020000 + 20000) / 40000 gives 126.
  const Int128 quantity = static_cast<Int128>(onHand) + incoming;
  // Nearest minor unit, halves toward +infinity: floor(value / quantity + 1/2).
  return static_cast<Money>(floorDiv(2 * value + quantity, 2 * quantity));
}

}  // namespace quorvel
