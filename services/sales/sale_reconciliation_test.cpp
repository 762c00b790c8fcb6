// Random carts of every kind (pieces and weights, tax inside and on top, line and cart
// discounts, promotions, points, split tenders), each either recorded with figures that
// reconcile to the unit, or refused with a domain error and nothing written; and a sale
// returned whole gives back exactly its stock, cash, credit and earned points.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/domain_error.hpp"
#include "services/checkout/testing/selling_fixture.hpp"
#include "services/customers/customer_balance.hpp"
#include "services/sales/sales_service.hpp"

namespace quorvel {
namespace {

// Runs once with tax inside the prices and once with tax on top, as the bool parameter says. The
// rounds of a run share one database, drawer and customer, so the checks compare with readings
// taken just before each sale.
class CheckoutProperty : public ::testing::TestWithParam<bool>, protected testing::SellingFixture {
 protected:
  SalesService sales{db, clock};
  std::vector<rows::Product> goods;
  std::string amina;
  // The seed is fixed for each tax mode, so a failing round comes back identical on the next run.
  std::mt19937_64 rng{GetParam() ? 2024u : 1962u};

  CheckoutProperty() {
    db.execute(update<rows::Organization>()
                   .set(&rows::Organization::pricesIncludeTax, GetParam())
                   .where(eq(&rows::Organization::id, owner.organizationId)));
    // Order matters: the promotions take goods[0] and goods[2], and randomCart draws an index from
    // 0 to 4.
    goods = {product("Lait", {.price = 9000, .stock = 500'000}),
             product("Pain", {.price = 1500, .vatRateBp = 0, .stock = 500'000}),
             product("Café", {.price = 72550, .vatRateBp = 900, .stock = 500'000}),
             product("Olives", {.price = 80000, .stock = 500'000, .unit = "KG"}),
             product("Recharge", {.price = 10000, .stock = std::nullopt})};
    PromotionDraft promo;
    promo.name = "Deux pour un";
    promo.kind = PromotionKind::BuyXGetY;
    promo.buyQty = 2;
    promo.getQty = 1;
    promo.appliesTo = PromotionTarget::Selection;
    promo.productIds = {goods[0].id};
    promotions.save(owner, promo);
    PromotionDraft percent;
    // 15 % of 72550 is 10882.5, so even a single piece at list price makes the discount round.
    percent.name = "Café -15 %";
    percent.valueBp = 1500;
    percent.appliesTo = PromotionTarget::Selection;
    percent.productIds = {goods[2].id};
    promotions.save(owner, percent);
    enableLoyalty(5000, 100, 10);
    amina = customer("Amina");
    // Enough for the whole run: 120 rounds of at most 59 redeemed points need 7080.
    loyalty.adjust(owner, {.customerId = amina, .points = 100'000, .reason = "Départ"});
    registers.open(owner, {.openingFloat = 0});
  }

  // Gives 0 to n - 1; n must be above zero, or the remainder divides by zero.
  std::int64_t pick(std::int64_t n) { return static_cast<std::int64_t>(rng() % n); }

  // Each pick advances the shared generator, so a draw added or moved here changes the later
  // carts, and with them the counts checked at the end of the test.
  CheckoutRequest randomCart() {
    CheckoutRequest r;
    const std::int64_t lines = 1 + pick(5);
    for (std::int64_t i = 0; i < lines; ++i) {
      const rows::Product& p = goods[static_cast<std::size_t>(pick(5))];
      CheckoutLineRequest line{.productId = p.id};
      line.quantity = p.unit == "KG" ? 1 + pick(4000) : 1000 * (1 + pick(4));
      // One line in twenty gets 0 or 1500; for the olives, sold by weight, 1500 lies within the
      // range drawn above.
      if (pick(20) == 0) line.quantity = pick(2) ? 0 : 1500;  // refused by the rules
      // Pain at 1500 is drawn between 751 and 1500, since pick(750) takes off at most 749.
      if (pick(6) == 0) line.unitPrice = p.sellingPrice - pick(p.sellingPrice / 2);
      if (pick(5) == 0) line.lineDiscount = pick(800);
      r.lines.push_back(line);
    }
    if (pick(4) == 0) r.cartDiscount = pick(3000);
    if (pick(2)) r.customerId = amina;
    if (r.customerId && pick(3) == 0) r.loyaltyPoints = static_cast<double>(pick(60));
    return r;
  }

  // Tenders for the quoted total: one method, or a split; now and then short.
  std::vector<TenderRequest> tendersFor(Money total, bool withCustomer) {
    // Without a customer the draw stops at 2, because credit, the default case, needs an account
    // to go on.
    const std::int64_t how = pick(withCustomer ? 4 : 3);
    const Money shortBy = pick(15) == 0 ? 1 + pick(100) : 0;
    const Money due = std::max<Money>(total - shortBy, 0);
    // A total of 0, or one no larger than the shortfall, goes out without tenders.
    if (due == 0) return {};
    switch (how) {
      case 0:
        return {cash(due + pick(5000))};
      case 1:
        return {card(due)};
      case 2: {
        const Money part = due / 2;
        // A due of 1 halves to 0 and falls back to cash alone; 101 gives 50 by card and at least
        // 51 in cash.
        return part > 0 ? std::vector<TenderRequest>{card(part), cash(due - part + pick(1000))}
                        : std::vector<TenderRequest>{cash(due)};
      }
      default:
        return {credit(due)};
    }
  }

  Money cashInDrawer() {
    return registerSummary(db, owner, registers.requireOpen(owner).id).expected;
  }
  Money owed() { return customerBalance(db, owner.organizationId, amina); }
};

TEST_P(CheckoutProperty, EveryCartReconcilesOrIsRefusedWithoutWrites) {
  const std::set<std::string> refusals = {"VALIDATION", "INSUFFICIENT_PAYMENT"};
  int recorded = 0;
  int returned = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    CheckoutRequest cart = randomCart();
    Money quoted = 0;
    try {
      quoted = checkout.quote(owner, cart).total;
    } catch (const DomainError&) {
      quoted = 1000;  // the checkout must refuse it the same way
    }
    cart.tenders = tendersFor(quoted, cart.customerId.has_value());

    std::map<std::string, Qty> stockBefore;
    for (const auto& p : goods) stockBefore[p.id] = stockOf(p.id);
    const Money drawerBefore = cashInDrawer();
    const Money owedBefore = owed();
    const std::int64_t pointsBefore = pointsOf(amina);
    const std::int64_t writesBefore = sellingWrites();

    CheckoutResult result;
    try {
      result = checkout.checkout(owner, cart);
    } catch (const DomainError& e) {
      EXPECT_TRUE(refusals.count(e.code())) << e.code() << ": " << e.message();
      EXPECT_EQ(sellingWrites(), writesBefore);
      continue;
    }
    ++recorded;
    EXPECT_EQ(result.total, quoted);
    const SaleDetail detail = sales.getDetail(owner, {result.saleId});
    const rows::Sale& sale = detail.sale;
    Money lines = 0, gross = 0, discounts = 0, tax = 0, paid = 0, tendered = 0;
    Money cashPart = 0, creditPart = 0;
    std::map<std::string, Qty> sold;
    for (const auto& l : detail.lines) {
      lines += l.line.total;
      // Rounded line by line before adding; rounding one grand sum at the end could land a unit
      // away from the stored subtotal.
      gross += mulDivRound(l.line.unitPrice, l.line.quantity, QTY_SCALE);
      discounts += l.line.discount;
      tax += l.line.tax;
      // Adds up because a cart may hold the same product on several lines.
      sold[l.line.productId] += l.line.quantity;
    }
    for (const auto& p : detail.payments) {
      paid += p.amount;
      tendered += p.tendered - p.change;
      if (p.method == PaymentMethod::Cash) cashPart += p.amount;
      if (p.method == PaymentMethod::Credit) creditPart += p.amount;
    }
    EXPECT_EQ(lines, sale.total);
    EXPECT_EQ(gross, sale.subtotal);
    EXPECT_EQ(discounts, sale.discount);
    EXPECT_EQ(tax, sale.tax);
    // With a subtotal of 10000, a discount of 1000 and a tax of 500, the total is 9000 with tax
    // inside and 9500 with tax on top.
    EXPECT_EQ(sale.total, sale.subtotal - sale.discount + (GetParam() ? 0 : sale.tax));
    EXPECT_EQ(paid, sale.total);
    EXPECT_EQ(tendered, sale.total);
    EXPECT_EQ(sale.paid - sale.changeGiven, sale.total);
    for (const auto& p : goods) {
      // sold gives 0 for a product outside the cart, so its stock must stand still too.
      const Qty expected = p.trackStock ? stockBefore[p.id] - sold[p.id] : stockBefore[p.id];
      EXPECT_EQ(stockOf(p.id), expected) << p.name;
    }
    EXPECT_EQ(cashInDrawer() - drawerBefore, cashPart);
    EXPECT_EQ(owed() - owedBefore, creditPart);
    const std::int64_t redeemed = result.loyalty ? result.loyalty->redeemed : 0;
    const std::int64_t earned = result.loyalty ? result.loyalty->earned : 0;
    EXPECT_EQ(pointsOf(amina) - pointsBefore, earned - redeemed);

    // A sale paid one way, returned whole the same way, gives everything back but the points
    // spent on it.
    if (detail.payments.size() != 1 || detail.payments[0].method == PaymentMethod::Card) continue;
    ReturnRequest back{
        .saleId = result.saleId, .reason = "Annulée", .refundMethod = detail.payments[0].method};
    // Asks for the full quantity of each line, so createReturn settles it by what is left instead
    // of by a rounded share; restock stays unset and counts as true.
    for (const auto& l : detail.lines) back.lines.push_back({l.line.id, l.line.quantity});
    EXPECT_EQ(sales.createReturn(owner, back).totalRefund, sale.total);
    ++returned;
    for (const auto& p : goods) {
      // Goods handed back are counted in even for products whose stock is not tracked.
      if (p.trackStock) {
        EXPECT_EQ(stockOf(p.id), stockBefore[p.id]) << p.name;
      }
    }
    EXPECT_EQ(cashInDrawer(), drawerBefore);
    EXPECT_EQ(owed(), owedBefore);
    // From 1000 points, a sale that redeems 20 and earns 7 leaves 987; the return takes back the 7
    // and leaves 980.
    EXPECT_EQ(pointsOf(amina), pointsBefore - redeemed);
  }
  // Without these floors the test would also pass if nearly all carts were refused and the checks
  // above hardly ran.
  EXPECT_GT(recorded, 60);
  EXPECT_GT(returned, 15);
}

INSTANTIATE_TEST_SUITE_P(TaxInsideAndOnTop, CheckoutProperty, ::testing::Bool());

}  // namespace
}  // namespace quorvel
