/*
 * Checks priceCart through the figures it returns and the exceptions it throws, first on small
 * carts worked out by hand, then on generated ones. Money is written in hundredths and quantities
 * in thousandths, so 1500 at 1999 is one and a half units at 19,99. Several tests share
 * exampleLines, whose amount after the line discount is 2999 + 1400 = 4399, the most a cart
 * discount may take off. Refusals are told apart by type: domainErrorCode reads the code of a
 * DomainError, while std::range_error is expected directly.
 */
#include "core/cart_pricing.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

// Runs f and answers the code of the DomainError it throws ("" when it throws none).
template <typename F>
std::string domainErrorCode(F&& f, std::string* message = nullptr) {
  try {
    // An exception of another type, std::range_error included, is not caught here and fails the
    // calling test instead of passing as "".
    f();
  } catch (const DomainError& e) {
    // Written only when a DomainError is caught; otherwise the caller's string keeps what it held.
    if (message) *message = e.message();
    return e.code();
  }
  return "";
}

// 1,5 kg at 19,99 taxed 19 %, and 3 pieces at 5,00 untaxed with 1,00 off.
std::vector<CartLine> exampleLines() {
  return {{"kg", 1500, 1999, 1900, 0}, {"pcs", 3000, 500, 0, 100}};
}

TEST(PriceCart, SharesTheCartDiscountAndExtractsIncludedTax) {
  const PricedCart cart =
      priceCart(exampleLines(), {.cartDiscount = 300, .pricesIncludeTax = true});
  // Stops the test on a wrong count, since the checks below index both lines.
  ASSERT_EQ(cart.lines.size(), 2u);
  // Gross is 1500 x 1999 / 1000 = 2998.5, rounded to 2999. The share of the 300 is 300 x 2999 /
  // 4399 = 204.52, and its larger remainder wins the one unit left after rounding down, giving
  // 205. Tax is taken out of 2794 as 2794 x 1900 / 11900 = 446.1, so 446.
  EXPECT_EQ(cart.lines[0], (PricedLine{"kg", 1500, 1999, 1900, 2999, 205, 446, 2794}));
  // The share is 300 x 1400 / 4399 = 95.48, cut to 95, on top of the line's own 100.
  EXPECT_EQ(cart.lines[1], (PricedLine{"pcs", 3000, 500, 0, 1500, 195, 0, 1305}));
  EXPECT_EQ(cart.subtotal, 4499);
  EXPECT_EQ(cart.discount, 400);
  EXPECT_EQ(cart.tax, 446);
  EXPECT_EQ(cart.total, 4099);
  EXPECT_EQ(cart.itemCount, 4500);
}

TEST(PriceCart, AddsExcludedTaxOnTop) {
  const PricedCart cart =
      priceCart(exampleLines(), {.cartDiscount = 300, .pricesIncludeTax = false});
  // The discounted amount is the same 2794, but tax is now 19 % of it: 530.86, rounded to 531 and
  // added to give 3325.
  EXPECT_EQ(cart.lines[0].tax, 531);
  EXPECT_EQ(cart.lines[0].total, 3325);
  EXPECT_EQ(cart.lines[1].total, 1305);
  EXPECT_EQ(cart.tax, 531);
  // 4499 - 400 + 531, which is also 3325 + 1305.
  EXPECT_EQ(cart.total, 4630);
}

TEST(PriceCart, DiscountBoundsAndSharing) {
  // A line discount equal to the gross leaves the line at 0.
  PricedCart cart = priceCart({{"a", 2000, 250, 1900, 500}}, {.pricesIncludeTax = true});
  EXPECT_EQ(cart.lines[0].total, 0);
  EXPECT_EQ(cart.lines[0].tax, 0);

  // A cart discount equal to the cart amount zeroes every line and its tax, on both bases.
  for (bool included : {true, false}) {
    SCOPED_TRACE(included);
    // At 4399 each share equals the line's whole remaining amount, so no rounding remainder is
    // left to place.
    cart = priceCart(exampleLines(), {.cartDiscount = 4399, .pricesIncludeTax = included});
    EXPECT_EQ(cart.total, 0);
    EXPECT_EQ(cart.tax, 0);
    // The cart discount of 4399 plus the 100 already taken off the second line.
    EXPECT_EQ(cart.discount, 4499);
  }

  // A discount of one over two equal lines goes to the first.
  cart = priceCart({{"a", 1000, 500, 0, 0}, {"b", 1000, 500, 0, 0}},
                   {.cartDiscount = 1, .pricesIncludeTax = true});
  // Both shares are exactly one half, so the remainders tie and input order decides. The result
  // must not depend on an unstable sort.
  EXPECT_EQ(cart.lines[0].discount, 1);
  EXPECT_EQ(cart.lines[1].discount, 0);

  // A line already free takes no share of the cart discount.
  cart = priceCart({{"a", 1000, 500, 0, 500}, {"b", 1000, 700, 0, 0}},
                   {.cartDiscount = 100, .pricesIncludeTax = true});
  // The first line weighs 0 in the sharing, so its 500 is its own discount alone and the whole 100
  // lands on the second.
  EXPECT_EQ(cart.lines[0].discount, 500);
  EXPECT_EQ(cart.lines[1].discount, 100);
}

TEST(PriceCart, ZeroRateLinesNeverCarryTax) {
  for (bool included : {true, false}) {
    const PricedCart cart = priceCart({{"a", 7000, 333, 0, 0}}, {.pricesIncludeTax = included});
    EXPECT_EQ(cart.tax, 0);
    // 7 x 333, the same on both bases because there is no tax to extract or add.
    EXPECT_EQ(cart.total, 2331);
  }
}

TEST(PriceCart, EmptyCartPricesToZero) {
  EXPECT_EQ(priceCart({}, {.pricesIncludeTax = true}), PricedCart{});
  // The amount of an empty cart is 0, so even a discount of 1 is above the upper bound.
  EXPECT_EQ(domainErrorCode([] { priceCart({}, {.cartDiscount = 1}); }), "VALIDATION");
}

TEST(PriceCart, RefusesOutOfRangeInput) {
  struct Case {
    std::string name;
    std::vector<CartLine> lines;
    Money cartDiscount;
    std::string message;
  };
  // The discount cases sit one unit outside their bounds: 501 against a gross of 500, 4400 against
  // a cart amount of 4399, and -1 against 0.
  const std::vector<Case> cases = {
      {"zero quantity", {{"a", 0, 100, 0, 0}}, 0, "Quantity must be positive"},
      {"negative quantity", {{"a", -1000, 100, 0, 0}}, 0, "Quantity must be positive"},
      {"negative price", {{"a", 1000, -1, 0, 0}}, 0, "Price cannot be negative"},
      {"line discount above gross",
       {{"a", 2000, 250, 0, 501}},
       0,
       "Line discount must be between 0 and the line amount"},
      {"negative line discount",
       {{"a", 2000, 250, 0, -1}},
       0,
       "Line discount must be between 0 and the line amount"},
      {"cart discount above amount", exampleLines(), 4400,
       "Cart discount must be between 0 and the cart amount"},
      {"negative cart discount", exampleLines(), -1,
       "Cart discount must be between 0 and the cart amount"},
      // A bad line after a good one still fails the whole cart.
      {"second line bad",
       {{"a", 1000, 100, 0, 0}, {"b", 1000, -5, 0, 0}},
       0,
       "Price cannot be negative"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so a message from an earlier one cannot satisfy the comparison below.
    std::string message;
    EXPECT_EQ(
        domainErrorCode([&] { priceCart(c.lines, {.cartDiscount = c.cartDiscount}); }, &message),
        "VALIDATION");
    // All cases share the code VALIDATION, so only the message shows that the intended check
    // refused the input.
    EXPECT_EQ(message, c.message);
  }

  // The first value past the limit; it still fits std::int64_t, so the test's own arithmetic does
  // not overflow.
  const std::int64_t tooBig = MAX_SAFE_INTEGER + 1;
  EXPECT_THROW(priceCart({{"a", tooBig, 100, 0, 0}}, {}), std::range_error);
  EXPECT_THROW(priceCart({{"a", 1000, tooBig, 0, 0}}, {}), std::range_error);
  EXPECT_THROW(priceCart({{"a", 1000, 100, 0, tooBig}}, {}), std::range_error);
  // This discount is negative as well as out of range, so std::range_error here fixes the order:
  // the range check comes before the 0..amount check.
  EXPECT_THROW(priceCart({{"a", 1000, 100, 0, 0}}, {.cartDiscount = -tooBig}), std::range_error);
  EXPECT_THROW(priceCart({{"a", 1000, 100, -1, 0}}, {}), std::range_error);
  EXPECT_THROW(priceCart({{"a", 1000, 100, 10001, 0}}, {}), std::range_error);
  // At this rate the divisor for extracting included tax, 10000 + rate, would be 0.
  EXPECT_THROW(priceCart({{"a", 1000, 100, -10000, 0}}, {.pricesIncludeTax = true}),
               std::range_error);
  // Amounts whose product or sum leaves the Money range are refused rather than wrapped.
  EXPECT_THROW(priceCart({{"a", MAX_SAFE_INTEGER, MAX_SAFE_INTEGER, 0, 0}}, {}), std::range_error);
  // A quantity of 1000 is one unit, so the gross of one such line is still within range and only
  // the sum of two leaves it.
  const CartLine huge{"a", 1000, MAX_SAFE_INTEGER, 0, 0};
  EXPECT_THROW(priceCart({huge, huge}, {}), std::range_error);
}

// Random carts: every line and the cart reconcile exactly on both tax bases.
TEST(PriceCart, LinesDiscountsAndTaxReconcileWithTheTotal) {
  // A fixed seed makes each run generate the same carts, so a failing round can be repeated.
  std::uint64_t seed = 7;
  // Answers a value in 0..bound-1, so bound must be above 0. The multiplication wraps by design,
  // which is defined for unsigned integers, and the shift drops the low bits, the least random
  // ones of such a generator.
  auto next = [&seed](std::uint64_t bound) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int64_t>((seed >> 17) % bound);
  };
  const std::int64_t rates[] = {0, 900, 1900, 10000, 1};
  for (int round = 0; round < 2000; ++round) {
    std::vector<CartLine> lines;
    const std::int64_t count = 1 + next(12);
    for (std::int64_t i = 0; i < count; ++i) {
      // Braces evaluate their elements left to right, so the draws from next keep a fixed order.
      // Quantities run from 0.001 to 20 units, and prices may be 0.
      CartLine line{"p" + std::to_string(i), 1 + next(20000), next(500000), rates[next(5)], 0};
      const Money gross = mulDivRound(line.unitPrice, line.quantity, QTY_SCALE);
      // About one line in four draws a discount. The + 1 lets it reach the full gross and keeps
      // the bound above 0 when the gross is 0.
      line.lineDiscount = next(4) == 0 ? next(gross + 1) : 0;
      lines.push_back(line);
    }
    Money amount = 0;
    Money lineDiscounts = 0;
    for (const auto& l : lines) {
      amount += mulDivRound(l.unitPrice, l.quantity, QTY_SCALE) - l.lineDiscount;
      lineDiscounts += l.lineDiscount;
    }
    // Drawn only after the line discounts are known, since the amount they leave is the upper
    // limit.
    const Money cartDiscount = next(amount + 1);
    const bool included = next(2) == 0;
    SCOPED_TRACE(round);
    const PricedCart cart =
        priceCart(lines, {.cartDiscount = cartDiscount, .pricesIncludeTax = included});

    Money subtotal = 0, discount = 0, tax = 0, total = 0;
    for (const PricedLine& l : cart.lines) {
      ASSERT_GE(l.discount, 0);
      ASSERT_LE(l.discount, l.gross);
      ASSERT_GE(l.tax, 0);
      ASSERT_EQ(l.total, l.gross - l.discount + (included ? 0 : l.tax));
      if (included) {
        // Included tax is a part of the total, so it cannot exceed it; tax on top has no such
        // bound at a rate of 10000 with rounding.
        ASSERT_LE(l.tax, l.total);
      }
      subtotal += l.gross;
      discount += l.discount;
      tax += l.tax;
      total += l.total;
    }
    // Sharing must neither lose nor create a unit, however the shares were rounded.
    ASSERT_EQ(discount, lineDiscounts + cartDiscount);
    ASSERT_EQ(cart.subtotal, subtotal);
    ASSERT_EQ(cart.discount, discount);
    ASSERT_EQ(cart.tax, tax);
    ASSERT_EQ(cart.total, total);
    ASSERT_EQ(cart.total, cart.subtotal - cart.discount + (included ? 0 : cart.tax));
  }
}

}  // namespace
}  // namespace quorvel
