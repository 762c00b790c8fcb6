/*
 * Turns a priced and settled cart into the rows of one sale, and those rows into the ordered
 * statements that write it. saleDocument fills the rows from the facts it is given, saleBatch
 * makes the statements from them, and SaleBatch::receiptNumber reads the number from the results
 * once the batch has run. The receipt number does not exist before that: the batch raises the
 * device's counter first, and the sale's insert and the outbox payload both derive the number from
 * it in SQL. The order of the statements is therefore part of the result.
 */
#include "services/checkout/sale_document.hpp"

#include <nlohmann/json.hpp>

#include "core/uuid.hpp"
#include "services/catalog/movement_statements.hpp"
#include "services/loyalty/loyalty_service.hpp"
#include "services/register/register_service.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/device_counters.hpp"
#include "store/outbox_event.hpp"
#include "store/query.hpp"
#include "store/read_records.hpp"
#include "store/record_json.hpp"

namespace quorvel {
namespace {

// Increment, sequence and number must all use this one key, or a sale would take its number from a
// counter that was not raised for it.
constexpr const char* kReceiptCounter = "receipt";

// Starts from an explicit array, so a sale without payments gives an empty list in the audit entry
// and not null.
nlohmann::json paymentsJson(const Settlement& settlement) {
  nlohmann::json out = nlohmann::json::array();
  for (const Payment& p : settlement.payments) {
    out.push_back({{"method", enumName(p.method)},
                   {"amount", p.amount},
                   {"tendered", p.tendered},
                   {"change", p.change}});
  }
  return out;
}

// What the sale's insert answers.
struct AssignedReceipt {
  static constexpr std::string_view kName = "AssignedReceipt";
  std::string receiptNumber;
  static constexpr auto fields() {
    return std::tuple{field("receiptNumber", &AssignedReceipt::receiptNumber)};
  }
};

}  // namespace

// Expects one result per statement, in batch order. A list too short throws from at(), and an
// insert that answered no row throws below, so a sale is not reported without its number.
std::string SaleBatch::receiptNumber(const std::vector<Rows>& results) const {
  const auto assigned = readFirstRecord<AssignedReceipt>(results.at(numberedSale_));
  if (!assigned) throw std::logic_error("the sale's insert answered no receipt number");
  return assigned->receiptNumber;
}

// Builds the rows in memory. The receipt sequence and number stay unset here, since saleBatch has
// the database compute them.
SaleDocument saleDocument(const Session& session, const std::string& saleId, const SaleFacts& facts,
                          std::int64_t now) {
  const PricedCart& cart = facts.priced.cart;
  SaleDocument doc;
  rows::Sale& sale = doc.sale;
  sale.id = saleId;
  sale.organizationId = session.organizationId;
  sale.storeId = session.storeId;
  sale.deviceId = session.deviceId;
  sale.cashierId = session.userId;
  // Without an open register the sale keeps no session, and no drawer movement is made further
  // down.
  if (facts.openRegister) sale.registerSessionId = facts.openRegister->id;
  if (facts.customer) sale.customerId = facts.customer->id;
  sale.currency = facts.context.organization.currency;
  sale.pricesIncludeTax = facts.context.organization.pricesIncludeTax;
  sale.subtotal = cart.subtotal;
  sale.discount = cart.discount;
  sale.tax = cart.tax;
  sale.total = cart.total;
  // Adds up what was handed over, not what was due: 5000 in cash for a total of 4099 is recorded
  // as paid 5000 with 901 change.
  for (const Payment& p : facts.settlement.payments) sale.paid += p.tendered;
  sale.changeGiven = facts.settlement.change;
  sale.createdAt = now;

  // The promotions are looked up by the same index, so they must hold one entry per cart line,
  // empty where none applies.
  for (std::size_t i = 0; i < cart.lines.size(); ++i) {
    const PricedLine& priced = cart.lines[i];
    const rows::Product& product = facts.products.of(priced.productId);
    const auto level = facts.stock.find(product.id);
    // A product without a stock level counts as having no average cost, and the line then falls
    // back to the purchase price.
    const Money averageCost = level == facts.stock.end() ? 0 : level->second.averageCost;
    const auto& promotion = facts.priced.promotions[i];

    rows::SaleLine line;
    line.id = uuidv7(now);
    line.organizationId = session.organizationId;
    line.saleId = saleId;
    line.lineNo = static_cast<std::int64_t>(i) + 1;
    line.productId = product.id;
    // These values are copied from the product, so the sale line keeps them when the product is
    // renamed or its rate changes later.
    line.sku = product.sku;
    line.barcode = product.barcode;
    line.productName = product.name;
    line.unit = product.unit;
    line.quantity = priced.quantity;
    line.unitPrice = priced.unitPrice;
    line.unitCost = averageCost > 0 ? averageCost : product.purchasePrice;
    line.vatRateBp = product.vatRateBp;
    line.discount = priced.discount;
    line.tax = priced.tax;
    line.total = priced.total;
    if (promotion) {
      line.promotionId = promotion->promotionId;
      line.promotionName = promotion->name;
    }
    // One movement is made per line, not per product: the same product on lines of 2000 and 1000
    // gives two. It reads the line, so it has to come before the line is moved into the document.
    if (product.trackStock) {
      doc.movements.push_back(movementRow(session, product.id, MovementType::Sale, line.quantity,
                                          line.unitCost,
                                          {.referenceType = "sale", .referenceId = saleId}, now));
    }
    doc.lines.push_back(std::move(line));
  }

  for (const Payment& p : facts.settlement.payments) {
    rows::Payment row;
    row.id = uuidv7(now);
    row.organizationId = session.organizationId;
    row.storeId = session.storeId;
    row.saleId = saleId;
    row.method = p.method;
    row.amount = p.amount;
    row.tendered = p.tendered;
    row.change = p.change;
    row.createdAt = now;
    doc.payments.push_back(std::move(row));
  }

  // The drawer gains the cash part of the total, not the cash handed over.
  if (facts.openRegister && facts.settlement.cashIn > 0) {
    doc.cashMovement = cashMovementRow(session, facts.openRegister->id, CashMovementType::Sale,
                                       facts.settlement.cashIn, std::nullopt, now,
                                       CashMovementReference{"sale", saleId});
  }

  // Loyalty entries need a customer, and zero points write no entry. Redeemed points go in
  // negative and earned ones positive: 150 - 100 + 5 leaves 55.
  if (facts.customer) {
    if (facts.priced.pointsRedeemed > 0) {
      doc.redeemed = loyaltyEntryRow(session, facts.customer->id, LoyaltyEntryKind::Redeem,
                                     -facts.priced.pointsRedeemed, now, {.saleId = saleId});
    }
    if (facts.priced.pointsEarned > 0) {
      doc.earned = loyaltyEntryRow(session, facts.customer->id, LoyaltyEntryKind::Earn,
                                   facts.priced.pointsEarned, now, {.saleId = saleId});
    }
  }
  return doc;
}

SaleBatch saleBatch(const Session& session, const StoreContext& context, const SaleDocument& doc,
                    const Settlement& settlement, std::int64_t now) {
  // These are expressions, not values: they are evaluated when the statement holding them runs, so
  // they see the counter as the batch has left it by then.
  const Sql receiptSeq = counterValue(session.deviceId, kReceiptCounter);
  const Sql receiptNumber = documentNumberSql("", context.store.code, context.device.code,
                                              session.deviceId, kReceiptCounter);

  std::vector<Stmt> batch;
  batch.reserve(doc.movements.size() * 2 + 10);
  // Must stay ahead of the sale's insert and the outbox event. Placed later, the sale would carry
  // the number of the previous one.
  batch.push_back(incrementCounter(session.deviceId, kReceiptCounter));
  // Taken just before the insert is added, so it is that statement's index, 1 with a single
  // statement ahead of it. Another statement put in before this line moves it along.
  const std::size_t numberedSale = batch.size();
  batch.push_back(insert(doc.sale)
                      .computed(&rows::Sale::receiptSeq, receiptSeq)
                      .computed(&rows::Sale::receiptNumber, receiptNumber)
                      .returning(&rows::Sale::receiptNumber));
  for (Stmt& s : insertAll(doc.lines)) batch.push_back(std::move(s));
  for (Stmt& s : insertAll(doc.payments)) batch.push_back(std::move(s));
  // Each movement is followed by the change it makes to the stock level, with the same quantity,
  // so history and level stay in step.
  for (const rows::StockMovement& m : doc.movements) {
    batch.push_back(insert(m));
    batch.push_back(applyStockDelta(session, m.productId, m.quantity, now));
  }
  // The register may have closed since it was read, so this insert depends on the session still
  // being open when the batch runs.
  if (doc.cashMovement) batch.push_back(insertWhileOpen(session, *doc.cashMovement));
  batch.push_back(auditEntry(actorOf(session),
                             {.action = "SALE_COMPLETED",
                              .entityType = "sale",
                              .entityId = doc.sale.id,
                              .newValue = nlohmann::json{{"total", doc.sale.total},
                                                         {"lines", doc.lines.size()},
                                                         {"payments", paymentsJson(settlement)}},
                              .now = now}));
  // The sale row has no receipt number yet, so the event below sets both receipt fields in SQL,
  // from the same expressions as the insert. A sale without cash keeps the cashMovement key with
  // null.
  const nlohmann::json payload = {
      {"sale", recordJson(doc.sale)},
      {"lines", recordsJson(doc.lines)},
      {"payments", recordsJson(doc.payments)},
      {"movements", recordsJson(doc.movements)},
      {"cashMovement", doc.cashMovement ? recordJson(*doc.cashMovement) : nlohmann::json()}};
  batch.push_back(
      outboxEvent(session, {.entityType = "sale",
                            .entityId = doc.sale.id,
                            .operation = OutboxOperation::Create,
                            .payload = jsonSet(payload, {{"$.sale.receiptSeq", receiptSeq},
                                                         {"$.sale.receiptNumber", receiptNumber}}),
                            .now = now}));
  if (doc.redeemed) batch.push_back(insert(*doc.redeemed));
  if (doc.earned) batch.push_back(insert(*doc.earned));
  // The index travels with the statements, because receiptNumber needs it to find the sale's row
  // among the results.
  return SaleBatch(std::move(batch), numberedSale);
}

}  // namespace quorvel
