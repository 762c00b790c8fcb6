// Pricing a cart on the host: the products read from the catalogue, the discount permissions,
// the customer, the running promotions, loyalty points and the pricing rules. Checkout records
// exactly what these steps answer, and the till shows the same figures before payment.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/cart_pricing.hpp"
#include "core/domain_error.hpp"
#include "core/loyalty.hpp"
#include "core/promotion.hpp"
#include "core/promotion_engine.hpp"
#include "core/session.hpp"
#include "services/checkout/checkout_records.hpp"
#include "services/identity/identity_records.hpp"
#include "store/database.hpp"
#include "store/rows/catalog.hpp"
#include "store/rows/partners.hpp"

namespace quorvel {

// The products of the cart, each distinct id once, in order of first appearance.
struct CartProducts {
  std::vector<std::string> order;
  std::map<std::string, rows::Product> byId;
  const rows::Product& of(const std::string& productId) const { return byId.at(productId); }
};

// Reads the products in one query. NOT_FOUND "Product not found" {productId} for an id that is
// not a product of the organization; VALIDATION "<name> is archived" {productId} for an
// inactive one; the first in cart order decides.
CartProducts loadCartProducts(Database& db, const Session& session,
                              const std::vector<CheckoutLineRequest>& lines);

// pos.discount when any discount is asked for; pos.price_override when a line's price differs
// from the catalogue's.
void assertPricingPermissions(const Session& session, const CheckoutRequest& request,
                              const CartProducts& products);

// The customer of the organization; NOT_FOUND "Customer not found". An inactive customer may
// still be attached to a sale.
rows::Customer loadCartCustomer(Database& db, const Session& session,
                                const std::string& customerId);

// The loyalty facts of a priced cart; present only with a customer and loyalty enabled.
struct CartLoyalty {
  LoyaltySettings settings;
  std::int64_t balanceBefore = 0;
};

struct PricedSale {
  PricedCart cart;
  std::vector<Money> effectivePrices;                        // per line
  std::vector<std::optional<PromotionDiscount>> promotions;  // per line
  std::int64_t pointsRedeemed = 0;
  Money redeemedValue = 0;
  std::int64_t pointsEarned = 0;
  std::optional<CartLoyalty> loyalty;
};

// The best of the running promotions per line, the points redeemed and the pricing rules:
// VALIDATION for points without customer or programme, beyond the balance or under the minimum, a
// quantity that is not positive or not whole for pieces, a negative price, a discount beyond the
// amount, and amounts beyond the money range.
PricedSale priceSale(Database& db, const Session& session, const StoreContext& context,
                     const CheckoutRequest& request, const CartProducts& products,
                     const std::optional<rows::Customer>& customer,
                     const std::vector<Promotion>& running);

// The figures of a priced sale as the till shows them.
CartQuote quoteOf(const PricedSale& sale, const CartProducts& products);

// The tenders settled against the amount due (settlePayments), a figure beyond the money range
// read as VALIDATION.
Settlement settleTenders(Money totalDue, const std::vector<TenderRequest>& tenders);

// Checkout's checks of the part a settlement puts on credit, when there is one:
// pos.sell_on_credit (FORBIDDEN); VALIDATION "Choose the customer for a sale on credit";
// CREDIT_NOT_ALLOWED "<name> is inactive"; then assertCreditAllowed with the balance read now.
void assertCreditPart(Database& db, const Session& session,
                      const std::optional<rows::Customer>& customer, const Settlement& settlement);

// The tenders against the total as checkout would take them: the change, what is missing, the
// part on account, and the refusal of the first payment check that fails (settlement, then
// credit) instead of its DomainError.
TenderSettlement settlementQuote(Database& db, const Session& session,
                                 const std::optional<rows::Customer>& customer, Money totalDue,
                                 const std::vector<TenderRequest>& tenders);

// The customer's account now: balance, limit and the credit still available under it.
CustomerCredit customerCredit(Database& db, const Session& session, const rows::Customer& customer);

// Runs a pricing step, turning a figure beyond the money range into VALIDATION "Amount is out
// of range" (the rules treat it as a programming error; here it comes from the till).
template <typename F>
auto withinMoneyRange(F&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const std::range_error&) {
    throw DomainError(ErrorCode::Validation, "Amount is out of range");
  }
}

}  // namespace quorvel
