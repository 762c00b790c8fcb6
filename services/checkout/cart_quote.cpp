/*
 * Turns a till cart into a priced sale, then into the quote the till shows, and checks how the
 * sale would be paid. The products are loaded first, because the permission check, the pricing and
 * the quote look them up by line and rely on each id being there. Pricing takes promotions, then
 * loyalty points, then the totals, and keeps its per-line results under the index of the request's
 * line. Refusals are thrown as DomainError, except in settlementQuote, which returns them as part
 * of its answer.
 */
#include "services/checkout/cart_quote.hpp"

#include <nlohmann/json.hpp>

#include "core/credit_check.hpp"
#include "core/permissions.hpp"
#include "core/product_unit.hpp"
#include "services/customers/customer_balance.hpp"
#include "services/loyalty/loyalty_service.hpp"
#include "services/promotions/promotion_service.hpp"
#include "store/query.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {
namespace {

using rows::Customer;
using rows::Product;

// A price given on the line wins even when it is 0; the catalogue price serves only when none was
// sent.
Money effectivePrice(const CheckoutLineRequest& line, const Product& product) {
  return line.unitPrice.value_or(product.sellingPrice);
}

// Sending the catalogue price back is no override: with a selling price of 8000, a line at 8000
// needs no permission and stays open to promotions, while one at 7500 does not.
bool priceOverridden(const CheckoutLineRequest& line, const Product& product) {
  return line.unitPrice && *line.unitPrice != product.sellingPrice;
}

// A manual discount or a changed price keeps promotions off the line.
bool manuallyDiscounted(const CheckoutLineRequest& line, const Product& product) {
  return line.lineDiscount.value_or(0) > 0 || priceOverridden(line, product);
}

// The points asked for, checked against the customer, the programme and the balance.
void redeemPoints(Database& db, const Session& session, const CheckoutRequest& request,
                  const std::optional<Customer>& customer, PricedSale& sale) {
  // sale.loyalty is filled only for a customer with the programme enabled. Its presence is what
  // later steps test, and it also guarantees that customer holds a value when it is dereferenced
  // below.
  const std::int64_t points = wholePoints(request.loyaltyPoints.value_or(0));
  if (customer) {
    const LoyaltySettings settings = loyaltyConfig(db, session);
    if (settings.enabled) sale.loyalty = CartLoyalty{settings, 0};
  }
  if (points > 0) {
    if (!sale.loyalty) {
      throw DomainError(ErrorCode::Validation,
                        "Loyalty points need a customer and loyalty enabled");
    }
    const std::int64_t balance = loyaltyBalance(db, session.organizationId, customer->id);
    // The balance is checked before the minimum. With a balance of 40 and a minimum of 100, asking
    // for 50 points answers "has only 40 points" and asking for 30 answers "At least 100 points".
    if (points > balance) {
      throw DomainError(ErrorCode::Validation,
                        customer->name + " has only " + std::to_string(balance) + " points");
    }
    if (points < sale.loyalty->settings.minRedeem) {
      throw DomainError(ErrorCode::Validation,
                        "At least " + std::to_string(sale.loyalty->settings.minRedeem) + " points");
    }
    sale.loyalty->balanceBefore = balance;
    sale.pointsRedeemed = points;
    sale.redeemedValue =
        withinMoneyRange([&] { return redeemValue(points, sale.loyalty->settings); });
  } else if (sale.loyalty) {
    // The balance is read even when no points are asked for, because quoteOf needs it to work out
    // how many could be redeemed.
    sale.loyalty->balanceBefore = loyaltyBalance(db, session.organizationId, customer->id);
  }
}

}  // namespace

// Answers each distinct product of the cart once, or throws for the first id in cart order that is
// unknown or archived. Lines for tea, olives and tea again give the order tea, olives and a single
// query.
CartProducts loadCartProducts(Database& db, const Session& session,
                              const std::vector<CheckoutLineRequest>& lines) {
  CartProducts products;
  for (const auto& line : lines) {
    if (std::find(products.order.begin(), products.order.end(), line.productId) ==
        products.order.end()) {
      products.order.push_back(line.productId);
    }
  }
  // By primary key alone, the organization checked on the rows: with the organization in the
  // WHERE the planner may walk the organization's whole catalogue instead of the ids.
  for (Product& p : db.all(select<Product>().where(in(&Product::id, products.order)))) {
    // A product of another organization is left out here, so the check below reports it as not
    // found, exactly like an id that does not exist.
    if (p.organizationId == session.organizationId) products.byId.emplace(p.id, std::move(p));
  }
  for (const std::string& id : products.order) {
    const auto found = products.byId.find(id);
    if (found == products.byId.end()) {
      throw DomainError(ErrorCode::NotFound, "Product not found", {{"productId", id}});
    }
    if (!found->second.active) {
      throw DomainError(ErrorCode::Validation, found->second.name + " is archived",
                        {{"productId", id}});
    }
  }
  // From here on each line's productId has an entry in byId, which is what the lookups through
  // of() depend on.
  return products;
}

// Looks only at what the request itself asks for, so promotions and redeemed points need neither
// permission. The whole cart is read before anything is refused; a cart with both a discount and a
// changed price needs both rights, and the discount is checked first.
void assertPricingPermissions(const Session& session, const CheckoutRequest& request,
                              const CartProducts& products) {
  bool discounted = request.cartDiscount.value_or(0) > 0;
  bool overridden = false;
  for (const auto& line : request.lines) {
    discounted = discounted || line.lineDiscount.value_or(0) > 0;
    overridden = overridden || priceOverridden(line, products.of(line.productId));
  }
  if (discounted) assertCan(session, Permission::PosDiscount);
  if (overridden) assertCan(session, Permission::PosPriceOverride);
}

// The organization is part of the filter, so another organization's customer is simply not found.
// An inactive customer is still answered; assertCreditPart refuses one only when part of the sale
// goes on credit.
Customer loadCartCustomer(Database& db, const Session& session, const std::string& customerId) {
  auto customer =
      db.get(select<Customer>().where(inOrg<Customer>(session) && eq(&Customer::id, customerId)));
  if (!customer) throw DomainError(ErrorCode::NotFound, "Customer not found");
  return std::move(*customer);
}

// Expects products to come from loadCartProducts for these same lines. effectivePrices, promotions
// and cartLines all run parallel to request.lines, so a line must not be skipped or reordered in
// any of the loops.
PricedSale priceSale(Database& db, const Session& session, const StoreContext& context,
                     const CheckoutRequest& request, const CartProducts& products,
                     const std::optional<Customer>& customer,
                     const std::vector<Promotion>& running) {
  PricedSale sale;
  std::vector<CartPromotionLine> promotionLines;
  for (const auto& line : request.lines) {
    const Product& product = products.of(line.productId);
    sale.effectivePrices.push_back(effectivePrice(line, product));
    promotionLines.push_back({line.productId, line.quantity, sale.effectivePrices.back(),
                              manuallyDiscounted(line, product)});
  }
  // One empty slot per line, so lines without a promotion can be read by index later on. The
  // discounts come back tagged with their line's index, and one pointing outside the cart is
  // dropped.
  sale.promotions.resize(request.lines.size());
  for (PromotionDiscount& d :
       withinMoneyRange([&] { return cartDiscounts(db, session, promotionLines, running); })) {
    const auto index = static_cast<std::size_t>(d.line);
    if (index < sale.promotions.size()) sale.promotions[index] = std::move(d);
  }

  // Must come before the cart is priced, since the value of the points becomes part of the cart
  // discount.
  redeemPoints(db, session, request, customer, sale);

  std::vector<CartLine> cartLines;
  for (std::size_t i = 0; i < request.lines.size(); ++i) {
    const CheckoutLineRequest& line = request.lines[i];
    const Product& product = products.of(line.productId);
    // Pieces are sold whole; a measured unit takes any number of thousandths.
    if (line.quantity > 0 && isSafeInteger(line.quantity) &&
        !quantityFitsUnit(line.quantity, product.unit)) {
      // Only a positive quantity in the safe integer range is judged here: 1500 is refused for a
      // product sold by the piece and accepted for one sold by the kilo. Other quantities go on to
      // priceCart.
      throw DomainError(ErrorCode::Validation, "Quantity must be a whole number of pieces",
                        {{"productId", product.id}});
    }
    // A promotion's discount takes the place of the line's own discount and is not added to it;
    // the unit price stays the effective one.
    cartLines.push_back({.productId = line.productId,
                         .quantity = line.quantity,
                         .unitPrice = sale.effectivePrices[i],
                         .vatRateBp = product.vatRateBp,
                         .lineDiscount = sale.promotions[i] ? sale.promotions[i]->discount
                                                            : line.lineDiscount.value_or(0)});
  }
  sale.cart = withinMoneyRange([&] {
    // The points act as money off the whole cart: a cart discount of 500 with points worth 300 is
    // priced as a discount of 800.
    const Money cartDiscount = assertMoney(request.cartDiscount.value_or(0)) + sale.redeemedValue;
    return priceCart(cartLines, {.cartDiscount = cartDiscount,
                                 .pricesIncludeTax = context.organization.pricesIncludeTax});
  });
  // Points are earned on the total left after redemption, so the part paid with points earns none.
  if (sale.loyalty) sale.pointsEarned = pointsEarned(sale.cart.total, sale.loyalty->settings);
  return sale;
}

// Only rearranges what priceSale worked out and reads nothing from the database. Priced lines and
// promotions are matched by index.
CartQuote quoteOf(const PricedSale& sale, const CartProducts& products) {
  CartQuote quote;
  for (std::size_t i = 0; i < sale.cart.lines.size(); ++i) {
    const PricedLine& line = sale.cart.lines[i];
    const auto& promotion = sale.promotions[i];
    quote.lines.push_back(
        {.productId = line.productId,
         .productName = products.of(line.productId).name,
         .quantity = line.quantity,
         .unitPrice = line.unitPrice,
         .vatRateBp = line.vatRateBp,
         .gross = line.gross,
         .discount = line.discount,
         .tax = line.tax,
         .total = line.total,
         .promotionId = promotion ? std::optional(promotion->promotionId) : std::nullopt,
         .promotionName = promotion ? std::optional(promotion->name) : std::nullopt});
  }
  quote.subtotal = sale.cart.subtotal;
  quote.discount = sale.cart.discount;
  quote.tax = sale.cart.tax;
  quote.total = sale.cart.total;
  quote.itemCount = sale.cart.itemCount;
  quote.pointsRedeemed = sale.pointsRedeemed;
  quote.redeemedValue = sale.redeemedValue;
  quote.pointsEarned = sale.pointsEarned;
  // With a total of 9700 after 300 was redeemed, the offer is worked out on 10000, and on the
  // balance before this sale's points come off. Without loyalty both figures keep their defaults.
  if (sale.loyalty) {
    // Offered on the total before loyalty, so choosing the points does not shrink the offer.
    quote.maxRedeemable = maxRedeemable(
        sale.loyalty->balanceBefore, sale.cart.total + sale.redeemedValue, sale.loyalty->settings);
    quote.maxRedeemableValue =
        withinMoneyRange([&] { return redeemValue(quote.maxRedeemable, sale.loyalty->settings); });
  }
  return quote;
}

Settlement settleTenders(Money totalDue, const std::vector<TenderRequest>& tenders) {
  std::vector<Tender> given;
  for (const TenderRequest& t : tenders) given.push_back({t.method, t.amount});
  return withinMoneyRange([&] { return settlePayments(totalDue, given); });
}

void assertCreditPart(Database& db, const Session& session,
                      const std::optional<rows::Customer>& customer, const Settlement& settlement) {
  // Credit payments are added up first, so the limit is tested against their sum: 3000 and 2000 on
  // credit count as 5000, not as two smaller amounts that might each fit.
  Money credit = 0;
  for (const Payment& p : settlement.payments) {
    if (p.method == PaymentMethod::Credit) credit += p.amount;
  }
  // A sale with nothing on credit stops here and needs neither the permission nor a customer.
  if (credit <= 0) return;
  assertCan(session, Permission::PosSellOnCredit);
  if (!customer) {
    throw DomainError(ErrorCode::Validation, "Choose the customer for a sale on credit");
  }
  if (!customer->active) {
    throw DomainError(ErrorCode::CreditNotAllowed, customer->name + " is inactive");
  }
  // The limit is weighed against what the customer already owes together with this sale's credit.
  assertCreditAllowed(customer->name, customerBalance(db, session.organizationId, customer->id),
                      customer->creditLimit, credit);
}

// Runs the checks of settleTenders and assertCreditPart but hands a refusal back as data, so the
// till can show it beside the figures. Exceptions other than DomainError still pass through.
TenderSettlement settlementQuote(Database& db, const Session& session,
                                 const std::optional<rows::Customer>& customer, Money totalDue,
                                 const std::vector<TenderRequest>& tenders) {
  TenderSettlement quote;
  try {
    const Settlement settlement = settleTenders(totalDue, tenders);
    // Change and the amount on account are stored before the credit check, so they are still
    // answered when the credit is refused. If the settlement itself is refused, both keep their
    // defaults.
    quote.change = settlement.change;
    for (const Payment& p : settlement.payments) {
      if (p.method == PaymentMethod::Credit) quote.onAccount += p.amount;
    }
    assertCreditPart(db, session, customer, settlement);
  } catch (const DomainError& refused) {
    quote.refusal = PaymentRefusal{refused.errorCode(), refused.message()};
    // The details are tested for being an object first, because value() on any other JSON type
    // throws; an object without "missing" falls back to the full total.
    if (refused.errorCode() == ErrorCode::InsufficientPayment) {
      // Falling short names what is missing; without any tender all of it is.
      quote.missing =
          refused.details().is_object() ? refused.details().value("missing", totalDue) : totalDue;
    }
  }
  return quote;
}

// The balance is read once and serves both fields, so the available credit always matches the
// balance shown beside it.
CustomerCredit customerCredit(Database& db, const Session& session,
                              const rows::Customer& customer) {
  const Money balance = customerBalance(db, session.organizationId, customer.id);
  return {.balance = balance,
          .limit = customer.creditLimit,
          .available = creditAvailable(balance, customer.creditLimit)};
}

}  // namespace quorvel
