// Test support for the register, customers, loyalty and promotions: the seeded business (one
// store, one device) with an owner, a manager and a cashier, a clock the test moves, readers
// of the audit and outbox records, and documents written as checkout and returns write them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/permissions.hpp"
#include "core/uuid.hpp"
#include "services/clock.hpp"
#include "store/rows/selling.hpp"
#include "store/rows/sync.hpp"
#include "store/testing/seeded_database.hpp"

namespace quorvel::testing {

struct PartnersFixture {
  SeededDatabase seeded;
  Database& db = seeded.db;
  std::int64_t nowMs = 1'750'000'000'000;
  Clock clock = [this] { return nowMs++; };
  Session owner = withRole(seeded.session, "OWNER");
  Session manager = withRole(seeded.session, "MANAGER", "user-2", "Karim");
  Session cashier = withRole(seeded.session, "CASHIER", "user-3", "Nadia");

  static Session withRole(Session session, const char* role, const char* userId = nullptr,
                          const char* userName = nullptr) {
    session.role = role;
    session.permissions = resolvePermissions(role);
    if (userId) session.userId = userId;
    if (userName) session.userName = userName;
    return session;
  }
  // The same user acting in another business (its own organization, store and device).
  static Session elsewhere(Session session) {
    session.organizationId = "org-2";
    session.storeId = "store-2";
    session.deviceId = "device-2";
    return session;
  }
  // The same user on a second till of the same store.
  static Session onDevice(Session session, std::string deviceId) {
    session.deviceId = std::move(deviceId);
    return session;
  }

  std::int64_t count(const std::string& sql) { return seeded.count(sql); }

  std::vector<rows::AuditLog> audits() {
    return db.all(select<rows::AuditLog>().orderBy(Sql("rowid")));
  }
  std::vector<rows::SyncQueueItem> outbox() {
    return db.all(select<rows::SyncQueueItem>().orderBy(Sql("rowid")));
  }
  // Every table these services write, as one number that must not move on a refusal.
  std::int64_t writes() {
    return count(
        "SELECT (SELECT count(*) FROM register_sessions) + (SELECT count(*) FROM cash_movements) "
        "+ (SELECT count(*) FROM customers) + (SELECT count(*) FROM customer_payments) + "
        "(SELECT count(*) FROM loyalty_entries) + (SELECT count(*) FROM promotions) + "
        "(SELECT count(*) FROM settings) + (SELECT count(*) FROM audit_logs) + "
        "(SELECT count(*) FROM sync_queue)");
  }

  // A sale as checkout stores it, with one payment per (method, amount) given; answers its id.
  std::string recordSale(const Session& where, std::optional<std::string> customerId, Money total,
                         const std::vector<std::pair<PaymentMethod, Money>>& tenders) {
    static int seq = 0;
    ++seq;
    const std::int64_t at = nowMs++;
    rows::Sale sale;
    sale.id = uuidv7(at);
    sale.organizationId = where.organizationId;
    sale.storeId = where.storeId;
    sale.deviceId = where.deviceId;
    sale.cashierId = where.userId;
    sale.customerId = std::move(customerId);
    sale.receiptSeq = seq;
    sale.receiptNumber = "ALG1-POS1-" + std::to_string(1000000 + seq).substr(1);
    sale.currency = "DZD";
    sale.total = total;
    sale.paid = total;
    sale.createdAt = at;
    std::vector<Stmt> batch = {insert(sale)};
    for (const auto& [method, amount] : tenders) {
      rows::Payment payment;
      payment.id = uuidv7(at);
      payment.organizationId = sale.organizationId;
      payment.storeId = sale.storeId;
      payment.saleId = sale.id;
      payment.method = method;
      payment.amount = amount;
      payment.tendered = amount;
      payment.createdAt = at;
      batch.push_back(insert(payment));
    }
    db.executeBatch(batch);
    return sale.id;
  }

  // A return of the sale refunded by the method; answers its id.
  std::string recordReturn(const Session& where, const std::string& saleId, Money refund,
                           PaymentMethod method) {
    static int seq = 0;
    ++seq;
    const std::int64_t at = nowMs++;
    rows::Return ret;
    ret.id = uuidv7(at);
    ret.organizationId = where.organizationId;
    ret.storeId = where.storeId;
    ret.deviceId = where.deviceId;
    ret.saleId = saleId;
    ret.userId = where.userId;
    ret.returnSeq = seq;
    ret.returnNumber = "R-ALG1-POS1-" + std::to_string(1000000 + seq).substr(1);
    ret.reason = "Défaut";
    ret.refundMethod = method;
    ret.totalRefund = refund;
    ret.createdAt = at;
    db.execute(insert(ret));
    return ret.id;
  }
};

}  // namespace quorvel::testing
