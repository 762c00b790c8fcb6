// Test support for the reports: the seeded business with a second store, and documents
// (sales with lines and payments, returns, register closings, stock levels, customer
// payments) written as the selling services store them, at chosen instants.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/permissions.hpp"
#include "services/reporting/report_service.hpp"
#include "store/testing/seeded_database.hpp"

namespace quorvel::testing {

// Amounts are stored as given; sale() never multiplies quantity by price. Give total after
// discount, since sale() writes the subtotal as total + discount: a line with total 900 and
// discount 100 adds 1000 to it.
struct LineSpec {
  std::string productId;
  Qty quantity = 1000;
  Money unitPrice = 0;
  Money unitCost = 0;
  Money discount = 0;
  Money tax = 0;
  Money total = 0;
};

struct PaymentSpec {
  std::string method;  // CASH, CARD, CREDIT, ...
  Money amount = 0;
};

struct ReturnLineSpec {
  // Zero-based position in RecordedSale::lineIds. returnOf() looks it up with at(), so an index
  // past the last line throws std::out_of_range.
  std::size_t line = 0;  // index of the sale's line
  Qty quantity = 1000;
  Money refund = 0;
  Money tax = 0;
  bool restocked = true;
};

// The optional columns of a product; a test names just the facts its report depends on.
struct ProductFacts {
  std::optional<std::string> categoryId{};
  Money purchasePrice = 0;
  Qty minimumStock = 0;
  // Written to updated_at as well as created_at.
  std::int64_t createdAt = 0;
  std::optional<std::string> size{};
  bool active = true;
  bool trackStock = true;
};

// What sale() hands back so that returnOf() can refer to it. lineIds keeps the order of the
// LineSpec list, which is what makes ReturnLineSpec::line a valid index.
struct RecordedSale {
  std::string id;
  std::vector<std::string> lineIds;
};

struct ReportFixture {
  SeededDatabase seeded;
  // Members are initialised in declaration order, so seeded must stay above this reference, and
  // both above reports, which is built from db.
  Database& db = seeded.db;
  std::int64_t nowMs = 0;
  // The clock reads nowMs each time it is called, so a test moves time by assigning nowMs. The
  // lambda captures this, which ties reports to the fixture object it was built in.
  ReportService reports{db, [this] { return nowMs; }};
  Session owner = withRole(seeded.session, "OWNER");
  Session manager = withRole(seeded.session, "MANAGER", "user-2", "Karim");
  Session cashier = withRole(seeded.session, "CASHIER", "user-3", "Nadia");
  std::string otherStore = "store-2";
  // One counter for every prefix, so ids never share a number. A first sale with two lines and one
  // payment uses 1 to 4, and the next sale is sale-5 with receipt T-5.
  int sequence = 0;

  // Works on a copy, leaving the seeded session as it was. Role and permissions are replaced
  // together so that they agree; a null userId or userName keeps the seeded value.
  static Session withRole(Session session, const char* role, const char* userId = nullptr,
                          const char* userName = nullptr) {
    session.role = role;
    session.permissions = resolvePermissions(role);
    if (userId) session.userId = userId;
    if (userName) session.userName = userName;
    return session;
  }

  // Adds the rows that the helpers below name by fixed id: user-3 is the cashier of each sale()
  // and returnOf(), user-1 the user of customerPayment(), and store-2 the value of otherStore.
  ReportFixture() {
    run("INSERT INTO stores (id, organization_id, code, name, created_at, updated_at) VALUES "
        "('store-2', 'org-1', 'ORN1', 'Oran', 0, 0)");
    run("INSERT INTO users (id, organization_id, name, email, password_hash, role, created_at, "
        "updated_at) VALUES ('user-1', 'org-1', 'Samira', 'samira@example.dz', '-', 'OWNER', 0, "
        "0), ('user-3', 'org-1', 'Nadia', 'nadia@example.dz', '-', 'CASHIER', 0, 0)");
  }

  // Values bind to the question marks by position, so a changed column list needs the same change
  // in its parameter list.
  void run(const std::string& sql, std::vector<Value> params = {}) {
    db.execute(Stmt{sql, std::move(params)});
  }

  // Increments before use, so the first id drawn ends in 1.
  std::string next(const std::string& prefix) { return prefix + std::to_string(++sequence); }

  void category(const std::string& id, const std::optional<std::string>& parent,
                const std::string& name) {
    run("INSERT INTO categories (id, organization_id, parent_id, name, created_at, updated_at) "
        "VALUES (?, 'org-1', ?, ?, 0, 0)",
        {id, parent ? Value(*parent) : Value(), name});
  }

  // The name also fills search_text. The SKU is "SKU-" plus the id, the same form sale() writes on
  // its lines, so the two agree for a product created here.
  void product(const std::string& id, const std::string& name, ProductFacts spec = {}) {
    run("INSERT INTO products (id, organization_id, sku, name, search_text, category_id, "
        "purchase_price, minimum_stock, variant_size, active, track_stock, created_at, "
        "updated_at) VALUES (?, 'org-1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, "SKU-" + id, name, name, spec.categoryId ? Value(*spec.categoryId) : Value(),
         spec.purchasePrice, spec.minimumStock, spec.size ? Value(*spec.size) : Value(),
         std::int64_t{spec.active}, std::int64_t{spec.trackStock}, spec.createdAt, spec.createdAt});
  }

  // sale() and returnOf() issue no write to stock_levels, so a test sets the level it expects
  // after them itself.
  void stock(const std::string& storeId, const std::string& productId, Qty quantity,
             Money averageCost = 0) {
    run("INSERT INTO stock_levels (organization_id, store_id, product_id, quantity, "
        "average_cost, updated_at) VALUES ('org-1', ?, ?, ?, ?, 0)",
        {storeId, productId, quantity, averageCost});
  }

  void customer(const std::string& id, const std::string& name, const std::string& phone) {
    run("INSERT INTO customers (id, organization_id, name, phone, created_at, updated_at) VALUES "
        "(?, 'org-1', ?, ?, 0, 0)",
        {id, name, phone});
  }

  // Always a cash payment taken in store-1, with no link to a particular sale.
  void customerPayment(const std::string& customerId, std::int64_t at, Money amount) {
    run("INSERT INTO customer_payments (id, organization_id, store_id, customer_id, amount, "
        "method, user_id, created_at) VALUES (?, 'org-1', 'store-1', ?, ?, 'CASH', 'user-1', ?)",
        {next("cp-"), customerId, amount, at});
  }

  // Totals, tax and discount of the sale are the sums of its lines'.
  RecordedSale sale(const std::string& storeId, std::int64_t at, const std::vector<LineSpec>& lines,
                    const std::vector<PaymentSpec>& payments,
                    const std::optional<std::string>& customerId = std::nullopt) {
    RecordedSale out{next("sale-"), {}};
    Money total = 0, tax = 0, discount = 0;
    for (const LineSpec& l : lines) {
      total += l.total;
      tax += l.tax;
      discount += l.discount;
    }
    // Taken before the lines and payments draw further numbers, so the receipt carries the number
    // of the sale's own id: sale-5 gets T-5.
    const int seq = sequence;
    // The paid column receives the total whatever the payments list adds up to; amounts by method
    // come from the payments rows alone.
    run("INSERT INTO sales (id, organization_id, store_id, device_id, cashier_id, customer_id, "
        "receipt_seq, receipt_number, currency, prices_include_tax, subtotal, discount, tax, "
        "total, paid, created_at) VALUES (?, 'org-1', ?, 'device-1', 'user-3', ?, ?, ?, 'DZD', "
        "1, ?, ?, ?, ?, ?, ?)",
        {out.id, storeId, customerId ? Value(*customerId) : Value(), std::int64_t{seq},
         "T-" + std::to_string(seq), total + discount, discount, tax, total, total, at});
    std::int64_t lineNo = 0;
    for (const LineSpec& l : lines) {
      const std::string lineId = next("line-");
      out.lineIds.push_back(lineId);
      // The product name is looked up at insertion, so a product must be created first to appear
      // under its name. An id with no product row is stored as 'gone', which lets a test sell a
      // product that no longer exists. The VAT rate is fixed, and tax is taken from the spec
      // without being checked against it.
      run("INSERT INTO sale_lines (id, organization_id, sale_id, line_no, product_id, sku, "
          "product_name, unit, quantity, unit_price, unit_cost, vat_rate_bp, discount, tax, total) "
          "VALUES (?, 'org-1', ?, ?, ?, ?, (SELECT COALESCE((SELECT name FROM products WHERE id = "
          "?), 'gone')), 'PCS', ?, ?, ?, 1900, ?, ?, ?)",
          {lineId, out.id, ++lineNo, l.productId, "SKU-" + l.productId, l.productId, l.quantity,
           l.unitPrice, l.unitCost, l.discount, l.tax, l.total});
    }
    for (const PaymentSpec& p : payments) {
      // The tendered amount equals the amount, so these payments never involve change.
      run("INSERT INTO payments (id, organization_id, store_id, sale_id, method, amount, "
          "tendered, created_at) VALUES (?, 'org-1', ?, ?, ?, ?, ?, ?)",
          {next("pay-"), storeId, out.id, p.method, p.amount, p.amount, at});
    }
    return out;
  }

  // Refund and tax of the return are the sums of its lines'.
  std::string returnOf(const std::string& storeId, std::int64_t at, const RecordedSale& sale,
                       const std::vector<ReturnLineSpec>& lines,
                       const std::string& method = "CASH") {
    const std::string id = next("ret-");
    Money refund = 0, tax = 0;
    for (const ReturnLineSpec& l : lines) {
      refund += l.refund;
      tax += l.tax;
    }
    // Written before the return's lines draw from the counter, so return_seq matches the id: ret-7
    // has sequence 7 and number R-ret-7.
    run("INSERT INTO returns (id, organization_id, store_id, device_id, sale_id, user_id, "
        "return_seq, return_number, reason, refund_method, total_refund, total_tax, created_at) "
        "VALUES (?, 'org-1', ?, 'device-1', ?, 'user-3', ?, ?, 'Défaut', ?, ?, ?, ?)",
        {id, storeId, sale.id, std::int64_t{sequence}, "R-" + id, method, refund, tax, at});
    for (const ReturnLineSpec& l : lines) {
      // The product is copied from the sale line, so a return line cannot name a different product
      // from the one sold.
      run("INSERT INTO return_lines (id, organization_id, return_id, sale_line_id, product_id, "
          "quantity, refund, tax, restocked) VALUES (?, 'org-1', ?, ?, (SELECT product_id FROM "
          "sale_lines WHERE id = ?), ?, ?, ?, ?)",
          {next("rl-"), id, sale.lineIds.at(l.line), sale.lineIds.at(l.line), l.quantity, l.refund,
           l.tax, std::int64_t{l.restocked}});
    }
    return id;
  }

  void closedRegister(const std::string& storeId, std::int64_t closedAt,
                      std::optional<std::string> closedBy, Money expected,
                      std::optional<Money> difference) {
    // Opening is set one hour before closing, in milliseconds. The counted cash is derived:
    // expected 5000 with difference -200 stores 4800. Without a difference, neither it nor the
    // counted cash gets an amount.
    run("INSERT INTO register_sessions (id, organization_id, store_id, device_id, status, "
        "opened_by, opened_at, closed_by, closed_at, expected_cash, counted_cash, difference) "
        "VALUES (?, 'org-1', ?, 'device-1', 'CLOSED', 'user-3', ?, ?, ?, ?, ?, ?)",
        {next("reg-"), storeId, closedAt - 3'600'000, closedBy ? Value(*closedBy) : Value(),
         closedAt, expected, difference ? Value(expected + *difference) : Value(),
         difference ? Value(*difference) : Value()});
  }
};

}  // namespace quorvel::testing
