// Test support for receipts: the seeded business with an owner and a cashier, a customer, and a
// sale stored through the ordinary tables (two lines, one discounted by a promotion, a cash
// payment with change, loyalty earned and redeemed) and a return of part of it.
#pragma once

#include <cstdint>
#include <string>

#include "core/permissions.hpp"
#include "services/clock.hpp"
#include "store/query.hpp"
#include "store/rows/identity.hpp"
#include "store/rows/partners.hpp"
#include "store/rows/selling.hpp"
#include "store/testing/seeded_database.hpp"

namespace quorvel::testing {

// Builds the stored state that receipt tests read, written in one batch by the constructor so that
// each test starts from the same rows. The figures agree with one another: sale, lines, payment,
// loyalty and return can be added up against the printed text, so changing one amount means
// changing the others and the expectations. The clock and db refer back into the object, so it has
// to stay where it was built. The helpers fill rows from the owner's session, which must be
// initialized before they run.
struct ReceiptFixture {
  SeededDatabase seeded;
  // Refers into seeded, which must therefore be declared first.
  Database& db = seeded.db;
  std::int64_t nowMs = 1'765'798'380'000;  // 2025-12-15 12:33 in Algiers
  // Reads nowMs at each call, so a test can move time by assigning to it.
  Clock clock = [this] { return nowMs; };
  Session owner = withRole(seeded.session, "OWNER", "user-1", "Samira");
  Session cashier = withRole(seeded.session, "CASHIER", "user-2", "Karim");
  std::string saleId = "sale-1";
  std::string returnId = "return-1";

  ReceiptFixture() {
    std::vector<Stmt> batch;
    // Both sessions get a user row with matching id and name, so a receipt can show who recorded
    // the sale.
    for (const Session* s : {&owner, &cashier}) {
      rows::User user;
      user.id = s->userId;
      user.organizationId = s->organizationId;
      user.name = s->userName;
      user.email = s->userId + "@example.dz";
      user.passwordHash = "-";
      user.role = s->role;
      batch.push_back(insert(user));
    }
    rows::Customer customer;
    customer.id = "customer-1";
    customer.organizationId = owner.organizationId;
    customer.name = "Yacine Benali";
    batch.push_back(insert(customer));

    rows::Sale sale;
    sale.id = saleId;
    sale.organizationId = owner.organizationId;
    sale.storeId = owner.storeId;
    sale.deviceId = owner.deviceId;
    sale.cashierId = owner.userId;
    sale.customerId = customer.id;
    sale.receiptSeq = 42;
    sale.receiptNumber = "ALG1-POS1-000042";
    sale.currency = "DZD";
    sale.pricesIncludeTax = true;
    // Amounts are in hundredths: 4399 - 300 = 4099 to pay, and 5000 - 4099 = 901 in change.
    sale.subtotal = 4399;
    sale.discount = 300;
    sale.tax = 655;
    sale.total = 4099;
    sale.paid = 5000;
    sale.changeGiven = 901;
    sale.createdAt = nowMs;
    batch.push_back(insert(sale));
    // Quantities are in thousandths: 2 x 1350 = 2700, less the discount of 300, leaves 2400.
    batch.push_back(
        insert(line("line-1", 1, "Lait demi-écrémé 1L", 2000, 1350, 300, 2400, "Promo lait")));
    // 1.5 x 1133 is 1699.5, stored as 1699. With the first line, 2700 + 1699 = 4399 is the
    // subtotal and 2400 + 1699 = 4099 the total.
    batch.push_back(insert(line("line-2", 2, "Pommes Golden", 1500, 1133, 0, 1699, std::nullopt)));
    rows::Payment cash;
    cash.id = "payment-1";
    cash.organizationId = owner.organizationId;
    cash.storeId = owner.storeId;
    cash.saleId = saleId;
    cash.method = PaymentMethod::Cash;
    cash.amount = 4099;
    cash.tendered = 5000;
    cash.change = 901;
    cash.createdAt = nowMs;
    batch.push_back(insert(cash));
    batch.push_back(insert(loyalty("loyalty-1", LoyaltyEntryKind::Earn, 40)));
    batch.push_back(insert(loyalty("loyalty-2", LoyaltyEntryKind::Redeem, -100)));
    // Tied to no sale, so it counts toward the balance but not toward this sale's points: 40 - 100
    // = -60 for the sale, and 500 - 60 = 440 overall.
    batch.push_back(insert(loyalty("loyalty-0", LoyaltyEntryKind::Adjust, 500, std::nullopt)));

    rows::Return ret;
    ret.id = returnId;
    ret.organizationId = owner.organizationId;
    ret.storeId = owner.storeId;
    ret.deviceId = owner.deviceId;
    ret.saleId = saleId;
    ret.userId = owner.userId;
    ret.returnSeq = 3;
    ret.returnNumber = "R-ALG1-POS1-000003";
    ret.reason = "Produit abîmé";
    ret.refundMethod = PaymentMethod::Cash;
    ret.totalRefund = 1200;
    ret.totalTax = 192;
    // One minute after the sale, so the two documents have different times.
    ret.createdAt = nowMs + 60000;
    batch.push_back(insert(ret));
    rows::ReturnLine returnLine;
    returnLine.id = "return-line-1";
    returnLine.organizationId = owner.organizationId;
    returnLine.returnId = returnId;
    // Points at the discounted line, so the refund follows what was paid for it: 1000 of 2000
    // units of quantity gives 1200 of 2400.
    returnLine.saleLineId = "line-1";
    returnLine.productId = "product-1";
    returnLine.quantity = 1000;
    returnLine.refund = 1200;
    returnLine.tax = 192;
    returnLine.restocked = true;
    batch.push_back(insert(returnLine));
    db.executeBatch(batch);
  }

  // Takes the session by value, so the seeded one is unchanged and the organization, store and
  // device stay shared. Permissions are resolved from the role, which keeps the two consistent.
  static Session withRole(Session session, const char* role, std::string userId, std::string name) {
    session.role = role;
    session.userId = std::move(userId);
    session.userName = std::move(name);
    session.permissions = resolvePermissions(role);
    return session;
  }

  // The product id, the SKU and the unit follow from the line number: 1 is sold by the piece, any
  // other by weight. The total is stored as passed, not computed.
  rows::SaleLine line(std::string id, std::int64_t no, std::string name, Qty quantity,
                      Money unitPrice, Money discount, Money total,
                      std::optional<std::string> promotion) {
    rows::SaleLine l;
    l.id = std::move(id);
    l.organizationId = owner.organizationId;
    l.saleId = saleId;
    l.lineNo = no;
    l.productId = "product-" + std::to_string(no);
    l.sku = "SKU" + std::to_string(no);
    l.productName = std::move(name);
    l.unit = no == 1 ? "PCS" : "KG";
    l.quantity = quantity;
    l.unitPrice = unitPrice;
    l.vatRateBp = 1900;
    l.discount = discount;
    l.total = total;
    l.promotionName = std::move(promotion);
    return l;
  }

  // Belongs to the fixture's sale by default; pass std::nullopt for an entry made outside any
  // sale.
  rows::LoyaltyEntry loyalty(std::string id, LoyaltyEntryKind kind, std::int64_t points,
                             std::optional<std::string> sale = "sale-1") {
    rows::LoyaltyEntry e;
    e.id = std::move(id);
    e.organizationId = owner.organizationId;
    e.storeId = owner.storeId;
    e.customerId = "customer-1";
    e.kind = kind;
    e.points = points;
    e.saleId = std::move(sale);
    e.createdAt = nowMs;
    return e;
  }

  // Ordered by rowid, so the oldest attempt comes first even when several share the same clock
  // time.
  std::vector<rows::ReceiptPrint> prints() {
    return db.all(select<rows::ReceiptPrint>().orderBy(Sql("rowid")));
  }
  std::int64_t count(const std::string& sql) { return seeded.count(sql); }
};

}  // namespace quorvel::testing
