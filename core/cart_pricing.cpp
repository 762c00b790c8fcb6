/*
 * Prices a cart in two passes. The first validates each line, computes its gross amount and
 * subtracts its own discount; the second spreads the cart discount over what remains, then derives
 * tax and totals. The split is needed because the cart discount can be checked and shared out only
 * once the amounts of all lines are known. Any invalid value throws, so no partly priced cart is
 * returned.
 */
#include "core/cart_pricing.hpp"

#include <stdexcept>

#include "core/domain_error.hpp"
#include "core/tax_rate.hpp"

namespace quorvel {

PricedCart priceCart(const std::vector<CartLine>& lines, const CartPricingOptions& options) {
  assertMoney(options.cartDiscount, "cartDiscount");

  PricedCart cart;
  cart.lines.reserve(lines.size());
  // Parallel to cart.lines, index for index; these amounts serve as the weights for sharing the
  // cart discount.
  std::vector<std::int64_t> afterLineDiscount;
  afterLineDiscount.reserve(lines.size());
  Money cartAmount = 0;
  for (const CartLine& line : lines) {
    assertQty(line.quantity);
    assertMoney(line.unitPrice, "unitPrice");
    if (line.quantity <= 0) throw DomainError(ErrorCode::Validation, "Quantity must be positive");
    if (line.unitPrice < 0) throw DomainError(ErrorCode::Validation, "Price cannot be negative");
    assertTaxRate(line.vatRateBp);
    const Money gross = assertMoney(mulDivRound(line.unitPrice, line.quantity, QTY_SCALE), "gross");
    assertMoney(line.lineDiscount, "lineDiscount");
    // The upper bound keeps the amount left on the line from going negative.
    if (line.lineDiscount < 0 || line.lineDiscount > gross) {
      throw DomainError(ErrorCode::Validation,
                        "Line discount must be between 0 and the line amount");
    }
    afterLineDiscount.push_back(gross - line.lineDiscount);
    cartAmount = assertMoney(cartAmount + afterLineDiscount.back(), "cart amount");
    cart.lines.push_back(PricedLine{.productId = line.productId,
                                    .quantity = line.quantity,
                                    .unitPrice = line.unitPrice,
                                    .vatRateBp = line.vatRateBp,
                                    .gross = gross,
                                    .discount = line.lineDiscount});
  }
  // In an empty cart the amount is zero, so only a zero discount passes.
  if (options.cartDiscount < 0 || options.cartDiscount > cartAmount) {
    throw DomainError(ErrorCode::Validation, "Cart discount must be between 0 and the cart amount");
  }

  const std::vector<std::int64_t> shares =
      allocateProportionally(options.cartDiscount, afterLineDiscount);
  for (std::size_t i = 0; i < cart.lines.size(); ++i) {
    PricedLine& line = cart.lines[i];
    // From here the discount holds the line's own part plus its share, and tax is computed on what
    // is left after both.
    line.discount += shares[i];
    const Money taxable = line.gross - line.discount;
    const std::int64_t rate = line.vatRateBp;
    if (rate == 0) {
      line.tax = 0;
      line.total = taxable;
    } else if (options.pricesIncludeTax) {
      // Takes out the tax already inside the price: at 1900 basis points, 11900 x 1900 / 11900
      // gives 1900, and the total stays 11900.
      line.tax = mulDivRound(taxable, rate, BASIS_POINTS + rate);
      line.total = taxable;
    } else {
      // Adds tax on top: 10000 at 1900 basis points gives 1900 and a total of 11900.
      line.tax = mulDivRound(taxable, rate, BASIS_POINTS);
      line.total = assertMoney(taxable + line.tax, "line total");
    }
    // Sums amounts before any discount, so with tax-inclusive prices the total equals subtotal
    // minus discount.
    cart.subtotal = assertMoney(cart.subtotal + line.gross, "subtotal");
    cart.discount += line.discount;  // bounded by the subtotal
    cart.tax += line.tax;            // bounded by the total
    cart.total = assertMoney(cart.total + line.total, "total");
    cart.itemCount = assertQty(cart.itemCount + line.quantity, "itemCount");
  }
  return cart;
}

}  // namespace quorvel
