/*
 * Prices each purchase line by checking its inputs, rounding the net, and taking the tax from that
 * rounded net. A purchase adds up these rounded figures, so its totals match the lines shown.
 */
#include "core/purchase_pricing.hpp"

#include "core/domain_error.hpp"
#include "core/tax_rate.hpp"

namespace quorvel {

PricedPurchaseLine pricePurchaseLine(const PurchaseLine& line) {
  // Range checks come before the sign checks, so a value out of range raises std::range_error, not
  // a validation error.
  assertQty(line.quantity);
  assertMoney(line.unitCost, "unitCost");
  if (line.quantity <= 0) throw DomainError(ErrorCode::Validation, "Quantity must be positive");
  if (line.unitCost < 0) throw DomainError(ErrorCode::Validation, "Cost cannot be negative");
  assertTaxRate(line.vatRateBp);
  const Money net = assertMoney(mulDivRound(line.unitCost, line.quantity, QTY_SCALE), "net");
  // The rate is at most 100 %, so tax cannot exceed net and their sum fits in 64 bits before
  // assertMoney checks it.
  const Money tax = mulDivRound(net, line.vatRateBp, BASIS_POINTS);
  return {line.productId,
          line.quantity,
          line.unitCost,
          line.vatRateBp,
          net,
          tax,
          assertMoney(net + tax, "total")};
}

PricedPurchase pricePurchase(const std::vector<PurchaseLine>& lines) {
  PricedPurchase purchase;
  purchase.lines.reserve(lines.size());
  for (const PurchaseLine& line : lines) {
    PricedPurchaseLine priced = pricePurchaseLine(line);
    purchase.net = assertMoney(purchase.net + priced.net, "net");
    purchase.tax += priced.tax;  // bounded by the total
    purchase.total = assertMoney(purchase.total + priced.total, "total");
    purchase.lines.push_back(std::move(priced));
  }
  return purchase;
}

}  // namespace quorvel
