/*
 * Records a sale as one atomic batch, and prices a cart without writing anything so the till can
 * show its figures first. Recording gathers its reads through the writing connection, checks,
 * prices and settles from them, and only then builds the document and executes the batch, so a
 * check that throws earlier leaves nothing behind. Quoting runs the same pricing steps over the
 * ordinary connection, without the stock and register checks. Scanning or adding a product
 * resolves it first, then shares one step that places it in a copy of the cart and quotes the
 * result.
 */
#include "services/checkout/checkout_service.hpp"

#include <nlohmann/json.hpp>

#include "core/permissions.hpp"
#include "core/product_unit.hpp"
#include "core/scan_normalization.hpp"
#include "core/stock_rules.hpp"
#include "core/uuid.hpp"
#include "services/catalog/product_queries.hpp"
#include "services/checkout/cart_quote.hpp"
#include "services/checkout/sale_document.hpp"
#include "services/identity/setup_service.hpp"
#include "services/register/register_service.hpp"
#include "store/atomic_write.hpp"
#include "store/query.hpp"
#include "store/stock_levels.hpp"
#include "store/tenant_filter.hpp"
#include "store/unique_violation.hpp"

namespace quorvel {
namespace {

// What a retry reads back of the sale recorded before.
struct RecordedSale {
  static constexpr std::string_view kName = "RecordedSale";
  std::string receiptNumber;
  Money total = 0;
  Money changeGiven = 0;
  static constexpr auto fields() {
    return std::tuple{field("receiptNumber", &RecordedSale::receiptNumber),
                      field("total", &RecordedSale::total),
                      field("changeGiven", &RecordedSale::changeGiven)};
  }
};

// The sale already recorded under the id, as a retry gets it back.
std::optional<CheckoutResult> recordedSale(Database& db, const Session& session,
                                           const std::string& saleId) {
  // The organization is part of the lookup, so an id recorded by another organization reads as not
  // recorded.
  const auto sale = db.firstRecord<RecordedSale>(
      Stmt{"SELECT \"receipt_number\", \"total\", \"change_given\" FROM "
           "\"sales\" WHERE \"id\" = ? AND \"organization_id\" = ?",
           {saleId, session.organizationId},
           Method::Get});
  if (!sale) return std::nullopt;
  // Built from the stored row, not from the request: a retry whose cart has changed still gets the
  // first sale's total and change. The loyalty figures stay absent.
  return CheckoutResult{.saleId = saleId,
                        .receiptNumber = sale->receiptNumber,
                        .total = sale->total,
                        .change = sale->changeGiven,
                        .duplicate = true};
}

// The quantity asked for per product over all lines, a product on several lines counted once.
// Where the store allows negative stock, selling beyond what is on hand is the decision of
// someone who answers for the stock (inventory.adjust: owners and managers), not a cashier's.
void assertStockForCart(const Session& session, const StoreContext& context,
                        const CheckoutRequest& request, const CartProducts& products,
                        const std::map<std::string, StockOnHand>& stock) {
  // Summed before comparing, because lines can pass one by one and fail together: two lines of
  // 3000 against 5000 on hand ask for 6000.
  std::map<std::string, Qty> requested;
  for (const auto& line : request.lines) {
    // A quantity the till could not send as thousandths would read as a shortage of stock.
    if (!isSafeInteger(line.quantity)) {
      throw DomainError(ErrorCode::Validation, "Amount is out of range");
    }
    Qty& sum = requested[line.productId];
    // Each quantity is in range by now but their sum may not be; saturating keeps a huge request
    // huge instead of letting it wrap to a small or negative one.
    sum = addSaturated(sum, line.quantity);
  }
  // Walks the cart's order rather than the map's, so the first short product in the cart decides
  // the error.
  for (const std::string& id : products.order) {
    const rows::Product& product = products.of(id);
    if (!product.trackStock) continue;
    const auto level = stock.find(id);
    // A tracked product without a stock row counts as zero on hand. Going negative takes both the
    // store's setting and the permission; either one alone is not enough.
    assertStockAvailable(
        product.name, level == stock.end() ? 0 : level->second.quantity, requested[id],
        context.store.allowNegativeStock && can(session, Permission::InventoryAdjust));
  }
}

}  // namespace

// The promotions take the clock_ member, not the parameter, which has been moved from by then;
// this relies on clock_ being declared before promotions_.
CheckoutService::CheckoutService(Database& db, Clock clock)
    : db_(db),
      writer_(db.forWriting()),
      clock_(orSystemClock(std::move(clock))),
      promotions_(db_, clock_) {}

CheckoutResult CheckoutService::checkout(const Session& session, const CheckoutRequest& request) {
  return checkout(session, request, false);
}

// The flag limits the rerun to one: a register that closes again during the second attempt ends in
// the exception.
CheckoutResult CheckoutService::checkout(const Session& session, const CheckoutRequest& request,
                                         bool retried) {
  assertCan(session, Permission::PosSell);
  // Read once, so the promotions, a generated id, the document and the batch all share the same
  // instant.
  const std::int64_t now = clock_();
  if (request.saleId) {
    // Comes before the cart checks because the first attempt may have changed their outcome: if it
    // sold the last piece, a retry checked first would be refused for lack of stock.
    if (auto recorded = recordedSale(writer_, session, *request.saleId)) return *recorded;
  }
  if (request.lines.empty()) throw DomainError(ErrorCode::EmptyCart, "The cart is empty");
  const StoreContext context = loadStoreContext(writer_, session);

  const CartProducts products = loadCartProducts(writer_, session, request.lines);
  assertPricingPermissions(session, request, products);
  const auto stock = loadStock(writer_, session.storeId, products.order);
  assertStockForCart(session, context, request, products, stock);

  const auto openRegister = openRegisterSession(writer_, session);
  if (context.store.requireOpenRegister && !openRegister) {
    throw DomainError(ErrorCode::RegisterNotOpen, "Open the register before selling");
  }
  std::optional<rows::Customer> customer;
  if (request.customerId) customer = loadCartCustomer(writer_, session, *request.customerId);

  const PricedSale priced = priceSale(writer_, session, context, request, products, customer,
                                      promotions_.running(session, now));
  const Settlement settlement = settleTenders(priced.cart.total, request.tenders);
  assertCreditPart(writer_, session, customer, settlement);

  // Without an id from the till each call makes a new one, so sending that cart again records
  // another sale.
  const std::string saleId = request.saleId.value_or(uuidv7(now));
  const SaleDocument document = saleDocument(
      session, saleId, {context, products, stock, priced, settlement, openRegister, customer}, now);
  const SaleBatch batch = saleBatch(session, context, document, settlement, now);
  std::vector<Rows> results;
  try {
    results = writer_.executeBatch(batch.statements());
  } catch (const std::exception& e) {
    // The register closed meanwhile: what the store requires now decides, as for a late sale.
    if (registerClosedMeanwhile(e) && !retried) return checkout(session, request, true);
    // The same sale sent twice at once: the first batch won, this one is its retry.
    if (!isDomainError(e) && isUniqueViolation(e) && request.saleId) {
      // Finding nothing here means the violation was not this sale's id being recorded twice in
      // the organization, and the exception goes on to the caller.
      if (auto recorded = recordedSale(writer_, session, saleId)) return *recorded;
    }
    throw;
  }

  CheckoutResult result{.saleId = saleId,
                        .receiptNumber = batch.receiptNumber(results),
                        .total = priced.cart.total,
                        .change = settlement.change};
  // The balance is worked out from the one read before the batch: 120 points, less 50 redeemed,
  // plus 8 earned, gives 78.
  if (priced.loyalty) {
    result.loyalty = CheckoutLoyalty{
        .earned = priced.pointsEarned,
        .redeemed = priced.pointsRedeemed,
        .balance = priced.loyalty->balanceBefore - priced.pointsRedeemed + priced.pointsEarned};
  }
  return result;
}

CartQuote CheckoutService::quote(const Session& session, const CheckoutRequest& request) {
  assertCan(session, Permission::PosSell);
  // An empty cart is a normal state while selling, so it gets a default quote where checkout
  // throws.
  if (request.lines.empty()) return {};
  const std::int64_t now = clock_();
  const StoreContext context = loadStoreContext(db_, session);
  const CartProducts products = loadCartProducts(db_, session, request.lines);
  assertPricingPermissions(session, request, products);
  std::optional<rows::Customer> customer;
  if (request.customerId) customer = loadCartCustomer(db_, session, *request.customerId);
  const PricedSale priced = priceSale(db_, session, context, request, products, customer,
                                      promotions_.running(session, now));
  CartQuote quote = quoteOf(priced, products);
  quote.payment = settlementQuote(db_, session, customer, priced.cart.total, request.tenders);
  if (customer) quote.credit = customerCredit(db_, session, *customer);
  return quote;
}

CartAddition CheckoutService::scan(const Session& session, const CartScanRequest& request) {
  assertCan(session, Permission::PosSell);
  const std::string code =
      normalizeScan(request.code, {.prefix = request.prefix ? *request.prefix : "", .suffix = ""});
  auto product = findProductByCode(db_, session, code);
  // An unknown code is not an error: the answer then carries only the normalised code.
  CartAddition addition =
      product ? place(session, *product, std::nullopt, request.cart) : CartAddition{};
  addition.code = code;
  return addition;
}

CartAddition CheckoutService::add(const Session& session, const CartAddRequest& request) {
  assertCan(session, Permission::PosSell);
  if (request.quantity && *request.quantity <= 0) {
    throw DomainError(ErrorCode::Validation, "Quantity must be positive");
  }
  auto product = findProductById(db_, session, request.productId);
  if (!product) throw DomainError(ErrorCode::NotFound, "Product not found");
  if (!product->product.active) {
    throw DomainError(ErrorCode::Validation, product->product.name + " is archived",
                      {{"productId", product->product.id}});
  }
  // Quantities are in thousandths, so 1500 is refused for a product sold by the piece but fits one
  // sold by weight.
  if (request.quantity && !quantityFitsUnit(*request.quantity, product->product.unit)) {
    throw DomainError(ErrorCode::Validation, "Quantity must be a whole number of pieces",
                      {{"productId", product->product.id}});
  }
  return place(session, *product, request.quantity, request.cart);
}

// The cart is taken by value, so the line is placed in a copy and the caller's request stays as it
// was.
CartAddition CheckoutService::place(const Session& session, const ProductWithStock& product,
                                    std::optional<Qty> quantity, CheckoutRequest cart) {
  CartAddition addition{.product = product};
  if (!quantity && !isCountedUnit(product.product.unit)) return addition;
  const std::size_t line = placeInCart(cart.lines, product.product.id, product.product.unit,
                                       quantity.value_or(QTY_SCALE));
  addition.line = static_cast<std::int64_t>(line);
  // Read back from the line, so it is the quantity placeInCart left there, not necessarily the one
  // passed in.
  addition.quantity = cart.lines[line].quantity;
  try {
    // The line and quantity are already set, so a refused quote leaves them in the answer. Only a
    // DomainError is absorbed; other exceptions reach the caller.
    addition.quote = quote(session, cart);
  } catch (const DomainError&) {
    // The line still goes in; the till's own quote of that cart shows why it does not price.
  }
  return addition;
}

}  // namespace quorvel
