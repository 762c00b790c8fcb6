// CheckoutService: records one sale. The cart is checked and priced again on the host, then the
// sale, its lines, payments, stock, cash, points, audit and outbox go into one atomic batch.
#pragma once

#include "core/session.hpp"
#include "services/checkout/cart_addition.hpp"
#include "services/checkout/checkout_records.hpp"
#include "services/clock.hpp"
#include "services/promotions/promotion_service.hpp"
#include "store/database.hpp"

namespace quorvel {

class CheckoutService {
 public:
  explicit CheckoutService(Database& db, Clock clock = {});

  // pos.sell; pos.discount for any discount, pos.price_override for a changed price,
  // pos.sell_on_credit for a credit tender. Safe to retry with the same saleId: the sale
  // recorded under it comes back with duplicate true and nothing is written again.
  // Errors, the first failing check deciding: EMPTY_CART "The cart is empty"; TENANT_MISMATCH;
  // NOT_FOUND "Product not found" / "Customer not found"; VALIDATION "<name> is archived";
  // FORBIDDEN; INSUFFICIENT_STOCK; REGISTER_NOT_OPEN "Open the register before selling";
  // VALIDATION for points, quantities, prices and discounts; INSUFFICIENT_PAYMENT,
  // OVERPAYMENT_NON_CASH; VALIDATION "Choose the customer for a sale on credit";
  // CREDIT_NOT_ALLOWED, CREDIT_LIMIT_EXCEEDED.
  CheckoutResult checkout(const Session& session, const CheckoutRequest& request);

  // pos.sell (and the discount permissions, as checkout): the figures checkout would record
  // for the cart now, without stock or register checks. The tenders are settled as checkout
  // settles them and a refusal of theirs (short, excessive, credit) is answered, not thrown;
  // with a customer the account's credit comes too. An empty cart prices at zero.
  CartQuote quote(const Session& session, const CheckoutRequest& request);

  // pos.sell: the active product the code names once normalised (normalizeScan, the prefix
  // given removed), put into the cart (placeInCart) and the cart quoted with it; a measured
  // product is answered alone, for the till to ask its weight. The normalised code comes back.
  // Nothing but pos.sell is refused here: a cart that no longer prices answers without quote.
  CartAddition scan(const Session& session, const CartScanRequest& request);

  // The same for a product chosen by id, with the quantity given (a measured product's weight)
  // or one piece. NOT_FOUND "Product not found"; VALIDATION "Quantity must be positive",
  // "<name> is archived" and "Quantity must be a whole number of pieces".
  CartAddition add(const Session& session, const CartAddRequest& request);

 private:
  // retried: the second attempt after the register closed between the reads and the batch.
  CheckoutResult checkout(const Session& session, const CheckoutRequest& request, bool retried);
  CartAddition place(const Session& session, const ProductWithStock& product,
                     std::optional<Qty> quantity, CheckoutRequest cart);

  Database& db_;
  // A sale's reads decide its batch: they run where the batch will (warm, and current).
  Database writer_;
  Clock clock_;
  // Keeps the decoded active promotions between sales for as long as none of them changes.
  PromotionService promotions_;
};

}  // namespace quorvel
