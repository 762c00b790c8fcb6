// The demonstration business: who can sign in, the catalogue it starts with, and the audit
// and outbox records the ordinary services left behind.
#include "services/demo/demo_seed.hpp"

#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "services/catalog/product_service.hpp"
#include "services/identity/auth_service.hpp"
#include "services/identity/testing/identity_fixture.hpp"

namespace quorvel {
namespace {

// Adds a reader of text rows to the identity fixture, so that a query's whole result can be
// compared at once, order included.
class DemoSeedTest : public ::testing::Test, protected testing::IdentityFixture {
 protected:
  std::vector<std::string> texts(const std::string& sql) {
    return db.scalars<std::string>({sql, {}, Method::All});
  }
};

TEST_F(DemoSeedTest, FillsAnEmptyDeviceThroughTheServices) {
  const DemoSettings settings;
  seedDemo(db, settings, clock, hashing);

  // A separate service on the same database, so the sign-ins are checked against what the seed
  // stored.
  AuthService auth(db, clock, hashing);
  auto users = auth.listDeviceUsers();
  ASSERT_EQ(users.size(), 2u);
  std::string cashierId;
  // The cashier is picked by role, so the order of the list does not matter.
  for (const auto& u : users) {
    EXPECT_TRUE(u.hasPin);
    if (u.role == "CASHIER") cashierId = u.id;
  }
  ASSERT_FALSE(cashierId.empty());
  const Session cashier = auth.loginWithPin(cashierId, settings.cashierPin);
  EXPECT_EQ(cashier.role, "CASHIER");
  const Session owner = auth.login(settings.ownerEmail, settings.password);
  EXPECT_EQ(owner.role, "OWNER");
  // The sign-ins the screen shows are the ones that work, every one by e-mail and by PIN.
  for (const DemoAccount& account : demoAccounts(settings)) {
    SCOPED_TRACE(account.name);
    const Session byPassword = auth.login(account.email, account.password);
    EXPECT_EQ(byPassword.userName, account.name);
    EXPECT_EQ(byPassword.role, account.role);
    EXPECT_EQ(auth.loginWithPin(byPassword.userId, account.pin).role, account.role);
  }

  EXPECT_EQ(texts("SELECT code FROM stores"), (std::vector<std::string>{"ALG1"}));
  EXPECT_EQ(texts("SELECT code || ' ' || name FROM devices"),
            (std::vector<std::string>{"P01 Caisse 1"}));
  // Checks two fields at once: 15 is the length of the seeded tax number, and the row is found
  // only if the trade register was stored too.
  EXPECT_EQ(count("SELECT length(tax_id) FROM organizations WHERE trade_register IS NOT NULL"), 15);
  // Row order is creation order, which also shows that the parent came before its children. The
  // coalesce is needed because joining text with a null parent name would make the whole line
  // null.
  EXPECT_EQ(texts("SELECT c.name || ' < ' || coalesce(p.name, '-') FROM categories c LEFT JOIN "
                  "categories p ON p.id = c.parent_id ORDER BY c.rowid"),
            (std::vector<std::string>{"Alimentation < -", "Boissons < Alimentation",
                                      "Biscuits & snacks < Alimentation",
                                      "Produits laitiers < Alimentation", "Hygiène < -"}));

  ProductService products(db, clock);
  // The limit is well above 12, so surplus products would show up in the count.
  auto all = products.search(owner, "", {.limit = 100});
  ASSERT_EQ(all.size(), 12u);
  int withoutBarcode = 0;
  int belowMinimum = 0;
  for (const auto& p : all) {
    SCOPED_TRACE(p.product.name);
    // 5 units at a scale of 1000.
    EXPECT_EQ(p.product.minimumStock, 5000);
    EXPECT_GT(p.stock, 0);
    if (!p.product.barcode) ++withoutBarcode;
    if (p.stock < p.product.minimumStock) ++belowMinimum;
    if (p.product.barcode) {
      // Looked up with the cashier's session, although the owner created the products.
      EXPECT_EQ(products.findByCode(cashier, *p.product.barcode)->product.id, p.product.id);
    }
  }
  EXPECT_EQ(withoutBarcode, 1);
  // The toothpaste: 4000 in stock against a minimum of 5000.
  EXPECT_EQ(belowMinimum, 1);
  auto dates = products.search(owner, "dattes").at(0);
  EXPECT_EQ(dates.product.unit, "KG");
  // 35 kg at a scale of 1000; the price below is 900 whole units in hundredths.
  EXPECT_EQ(dates.stock, 35000);
  EXPECT_EQ(dates.product.sellingPrice, 90000);
  EXPECT_EQ(dates.product.vatRateBp, 0);
  EXPECT_TRUE(products.verifyStock(owner).empty());

  EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE action = 'PRODUCT_CREATED'"), 12);
  // Two top-level categories and three under food.
  EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE action = 'CATEGORY_CREATED'"), 5);
  // The cashier alone: the owner is created along with the business and adds no such entry, yet
  // both users are queued for sync, as the last count shows.
  EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE action = 'USER_CREATED'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM sync_queue WHERE entity_type = 'product'"), 12);
  EXPECT_EQ(count("SELECT count(*) FROM sync_queue WHERE entity_type = 'stock_movement'"), 12);
  EXPECT_EQ(count("SELECT count(*) FROM sync_queue WHERE entity_type = 'user'"), 2);
}

// Business creation is the seed's first write, so a refusal there must come before a second set of
// products is added.
TEST_F(DemoSeedTest, ASetUpDeviceIsLeftAlone) {
  seedDemo(db, {}, clock, hashing);
  // Taken after the first seeding, as the number the refused one must leave unchanged.
  const auto products = count("SELECT count(*) FROM products");
  try {
    seedDemo(db, {}, clock, hashing);
    FAIL() << "seeded twice";
  } catch (const DomainError& e) {
    EXPECT_EQ(e.code(), "DUPLICATE");
    EXPECT_EQ(e.message(), "This device is already set up");
  }
  EXPECT_EQ(count("SELECT count(*) FROM products"), products);
}

}  // namespace
}  // namespace quorvel
