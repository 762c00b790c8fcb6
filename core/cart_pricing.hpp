// Cart pricing: line and cart totals of a sale from quantities, unit prices, tax rates, line
// discounts and a cart discount shared over the lines. The till and checkout both call it, so
// the amounts shown are the amounts recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/money.hpp"

namespace quorvel {

struct CartLine {
  std::string productId;
  Qty quantity = 0;            // must be positive
  Money unitPrice = 0;         // on the organization's tax basis; not negative
  std::int64_t vatRateBp = 0;  // 0 to 10000
  Money lineDiscount = 0;      // manual or promotion discount on the whole line
};

struct CartPricingOptions {
  Money cartDiscount = 0;  // off the whole cart, redeemed loyalty points included
  bool pricesIncludeTax = true;
};

struct PricedLine {
  std::string productId;
  Qty quantity = 0;
  Money unitPrice = 0;
  std::int64_t vatRateBp = 0;
  Money gross = 0;     // unit price x quantity
  Money discount = 0;  // line discount plus the line's share of the cart discount
  Money tax = 0;
  Money total = 0;  // due for the line, tax included
  bool operator==(const PricedLine&) const = default;
};

struct PricedCart {
  std::vector<PricedLine> lines;  // in input order
  Money subtotal = 0;             // sum of gross
  Money discount = 0;
  Money tax = 0;
  Money total = 0;
  Qty itemCount = 0;  // sum of the quantities
  bool operator==(const PricedCart&) const = default;
};

// Prices the lines: gross per line, line discount, the cart discount shared in proportion to the
// lines' amounts after their own discount (largest remainder), then tax per line, extracted
// from the amount when prices include tax and added on top otherwise. Cart figures are sums of
// the rounded line figures.
//   With tax-inclusive prices: total = subtotal - discount.
//   With tax-exclusive prices: total = subtotal - discount + tax.
// Throws DomainError VALIDATION for a quantity <= 0, a negative price, a line discount outside
// 0..gross or a cart discount outside 0..cart amount; std::range_error for values that are not
// amounts or quantities, for a tax rate outside 0..10000 and for totals beyond the Money range.
PricedCart priceCart(const std::vector<CartLine>& lines, const CartPricingOptions& options);

}  // namespace quorvel
