// Test support for checkout and past sales: the seeded business (store ALG1, till POS1) with
// an owner, a manager and a cashier who exist as users, the selling services over one clock,
// and short ways to make products, customers and carts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/catalog/product_service.hpp"
#include "services/checkout/checkout_service.hpp"
#include "services/customers/customer_service.hpp"
#include "services/customers/testing/partners_fixture.hpp"
#include "services/loyalty/loyalty_service.hpp"
#include "services/promotions/promotion_service.hpp"
#include "services/register/register_service.hpp"
#include "store/rows/identity.hpp"

namespace quorvel::testing {

// A product as a test wants it: its price, tax, unit, and stock (none: not tracked).
struct ProductSpec {
  Money price = 10000;
  std::int64_t vatRateBp = 1900;
  std::optional<Qty> stock = 10'000;  // thousandths; none: not tracked
  std::string unit = "PCS";
  Money purchasePrice = 6000;
};

struct SellingFixture : PartnersFixture {
  ProductService products{db, clock};
  CheckoutService checkout{db, clock};
  RegisterService registers{db, clock};
  CustomerService customers{db, clock};
  LoyaltyService loyalty{db, clock};
  PromotionService promotions{db, clock};

  SellingFixture() {
    for (const Session* s : {&owner, &manager, &cashier}) {
      rows::User user;
      user.id = s->userId;
      user.organizationId = s->organizationId;
      user.name = s->userName;
      user.email = s->userId + "@example.dz";
      user.passwordHash = "-";
      user.role = s->role;
      db.execute(insert(user));
    }
  }

  rows::Product product(const std::string& name, ProductSpec spec = {}) {
    ProductInput in;
    in.name = name;
    in.purchasePrice = spec.purchasePrice;
    in.sellingPrice = spec.price;
    in.vatRateBp = spec.vatRateBp;
    in.unit = spec.unit;
    in.trackStock = spec.stock.has_value();
    if (spec.stock && *spec.stock > 0) in.initialStock = *spec.stock;
    return products.create(owner, in);
  }

  std::string customer(const std::string& name, std::optional<Money> creditLimit = std::nullopt) {
    NewCustomer in;
    in.name = name;
    in.creditLimit = creditLimit;
    return customers.create(owner, in).id;
  }

  void setStore(bool requireOpenRegister, bool allowNegativeStock = false) {
    db.execute(update<rows::Store>()
                   .set(&rows::Store::requireOpenRegister, requireOpenRegister)
                   .set(&rows::Store::allowNegativeStock, allowNegativeStock)
                   .where(eq(&rows::Store::id, owner.storeId)));
  }

  void enableLoyalty(Money amountPerPoint = 10000, Money pointValue = 100,
                     std::int64_t minRedeem = 100) {
    loyalty.saveSettings(owner, {.enabled = true,
                                 .amountPerPoint = amountPerPoint,
                                 .pointValue = pointValue,
                                 .minRedeem = minRedeem});
  }

  static CheckoutLineRequest line(const rows::Product& p, Qty quantity = 1000) {
    return {.productId = p.id, .quantity = quantity};
  }
  static TenderRequest cash(Money amount) { return {PaymentMethod::Cash, amount}; }
  static TenderRequest card(Money amount) { return {PaymentMethod::Card, amount}; }
  static TenderRequest credit(Money amount) { return {PaymentMethod::Credit, amount}; }

  Qty stockOf(const std::string& productId) {
    return count("SELECT COALESCE((SELECT quantity FROM stock_levels WHERE product_id = '" +
                 productId + "'), 0)");
  }
  std::int64_t pointsOf(const std::string& customerId) {
    return loyaltyBalance(db, owner.organizationId, customerId);
  }
  // Every table a sale or a return writes, as one number that must not move on a refusal.
  std::int64_t sellingWrites() {
    return writes() +
           count(
               "SELECT (SELECT count(*) FROM sales) + (SELECT count(*) FROM sale_lines) "
               "+ (SELECT count(*) FROM payments) + (SELECT count(*) FROM "
               "stock_movements) + (SELECT COALESCE(SUM(quantity), 0) FROM stock_levels) + "
               "(SELECT count(*) FROM returns) + (SELECT count(*) FROM return_lines) + "
               "(SELECT count(*) FROM device_counters WHERE name IN ('receipt', "
               "'return')) + (SELECT COALESCE(SUM(value), 0) FROM device_counters)");
  }
};

}  // namespace quorvel::testing
