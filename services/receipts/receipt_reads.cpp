/*
 * Gathers the stored facts of a sale or a return into the plain input structures that receipts are
 * built from. The caller first turns its store context into the business header, then passes that
 * header to either reader, which copies it in unchanged. Both readers fetch the sale through
 * readVisibleSale, so a return follows the visibility of the sale it belongs to. The queries made
 * here are limited to the session's organization, and nothing is written.
 */
#include "services/receipts/receipt_reads.hpp"

#include <stdexcept>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "services/sales/sale_reads.hpp"
#include "store/query.hpp"
#include "store/rows/identity.hpp"
#include "store/rows/partners.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {

ReceiptBusiness receiptBusiness(const StoreContext& c) {
  ReceiptBusiness b;
  b.name = c.organization.name;
  b.legalName = c.organization.legalName;
  b.taxId = c.organization.taxId;
  b.tradeRegister = c.organization.tradeRegister;
  b.storeName = c.store.name;
  b.storeAddress = c.store.address;
  b.storePhone = c.store.phone;
  b.receiptHeader = c.store.receiptHeader;
  b.receiptFooter = c.store.receiptFooter;
  b.deviceCode = c.device.code;
  b.timeZone = c.organization.timezone;
  return b;
}

SaleReceiptInput readSaleReceipt(Database& db, const Session& session, const std::string& saleId,
                                 const ReceiptBusiness& business) {
  // The visibility check comes first, and the later queries use the id of the sale it returned.
  const rows::Sale sale = readVisibleSale(db, session, saleId);
  const auto lines =
      db.all(select<rows::SaleLine>()
                 .where(inOrg<rows::SaleLine>(session) && eq(&rows::SaleLine::saleId, sale.id))
                 .orderBy(&rows::SaleLine::lineNo));
  const auto payments =
      db.all(select<rows::Payment>()
                 .where(inOrg<rows::Payment>(session) && eq(&rows::Payment::saleId, sale.id))
                 .orderBy(Sql("rowid")));

  SaleReceiptInput in;
  in.business = business;
  in.receiptNumber = sale.receiptNumber;
  in.createdAt = sale.createdAt;
  in.currency = sale.currency;
  in.pricesIncludeTax = sale.pricesIncludeTax;
  in.subtotal = sale.subtotal;
  in.discount = sale.discount;
  in.tax = sale.tax;
  in.total = sale.total;
  in.cashierName = userNameOf(db, session, sale.cashierId);
  for (const auto& l : lines) {
    // The values are matched to the receipt line's fields by position, so a change in the order of
    // those fields must be repeated here.
    in.lines.push_back({l.productName, l.quantity, l.unitPrice, l.discount, l.total,
                        l.promotionName, l.unit, l.vatRateBp, l.tax});
  }
  for (const auto& p : payments) {
    in.payments.push_back({p.method, p.amount, p.tendered, p.change});
  }
  // Without a customer, both the name and the loyalty part keep their defaults. A customer id
  // whose row is not found gives an empty name.
  if (sale.customerId) {
    auto customer = db.get(select<rows::Customer>().where(
        inOrg<rows::Customer>(session) && eq(&rows::Customer::id, *sale.customerId)));
    in.customerName = customer ? customer->name : std::string();
    const auto entries = db.all(select<rows::LoyaltyEntry>().where(
        inOrg<rows::LoyaltyEntry>(session) && eq(&rows::LoyaltyEntry::saleId, sale.id)));
    // A sale that has no loyalty entries leaves the loyalty part unset, so it differs from one
    // whose points net to zero.
    if (!entries.empty()) {
      SaleReceiptLoyalty loyalty;
      for (const auto& e : entries) {
        // Points taken back by a later return stay out of the sale's net but do count in the
        // balance. Entries of 10, -4 and a Return of -3 net 6 here and add 3 to the balance.
        if (e.kind != LoyaltyEntryKind::Return) loyalty.netPoints += e.points;
      }
      // The balance is the sum of every entry of the customer, read as it is now.
      loyalty.balance = db.scalar<std::int64_t>({"SELECT COALESCE(SUM(points), 0) FROM "
                                                 "loyalty_entries WHERE organization_id = ? AND "
                                                 "customer_id = ?",
                                                 {session.organizationId, *sale.customerId},
                                                 Method::Get})
                            .value();
      in.loyalty = loyalty;
    }
  }
  return in;
}

ReturnReceiptInput readReturnReceipt(Database& db, const Session& session,
                                     const std::string& returnId, const ReceiptBusiness& business) {
  auto ret = db.get(select<rows::Return>().where(inOrg<rows::Return>(session) &&
                                                 eq(&rows::Return::id, returnId)));
  if (!ret) throw std::runtime_error("Return not found");
  const rows::Sale sale = readVisibleSale(db, session, ret->saleId);
  const auto returnLines = db.all(
      select<rows::ReturnLine>()
          .where(inOrg<rows::ReturnLine>(session) && eq(&rows::ReturnLine::returnId, ret->id))
          .orderBy(Sql("rowid")));
  // These lines serve only for lookup by id, so they need no order; the receipt follows the order
  // of the return lines.
  const auto saleLines = db.all(select<rows::SaleLine>().where(
      inOrg<rows::SaleLine>(session) && eq(&rows::SaleLine::saleId, sale.id)));

  ReturnReceiptInput in;
  in.business = business;
  in.returnNumber = ret->returnNumber;
  in.createdAt = ret->createdAt;
  in.originalReceiptNumber = sale.receiptNumber;
  in.reason = ret->reason;
  in.currency = sale.currency;
  in.totalRefund = ret->totalRefund;
  in.refundMethod = ret->refundMethod;
  for (const auto& rl : returnLines) {
    auto line = std::find_if(saleLines.begin(), saleLines.end(),
                             [&](const rows::SaleLine& l) { return l.id == rl.saleLineId; });
    if (line == saleLines.end()) {
      // When the sale line is not found, the quantity and refund are still listed, with an empty
      // name and the default unit, so the lines still account for the refund.
      in.lines.push_back({std::string(), rl.quantity, rl.refund});
    } else {
      in.lines.push_back({line->productName, rl.quantity, rl.refund, line->unit});
    }
  }
  return in;
}

}  // namespace quorvel
