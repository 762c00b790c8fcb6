// Test support for the catalogue: the seeded business (one store, device number 1) with an
// owner and a cashier signed in, a clock the test moves, the product service, and readers of
// the audit and outbox records a write left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/permissions.hpp"
#include "core/uuid.hpp"
#include "services/catalog/movement_statements.hpp"
#include "services/catalog/product_service.hpp"
#include "store/rows/identity.hpp"
#include "store/rows/selling.hpp"
#include "store/rows/sync.hpp"
#include "store/stock_levels.hpp"
#include "store/testing/seeded_database.hpp"

namespace quorvel::testing {

struct CatalogFixture {
  SeededDatabase seeded;
  Database& db = seeded.db;
  std::int64_t nowMs = 1'750'000'000'000;
  Clock clock = [this] { return nowMs; };
  Session owner = withRole(seeded.session, "OWNER");
  Session cashier = withRole(seeded.session, "CASHIER");
  ProductService products{db, clock};

  CatalogFixture() {
    rows::User user;
    user.id = owner.userId;
    user.organizationId = owner.organizationId;
    user.name = owner.userName;
    user.email = "samira@example.dz";
    user.passwordHash = "-";
    user.role = "OWNER";
    db.execute(insert(user));
  }

  static Session withRole(Session session, const char* role) {
    session.role = role;
    session.permissions = resolvePermissions(role);
    return session;
  }

  // A product input with the given name and prices in minor units, VAT 19 %.
  static ProductInput input(std::string name, std::optional<std::string> sku = std::nullopt,
                            std::optional<std::string> barcode = std::nullopt,
                            Money purchase = 5500, Money selling = 8000) {
    ProductInput in;
    in.name = std::move(name);
    in.sku = std::move(sku);
    in.barcode = std::move(barcode);
    in.purchasePrice = purchase;
    in.sellingPrice = selling;
    in.vatRateBp = 1900;
    return in;
  }

  rows::Product create(std::string name, std::optional<std::string> sku = std::nullopt,
                       std::optional<std::string> barcode = std::nullopt) {
    return products.create(owner, input(std::move(name), std::move(sku), std::move(barcode)));
  }

  std::int64_t count(const std::string& sql) { return seeded.count(sql); }

  // A sale of the product at the instant, as checkout stores it: the sale and its line, the
  // SALE movement referring to it and the level change. Answers the receipt number.
  std::string recordSale(const rows::Product& product, Qty quantity, std::int64_t at,
                         const Session& where) {
    static int seq = 0;
    ++seq;
    rows::Sale sale;
    sale.id = uuidv7(at);
    sale.organizationId = where.organizationId;
    sale.storeId = where.storeId;
    sale.deviceId = where.deviceId;
    sale.cashierId = where.userId;
    sale.receiptSeq = seq;
    sale.receiptNumber = "ALG1-POS1-" + std::to_string(100000 + seq).substr(0, 6);
    sale.currency = "DZD";
    sale.createdAt = at;
    rows::SaleLine line;
    line.id = uuidv7(at);
    line.organizationId = sale.organizationId;
    line.saleId = sale.id;
    line.lineNo = 1;
    line.productId = product.id;
    line.sku = product.sku;
    line.productName = product.name;
    line.unit = product.unit;
    line.quantity = quantity;
    rows::StockMovement movement =
        manualMovement(where, product, MovementType::Sale, quantity, std::nullopt, at);
    movement.referenceType = "sale";
    movement.referenceId = sale.id;
    db.executeBatch({insert(sale), insert(line), insert(movement),
                     applyStockDelta(where, product.id, movement.quantity, at)});
    return sale.receiptNumber;
  }

  std::vector<rows::AuditLog> audits() {
    return db.all(select<rows::AuditLog>().orderBy(Sql("rowid")));
  }
  std::vector<rows::SyncQueueItem> outbox() {
    return db.all(select<rows::SyncQueueItem>().orderBy(Sql("rowid")));
  }
  // Every table a product write touches, as one number that must not move on a refusal.
  std::int64_t writes() {
    return count(
        "SELECT (SELECT count(*) FROM products) + (SELECT count(*) FROM stock_movements) + "
        "(SELECT count(*) FROM stock_levels) + (SELECT count(*) FROM audit_logs) + "
        "(SELECT count(*) FROM sync_queue) + (SELECT count(*) FROM categories)");
  }
};

}  // namespace quorvel::testing
