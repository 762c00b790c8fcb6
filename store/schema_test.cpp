// What the schema itself enforces and records: change capture while linked, its row keys,
// and the unique indexes the services rely on.
#include <gtest/gtest.h>

#include "store/rows/catalog.hpp"
#include "store/rows/selling.hpp"
#include "store/testing/seeded_database.hpp"
#include "store/unique_violation.hpp"

namespace quorvel {
namespace {

// Runs real writes against a seeded database and looks at what its triggers, indexes and foreign
// keys do. GoogleTest builds a new fixture for each test, so rows and sync state do not carry
// over. Capture tests switch state with setState(), write through run() or insertSale(), then
// compare changes() with rows built by change(). The order of these calls matters, because a write
// is captured according to the state at that moment.
class Schema : public ::testing::Test {
 protected:
  testing::SeededDatabase seeded;
  // Refers into seeded, so it must stay declared after it: members are initialised in order of
  // declaration.
  Database& db = seeded.db;

  void run(const std::string& sql, std::vector<Value> params = {}) {
    db.execute({sql, std::move(params), Method::Run});
  }
  // The value is a bare '{}' because the tests depend only on the key being there.
  void setState(const std::string& key) {
    run("INSERT INTO sync_state (key, value, updated_at) VALUES (?, '{}', 0)", {key});
  }
  // Only the id and the receipt's sequence and number vary; callers give each sale new ones so
  // that no two collide.
  void insertSale(const std::string& id, std::int64_t seq, const std::string& number) {
    rows::Sale sale;
    sale.id = id;
    sale.organizationId = "org-1";
    sale.storeId = "store-1";
    sale.deviceId = "device-1";
    sale.cashierId = "user-1";
    sale.receiptSeq = seq;
    sale.receiptNumber = number;
    sale.currency = "DZD";
    db.execute(insert(sale));
  }
  // Leaves seq out of the result but sorts by it, so tests check the order without depending on
  // the numbers.
  Rows changes() {
    return db.execute({"SELECT tbl, pk, op FROM sync_changes ORDER BY seq", {}, Method::All});
  }
};

// The fields follow the SELECT in changes(): table, key, operation.
Row change(const char* tbl, const char* pk, const char* op) {
  return {std::string(tbl), std::string(pk), std::string(op)};
}

TEST_F(Schema, ChangesAreCapturedOnlyWhileLinkedAndNotWhileApplying) {
  // Written before the link exists, so it leaves no trace, yet its deletion further down is
  // captured.
  insertSale("s-1", 1, "A-1");
  EXPECT_TRUE(changes().empty());

  setState("cloud.config");
  insertSale("s-2", 2, "A-2");
  run("UPDATE sales SET total = 5 WHERE id = 's-2'");
  run("DELETE FROM sales WHERE id = 's-1'");
  // Three writes give three rows: the insert and the update of s-2 both appear as U, and they are
  // not merged.
  EXPECT_EQ(changes(), (Rows{change("sales", "s-2", "U"), change("sales", "s-2", "U"),
                             change("sales", "s-1", "D")}));

  // cloud.config is still set here, so this shows that sync.applying wins: the count stays at 3.
  setState("sync.applying");
  insertSale("s-3", 3, "A-3");
  EXPECT_EQ(changes().size(), 3u);
}

TEST_F(Schema, CompositeKeysAreCapturedWithAVerticalBar) {
  setState("cloud.config");
  run("INSERT INTO stock_levels (organization_id, store_id, product_id, quantity, updated_at) "
      "VALUES ('org-1', 'store-1', 'p-1', 1000, 0)");
  run("UPDATE stock_levels SET quantity = 0");
  // This insert is captured too, hence the users row in the expected list.
  run("INSERT INTO users (id, organization_id, name, email, password_hash, role, created_at, "
      "updated_at) VALUES ('user-1', 'org-1', 'S', 's@x.dz', 'h', 'OWNER', 0, 0)");
  run("INSERT INTO user_stores (organization_id, user_id, store_id) VALUES ('org-1', 'user-1', "
      "'store-1')");
  run("DELETE FROM user_stores");
  run("DELETE FROM stock_levels");
  // The key parts differ by table: store then product for stock_levels, user then store for
  // user_stores. The organization is in neither key.
  EXPECT_EQ(
      changes(),
      (Rows{change("stock_levels", "store-1|p-1", "U"), change("stock_levels", "store-1|p-1", "U"),
            change("users", "user-1", "U"), change("user_stores", "user-1|store-1", "U"),
            change("user_stores", "user-1|store-1", "D"),
            change("stock_levels", "store-1|p-1", "D")}));
}

TEST_F(Schema, UniqueIndexesOnBarcodesAndOpenRegisters) {
  auto product = [](const char* id, const char* sku, std::optional<std::string> barcode) {
    rows::Product p;
    p.id = id;
    p.organizationId = "org-1";
    p.sku = sku;
    p.barcode = std::move(barcode);
    p.name = sku;
    p.searchText = sku;
    return p;
  };
  db.execute(insert(product("p-1", "A", "6130000000017")));
  // Two products without a barcode are both accepted, since SQLite treats nulls in a unique index
  // as distinct.
  db.execute(insert(product("p-2", "B", std::nullopt)));
  db.execute(insert(product("p-3", "C", std::nullopt)));
  // A try block instead of EXPECT_THROW, because the exception must also be recognised by
  // isUniqueViolation(). The id and SKU are new, so only the barcode repeats.
  try {
    db.execute(insert(product("p-4", "D", "6130000000017")));
    ADD_FAILURE() << "duplicate barcode accepted";
  } catch (const std::exception& e) {
    EXPECT_TRUE(isUniqueViolation(e)) << e.what();
  }

  auto session = [](const char* id, const char* status) {
    rows::RegisterSession s;
    s.id = id;
    s.organizationId = "org-1";
    s.storeId = "store-1";
    s.deviceId = "device-1";
    s.status = status;
    s.openedBy = "user-1";
    return s;
  };
  // Closed sessions may repeat for the same store and device, and one open session may join them;
  // only the second open one, r-4, is refused.
  db.execute(insert(session("r-1", "CLOSED")));
  db.execute(insert(session("r-2", "CLOSED")));
  db.execute(insert(session("r-3", "OPEN")));
  try {
    db.execute(insert(session("r-4", "OPEN")));
    ADD_FAILURE() << "second open register accepted";
  } catch (const std::exception& e) {
    EXPECT_TRUE(isUniqueViolation(e)) << e.what();
  }
}

// SQLite enforces foreign keys only where the connection turns them on, so this also covers how
// the database is opened.
TEST_F(Schema, ForeignKeysAreEnforced) {
  rows::SaleLine line;
  line.id = "l-1";
  line.organizationId = "org-1";
  line.saleId = "no-such-sale";
  line.productId = "p-1";
  line.sku = "A";
  line.productName = "A";
  line.unit = "PCS";
  EXPECT_THROW(db.execute(insert(line)), std::exception);
}

}  // namespace
}  // namespace quorvel
