// Putting a product into the till's cart in one call: where its line goes, the quote of the
// cart with it, the measured product left for its weight, and what answers without a quote.
#include "services/checkout/cart_addition.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/testing/domain_error_of.hpp"
#include "services/checkout/checkout_service.hpp"
#include "services/checkout/testing/selling_fixture.hpp"

namespace quorvel {
namespace {

using testing::domainError;

// Quantities are in thousandths of the unit, so 2000 is two pieces of tea and 750 is three
// quarters of a kilo of olives.
TEST(PlaceInCart, PiecesGrowTheirLineAndEveryWeighingTakesItsOwn) {
  std::vector<CheckoutLineRequest> lines{{.productId = "tea", .quantity = 2000},
                                         {.productId = "olives", .quantity = 750}};
  // Tea is sold by the piece and already sits at index 0, so 2000 + 1000 makes 3000 there and no
  // line is added.
  EXPECT_EQ(placeInCart(lines, "tea", "PCS", 1000), 0u);
  EXPECT_EQ(lines[0].quantity, 3000);
  // Olives are at index 1 already, but a KG product gets a new line at index 2; the first weighing
  // must still read 750 below.
  EXPECT_EQ(placeInCart(lines, "olives", "KG", 500), 2u);
  EXPECT_EQ(placeInCart(lines, "bread", "PCS", 1000), 3u);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].quantity, 750);
  EXPECT_EQ(lines[2].productId, "olives");
  EXPECT_EQ(lines[2].quantity, 500);
}

// GoogleTest builds a new object for each test, and the base fixture is constructed before these
// members, so both products exist before a test body starts. Olives cost 80000 a kilo, which makes
// 500 thousandths worth 40000.
class CartAdditionTest : public ::testing::Test, protected testing::SellingFixture {
 protected:
  rows::Product tea = product("Thé vert", {.price = 4099});
  rows::Product olives = product("Olives", {.price = 80000, .vatRateBp = 0, .unit = "KG"});
};

TEST_F(CartAdditionTest, AScanAnswersTheProductItsLineAndTheQuoteOfTheCartWithIt) {
  const CheckoutRequest cart{.lines = {line(olives, 500), line(tea, 2000)}};
  const CartAddition added = checkout.scan(cashier, {.code = tea.sku, .cart = cart});
  ASSERT_TRUE(added.product);
  EXPECT_EQ(added.product->product.id, tea.id);
  EXPECT_EQ(added.product->stock, 10'000);
  // Tea is the second line of the cart, so the scan grows index 1 from 2000 to 3000 and leaves the
  // olives in front.
  EXPECT_EQ(added.line, 1);
  EXPECT_EQ(added.quantity, 3000);
  ASSERT_TRUE(added.quote);
  const CheckoutRequest grown{.lines = {line(olives, 500), line(tea, 3000)}};
  // The whole quote is compared with one asked separately for the grown cart, so a scan that
  // priced differently from quote would fail here.
  EXPECT_EQ(*added.quote, checkout.quote(cashier, grown));
  EXPECT_EQ(added.quote->total, 40000 + 3 * 4099);
}

TEST_F(CartAdditionTest, AMeasuredProductWaitsForItsWeightThenTakesANewLine) {
  const CheckoutRequest cart{.lines = {line(olives, 500)}};
  const CartAddition scanned = checkout.scan(cashier, {.code = olives.sku, .cart = cart});
  ASSERT_TRUE(scanned.product);
  // The product is answered without a line or a quote: a scan carries no weight, and one piece
  // makes no sense for a KG product.
  EXPECT_FALSE(scanned.line);
  EXPECT_FALSE(scanned.quote);

  const CartAddition weighed =
      checkout.add(cashier, {.productId = olives.id, .quantity = 250, .cart = cart});
  EXPECT_EQ(weighed.line, 1);
  ASSERT_TRUE(weighed.quote);
  EXPECT_EQ(weighed.quote->lines.size(), 2u);
  // 250 thousandths at 80000 a kilo is 20000, on a line of its own beside the 40000 of the first
  // weighing.
  EXPECT_EQ(weighed.quote->total, 40000 + 20000);
}

TEST_F(CartAdditionTest, UnknownCodesAnswerNothingAndUnpricedCartsAnswerNoQuote) {
  for (const char* code : {"0000000000000", "   "}) {
    const CartAddition none =
        checkout.scan(cashier, {.code = code, .cart = {.lines = {line(tea)}}});
    EXPECT_FALSE(none.product || none.line || none.quote) << code;
  }

  // The cart already names a product that is gone: the line is placed, the quote left out.
  const CheckoutRequest broken{.lines = {{.productId = "no-such-product", .quantity = 1000}}};
  // With no quantity given, a piece product goes in as 1000, one piece. It lands at index 1, after
  // the line that cannot be priced, and the call answers instead of throwing.
  const CartAddition added = checkout.add(cashier, {.productId = tea.id, .cart = broken});
  EXPECT_EQ(added.line, 1);
  EXPECT_EQ(added.quantity, 1000);
  EXPECT_FALSE(added.quote);
}

TEST_F(CartAdditionTest, AScanLosesTheScannersPrefixAndAnswersTheCodeItLookedUp) {
  const CheckoutRequest cart{.lines = {line(olives, 500)}};
  // The code arrives with the prefix in front and a carriage return behind; both must be gone for
  // the lookup to match the SKU.
  const CartAddition found =
      checkout.scan(cashier, {.code = "PFX-" + tea.sku + "\r", .prefix = "PFX-", .cart = cart});
  ASSERT_TRUE(found.product);
  EXPECT_EQ(found.product->product.id, tea.id);
  EXPECT_EQ(found.code, tea.sku);

  // A burst of nothing but the prefix holds no code; an unknown one comes back as read.
  const CartAddition empty = checkout.scan(cashier, {.code = "PFX-", .prefix = "PFX-"});
  // An empty code differs from an absent one: an optional without a value would not equal "".
  EXPECT_EQ(empty.code, "");
  EXPECT_FALSE(empty.product);
  // These characters are what the unshifted digit keys 1 to 5 give on a French AZERTY keyboard,
  // with a tab and a newline around them.
  const CartAddition unknown = checkout.scan(cashier, {.code = "\t&\xC3\xA9\"'(\n"});
  EXPECT_EQ(unknown.code, "12345");
  EXPECT_FALSE(unknown.product);
  // Chosen by id, there is no code to answer.
  EXPECT_FALSE(checkout.add(cashier, {.productId = tea.id}).code);
}

TEST_F(CartAdditionTest, RefusesWhatCannotGoIntoACart) {
  const auto archived = product("Ancien");
  products.setActive(owner, archived.id, false);
  // A copy loses the permission, so the cashier session the other cases use keeps it.
  Session noSale = cashier;
  noSale.permissions.erase(Permission::PosSell);
  const struct {
    const char* name;
    std::function<void()> call;
    const char* code;
    // Null where only the error code is checked; the loop then skips the text comparison.
    const char* message;
  } cases[] = {
      {"unknown id", [&] { checkout.add(cashier, {.productId = "nope"}); }, "NOT_FOUND",
       "Product not found"},
      {"archived", [&] { checkout.add(cashier, {.productId = archived.id}); }, "VALIDATION",
       "Ancien is archived"},
      {"no quantity", [&] { checkout.add(cashier, {.productId = tea.id, .quantity = 0}); },
       "VALIDATION", "Quantity must be positive"},
      {"part of a piece", [&] { checkout.add(cashier, {.productId = tea.id, .quantity = 1500}); },
       "VALIDATION", "Quantity must be a whole number of pieces"},
      {"no right to sell", [&] { checkout.scan(noSale, {.code = tea.sku}); }, "FORBIDDEN", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DomainError error = domainError(c.call);
    EXPECT_EQ(error.code(), c.code);
    if (c.message) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace quorvel
