// ProductService on a real encrypted database: creation with its audit, outbox and opening
// stock, the input and uniqueness rules (a race included), updates, archiving, generated
// codes and categories.
#include "services/catalog/product_service.hpp"

#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "core/testing/domain_error_of.hpp"
#include "services/catalog/category_chains.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"
#include "store/record_json.hpp"

namespace quorvel {
namespace {

using testing::CatalogFixture;
using testing::domainError;

// Runs ProductService on the fixture's database and checks what each call leaves behind. Tests act
// as owner, or as cashier where a permission must be missing, then read back through the service,
// the audit and outbox rows, or raw SQL counts. Refusals go through domainError, which hands back
// the thrown error so that its code, message and details can be compared. The clock follows nowMs,
// which a test moves forward itself when it needs a later timestamp. Exact counts and list
// positions depend on the order of the writes in a test, so an extra create shifts the indexes
// checked further down.
class ProductServiceTest : public ::testing::Test, protected CatalogFixture {};

TEST_F(ProductServiceTest, CreateStoresTheRowWithItsAuditOutboxAndOpeningStock) {
  // The padding around name and barcode must be gone from the stored row. The search text is then
  // built from the trimmed name in lower case, the SKU in lower case and the barcode, joined by
  // single spaces.
  ProductInput in = input("  Coca-Cola 33cl ", "CC33", " 6130000000015 ");
  in.initialStock = -12000;  // the magnitude is what arrives
  in.minimumStock = 5000;
  rows::Product row = products.create(owner, in);

  EXPECT_EQ(row.name, "Coca-Cola 33cl");
  EXPECT_EQ(row.barcode, "6130000000015");
  EXPECT_EQ(row.searchText, "coca-cola 33cl cc33 6130000000015");
  EXPECT_EQ(row.unit, "PCS");
  EXPECT_TRUE(row.active);
  EXPECT_TRUE(row.trackStock);
  EXPECT_EQ(row.createdAt, nowMs);
  auto stored = products.get(owner, row.id);
  ASSERT_TRUE(stored);
  // Compares the whole row, so a field that create answers differently from what it stored fails
  // here even without a check of its own.
  EXPECT_EQ(stored->product, row);
  EXPECT_EQ(stored->stock, 12000);

  auto audits = this->audits();
  ASSERT_EQ(audits.size(), 1u);
  EXPECT_EQ(audits[0].action, "PRODUCT_CREATED");
  EXPECT_EQ(audits[0].entityId, row.id);
  // The audit and the outbox payload are both held to recordJson(row), so a field added to one
  // serialisation and not the other breaks this test.
  EXPECT_EQ(audits[0].newValue->parse(), recordJson(row));

  auto outbox = this->outbox();
  // One entry for the product and one for the opening movement, in that order; the indexes below
  // count on it.
  ASSERT_EQ(outbox.size(), 2u);
  EXPECT_EQ(outbox[0].entityType, "product");
  EXPECT_EQ(outbox[0].operation, "CREATE");
  EXPECT_EQ(outbox[0].payload.parse(), recordJson(row));
  EXPECT_EQ(outbox[1].entityType, "stock_movement");

  auto movements = products.movements(owner, row.id);
  ASSERT_EQ(movements.size(), 1u);
  EXPECT_EQ(enumName(movements[0].type), "INITIAL_STOCK");
  EXPECT_EQ(movements[0].quantity, 12000);
  EXPECT_EQ(movements[0].unitCost, 5500);
  EXPECT_EQ(movements[0].referenceType, "manual");
  EXPECT_EQ(movements[0].userId, owner.userId);
  EXPECT_EQ(outbox[1].payload.parse(), recordJson(movements[0]));
}

TEST_F(ProductServiceTest, OpeningStockOfZeroWritesNoMovementEvenWithoutStockManagement) {
  ProductInput none = input("Sachet", "S1");
  none.initialStock = 0;
  products.create(owner, none);
  ProductInput untracked = input("Service", "S2");
  untracked.trackStock = false;
  untracked.initialStock = 3000;
  auto row = products.create(owner, untracked);
  // Counts over both products: none for the zero opening stock and one for the 3000. Turning
  // trackStock off therefore does not suppress the opening movement or its level.
  EXPECT_EQ(count("SELECT count(*) FROM stock_movements"), 1);
  EXPECT_EQ(products.get(owner, row.id)->stock, 3000);
}

TEST_F(ProductServiceTest, GeneratedSkusTakeTheDeviceNumberAndItsCounter) {
  // The fixture's device is number 1; another number shows that the middle part of the SKU is read
  // from the device row.
  db.execute({"UPDATE devices SET number = 3", {}, Method::Run});
  // ECL is the start of the name without its accent and in upper case, 03 the device number on two
  // digits, 00001 the counter on five.
  EXPECT_EQ(create("Éclair au café").sku, "ECL-03-00001");
  // A SKU made of spaces counts as missing, so it is generated and takes the next counter value.
  EXPECT_EQ(create("Éclair au chocolat", "  ").sku, "ECL-03-00002");
  EXPECT_EQ(create("Lait", "L-1").sku, "L-1");
  // Three creates but a counter of 2: the typed SKU L-1 consumed no value.
  EXPECT_EQ(count("SELECT value FROM device_counters WHERE name = 'sku'"), 2);
}

TEST_F(ProductServiceTest, RefusedInputWritesNothing) {
  struct Case {
    const char* name;
    ProductInput input;
    const char* message;
  };
  // Each case starts from a valid input and spoils one field, so the expected message can only
  // come from that field.
  auto with = [](auto change) {
    ProductInput in = input("Lait", "L1");
    change(in);
    return in;
  };
  const std::vector<Case> cases = {
      {"blank name", with([](ProductInput& in) { in.name = " \t "; }), "Product name is required"},
      {"negative purchase price", with([](ProductInput& in) { in.purchasePrice = -1; }),
       "purchasePrice must be a positive amount"},
      {"negative selling price", with([](ProductInput& in) { in.sellingPrice = -100; }),
       "sellingPrice must be a positive amount"},
      {"price beyond a safe integer",
       with([](ProductInput& in) { in.sellingPrice = MAX_SAFE_INTEGER + 1; }),
       "sellingPrice must be a positive amount"},
      {"negative rate", with([](ProductInput& in) { in.vatRateBp = -1; }),
       "vatRateBp must be a positive amount"},
      {"rate above 100 %", with([](ProductInput& in) { in.vatRateBp = 10001; }),
       "VAT rate is too high"},
      {"a unit outside the data model", with([](ProductInput& in) { in.unit = "BANANA"; }),
       "Unit must be PCS, KG, L or M"},
      {"a unit in lower case", with([](ProductInput& in) { in.unit = "kg"; }),
       "Unit must be PCS, KG, L or M"},
      {"half a piece of opening stock", with([](ProductInput& in) { in.initialStock = 1500; }),
       "Quantity must be a whole number of pieces"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto error = domainError([&] { products.create(owner, c.input); });
    EXPECT_EQ(error.code(), "VALIDATION");
    EXPECT_EQ(error.message(), c.message);
  }
  // Checked once after the loop, so a write left behind by whichever refused case would show up
  // here.
  EXPECT_EQ(writes(), 0);
  EXPECT_EQ(count("SELECT count(*) FROM device_counters"), 0);

  // Zero amounts, 100 %, in-store codes and weighed thousandths pass.
  ProductInput fine = input("Dattes", "D1", "12567", 0, 0);
  // Rates are in basis points: 10000 is 100 % and still allowed, while the 10001 of the cases
  // above is the first value refused.
  fine.vatRateBp = 10000;
  fine.unit = "KG";
  // Quantities are in thousandths, so this is 1.25 kg. A fraction is fine for KG, whereas 1500
  // (1.5 pieces) was refused for the default unit PCS.
  fine.initialStock = 1250;
  EXPECT_NO_THROW(products.create(owner, fine));
  EXPECT_NO_THROW(products.create(owner, input("Lait UPC-E", "U1", "01234565")));

  // Codes with a wrong check digit, and 8 digits that are neither EAN-8 nor UPC-E, are stored
  // as scanned and found again by the same scan.
  for (const char* code : {"6130000000017", "036000291453", "12345678"}) {
    SCOPED_TRACE(code);
    // Example of a wrong check digit: 613000000001 weighs 6 + 3 + 3 + 3 = 15, which calls for a 5,
    // yet the code ending in 7 must be kept as it is. Name and SKU include the code so that the
    // three products do not collide.
    auto stored = products.create(owner, input(std::string("Article ") + code, code, code));
    EXPECT_EQ(stored.barcode, code);
    auto found = products.findByCode(owner, code);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->product.id, stored.id);
  }
  // An update checks a new unit the same way.
  auto dattes = products.findByCode(owner, "D1");
  ASSERT_TRUE(dattes);
  ProductPatch banana;
  banana.unit = "BANANA";
  EXPECT_EQ(domainError([&] { products.update(owner, dattes->product.id, banana); }).message(),
            "Unit must be PCS, KG, L or M");
}

TEST_F(ProductServiceTest, WritesNeedProductManage) {
  // Created by the owner first, so that update and setActive have an existing target and the
  // refusal can only be about the permission.
  auto product = create("Lait", "L1");
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"create", [&] { products.create(cashier, input("Pain", "P1")); }},
      {"update", [&] { products.update(cashier, product.id, {}); }},
      {"setActive", [&] { products.setActive(cashier, product.id, false); }},
      {"nextInternalBarcode", [&] { products.nextInternalBarcode(cashier); }},
      {"createCategory", [&] { products.createCategory(cashier, "Boissons"); }},
  };
  // Taken after the setup create, whose own writes would otherwise be counted against the refused
  // calls.
  const auto before = writes();
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    auto error = domainError(call);
    EXPECT_EQ(error.code(), "FORBIDDEN");
    EXPECT_EQ(error.message(), "Missing permission: product.manage");
  }
  EXPECT_EQ(writes(), before);
}

TEST_F(ProductServiceTest, SkusAndBarcodesAreUniqueAcrossArchivedProducts) {
  auto archived = create("Lait", "LAIT-1", "6130000000015");
  // Archiving must not free the codes: a restored product would otherwise come back to find its
  // SKU or barcode taken.
  products.setActive(owner, archived.id, false);

  auto barcode = domainError([&] { create("Lait bis", "LAIT-2", "6130000000015"); });
  EXPECT_EQ(barcode.code(), "DUPLICATE");
  EXPECT_EQ(barcode.message(), "Barcode already in use");
  EXPECT_EQ(barcode.details(), (nlohmann::json{{"field", "barcode"}}));

  // Both codes clash here and only the SKU is reported, so a caller gets one field at a time, the
  // SKU before the barcode.
  auto both = domainError([&] { create("Lait ter", "LAIT-1", "6130000000015"); });
  EXPECT_EQ(both.message(), "SKU already in use");
  EXPECT_EQ(both.details(), (nlohmann::json{{"field", "sku"}}));

  // SKUs are compared exactly.
  EXPECT_NO_THROW(create("Lait minuscule", "lait-1"));
}

// A driver that lets another writer store a product just before the next batch runs, as a
// sync arriving between the uniqueness check and the write would.
class RacingDriver : public StatementDriver {
 public:
  // Keeps a reference only, so the wrapped driver must outlive this one.
  explicit RacingDriver(StatementDriver& inner) : inner_(inner) {}
  Rows execute(const Stmt& stmt) override { return inner_.execute(stmt); }
  // The rival goes in ahead of the first batch after it was set. Single statements pass straight
  // through, so a uniqueness check made with execute still finds the code free and only the unique
  // index can refuse the write.
  std::vector<Rows> executeBatch(const std::vector<Stmt>& stmts) override {
    if (rival_) {
      inner_.execute(insert(*rival_));
      // Disarmed before the batch is forwarded, so the rival is stored once; a second insert of
      // the same id would fail by itself and hide the result under test.
      rival_.reset();
    }
    return inner_.executeBatch(stmts);
  }
  // Set by the test to arm the race. While empty, batches pass unchanged, as for the create of
  // M-1.
  std::optional<rows::Product> rival_;

 private:
  StatementDriver& inner_;
};

TEST_F(ProductServiceTest, ARaceLostOnTheUniqueIndexIsADuplicate) {
  // Wraps the fixture's own database, so products can read back what racer wrote.
  RacingDriver racing(*seeded.temp.db);
  Database racingDb(racing);
  ProductService racer(racingDb, clock);
  rows::Product rival;
  rival.id = "rival";
  // Must be the owner's business, because codes are unique within a business and a rival elsewhere
  // would not clash.
  rival.organizationId = owner.organizationId;
  rival.sku = "R-1";
  rival.barcode = "6130000000022";
  rival.name = "Rival";
  rival.searchText = "rival";

  racing.rival_ = rival;
  auto sku = domainError([&] { racer.create(owner, input("Mine", "R-1")); });
  EXPECT_EQ(sku.code(), "DUPLICATE");
  EXPECT_EQ(sku.details(), (nlohmann::json{{"field", "sku"}}));

  auto mine = racer.create(owner, input("Mine", "M-1"));
  // A new id and SKU leave the barcode as the only clash with the update below, so the error has
  // to name that field.
  rival.id = "rival-2";
  rival.sku = "R-2";
  rival.barcode = "6130000000039";
  racing.rival_ = rival;
  ProductPatch patch;
  patch.barcode = "6130000000039";
  auto barcode = domainError([&] { racer.update(owner, mine.id, patch); });
  EXPECT_EQ(barcode.code(), "DUPLICATE");
  EXPECT_EQ(barcode.message(), "Barcode already in use");
  // The refused batch leaves nothing of the patch behind: the product still has no barcode.
  EXPECT_EQ(products.get(owner, mine.id)->product.barcode, std::nullopt);
  EXPECT_EQ(count("SELECT count(*) FROM audit_logs"), 1);  // the create of M-1 only
}

TEST_F(ProductServiceTest, FindByCodeTriesEveryKeyOfTheScan) {
  // The UPC-E scan 01234565 carries 123456 between its system digit 0 and check digit 5. A last
  // digit of 6 expands to 12345 00006, giving 012345000065.
  auto upca = create("UPC-A", "A1", "012345000065");
  auto ean = create("EAN-13 with a zero", "A2", "0036000291452");
  auto store = create("In-store", "A4", "12567");
  auto bySku = create("By SKU", "CAFE-01");
  auto archived = create("Archived", "A5", "4006381333931");
  products.setActive(owner, archived.id, false);

  struct Case {
    const char* code;
    std::optional<std::string> expected;
  };
  // In the AZERTY case, the unshifted keys & é ( - è sit on 1 2 5 6 7, so the scan must be read as
  // 12567.
  const std::vector<Case> cases = {
      {"01234565", upca.id},              // UPC-E finds its UPC-A form
      {"0012345000065", upca.id},         // 13 digits with a leading zero find the 12
      {"036000291452", ean.id},           // 12 digits find 0 + the 12
      {"&\xC3\xA9(-\xC3\xA8", store.id},  // & é ( - è on an AZERTY keyboard without shift
      {"  CAFE-01\r\n", bySku.id},
      {"cafe-01", std::nullopt},        // SKUs are exact
      {"4006381333931", std::nullopt},  // archived
      {" \t", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto found = products.findByCode(owner, c.code);
    // A miss becomes nullopt, so found and not-found cases share one comparison.
    EXPECT_EQ(found ? std::optional(found->product.id) : std::nullopt, c.expected);
  }
}

TEST_F(ProductServiceTest, ProductsOfAnotherBusinessAreNeverSeen) {
  auto product = create("Lait", "L1", "6130000000015");
  // Same user, device and permissions with only the business changed, so update and setActive get
  // past the permission check and answer NOT_FOUND as for an unknown id.
  Session stranger = owner;
  stranger.organizationId = "org-2";
  EXPECT_FALSE(products.get(stranger, product.id));
  EXPECT_FALSE(products.findByCode(stranger, "6130000000015"));
  EXPECT_TRUE(products.search(stranger, "lait").empty());
  EXPECT_EQ(domainError([&] { products.update(stranger, product.id, {}); }).code(), "NOT_FOUND");
  EXPECT_EQ(domainError([&] { products.setActive(stranger, product.id, false); }).message(),
            "Product not found");
  EXPECT_TRUE(products.get(owner, product.id)->product.active);
}

TEST_F(ProductServiceTest, UpdateMergesThePatchAndAuditsPriceChangesApart) {
  auto product = create("Lait", "L1", "6130000000015");
  nowMs += 1000;

  ProductPatch rename;
  rename.name = "  Lait entier ";
  // An empty SKU in a patch keeps the current one, since a product always has a SKU; compare the
  // empty barcode further down, which clears it.
  rename.sku = "";
  auto renamed = products.update(owner, product.id, rename);
  EXPECT_EQ(renamed.name, "Lait entier");
  EXPECT_EQ(renamed.sku, "L1");
  EXPECT_EQ(renamed.barcode, "6130000000015");
  EXPECT_EQ(renamed.searchText, "lait entier l1 6130000000015");
  EXPECT_EQ(renamed.updatedAt, nowMs);
  EXPECT_EQ(renamed.createdAt, product.createdAt);

  // A second change within the same millisecond would be stamped one later than the first.
  nowMs += 1000;
  ProductPatch vat;
  // The VAT rate counts as a price: this change alone makes the audit PRODUCT_PRICE_CHANGED, and
  // the barcode removed in the same patch shares that single entry.
  vat.vatRateBp = 900;
  vat.barcode = std::optional<std::string>("");
  auto repriced = products.update(owner, product.id, vat);
  EXPECT_EQ(repriced.barcode, std::nullopt);
  EXPECT_EQ(repriced.searchText, "lait entier l1");
  EXPECT_EQ(products.get(owner, product.id)->product, repriced);

  auto audits = this->audits();
  // One entry each for the create, the rename and the repricing.
  ASSERT_EQ(audits.size(), 3u);
  EXPECT_EQ(audits[1].action, "PRODUCT_UPDATED");
  EXPECT_EQ(audits[2].action, "PRODUCT_PRICE_CHANGED");
  EXPECT_EQ(audits[2].oldValue->parse(), recordJson(renamed));
  EXPECT_EQ(audits[2].newValue->parse(), recordJson(repriced));
  auto outbox = this->outbox();
  EXPECT_EQ(outbox.back().operation, "UPDATE");
  EXPECT_EQ(outbox.back().payload.parse(), recordJson(repriced));

  ProductPatch bad;
  bad.sellingPrice = -5;
  EXPECT_EQ(domainError([&] { products.update(owner, product.id, bad); }).message(),
            "sellingPrice must be a positive amount");
  EXPECT_EQ(domainError([&] { products.update(owner, "no-such", {}); }).message(),
            "Product not found");
}

TEST_F(ProductServiceTest, UpdateKeepsCodesUniqueButMayKeepItsOwn) {
  auto a = create("A", "A1", "6130000000015");
  auto b = create("B", "B1");
  ProductPatch same;
  same.sku = "A1";
  same.barcode = "6130000000015";
  // The product's own row is left out of the uniqueness check; without that, saving an unchanged
  // form would be refused as a duplicate.
  EXPECT_NO_THROW(products.update(owner, a.id, same));
  EXPECT_EQ(domainError([&] { products.update(owner, b.id, same); }).message(),
            "SKU already in use");
}

TEST_F(ProductServiceTest, ArchivingHidesFromScansAndIsAuditedAndSent) {
  auto product = create("Lait", "L1", "6130000000015");
  nowMs += 5;
  products.setActive(owner, product.id, false);
  EXPECT_FALSE(products.findByCode(owner, "6130000000015"));
  EXPECT_TRUE(products.search(owner, "lait").empty());
  // An archived product leaves the default search but stays reachable on request, and get answers
  // it either way.
  EXPECT_EQ(products.search(owner, "lait", {.includeArchived = true}).size(), 1u);
  EXPECT_FALSE(products.get(owner, product.id)->product.active);
  products.setActive(owner, product.id, true);

  auto audits = this->audits();
  ASSERT_EQ(audits.size(), 3u);
  EXPECT_EQ(audits[1].action, "PRODUCT_ARCHIVED");
  EXPECT_EQ(audits[2].action, "PRODUCT_RESTORED");
  EXPECT_FALSE(audits[1].newValue);
  // Entry 0 is the create, entry 1 the archiving. Its payload holds just these three fields,
  // unlike an update, which sends the whole row.
  EXPECT_EQ(outbox()[1].payload.parse(),
            (nlohmann::json{{"id", product.id}, {"active", false}, {"updatedAt", nowMs}}));
}

TEST_F(ProductServiceTest, InternalBarcodesSkipCodesInUse) {
  db.execute({"UPDATE devices SET number = 3", {}, Method::Run});
  create("Taken", "T1", "2030000000012");  // sequence 1 of device 3
  // Sequence 1 is taken, so 2 is proposed. The digits 203000000002 weigh 2 + 3 + 3 × 2 = 11, hence
  // the check digit 9.
  EXPECT_EQ(products.nextInternalBarcode(owner), "2030000000029");
  EXPECT_EQ(products.nextInternalBarcode(owner), "2030000000036");
  // The skipped sequence was consumed too: 1 was in use, 2 and 3 were handed out.
  EXPECT_EQ(count("SELECT value FROM device_counters WHERE name = 'barcode'"), 3);
}

TEST_F(ProductServiceTest, DeviceNumberNeedsTheDeviceRow) {
  EXPECT_EQ(products.deviceNumber(owner), 1);
  Session elsewhere = owner;
  elsewhere.deviceId = "device-9";
  auto error = domainError([&] { products.deviceNumber(elsewhere); });
  EXPECT_EQ(error.code(), "NOT_FOUND");
  EXPECT_EQ(error.message(), "Device not registered");
  // No SKU is given, so create needs the device number to generate one and fails with the same
  // error.
  EXPECT_EQ(domainError([&] { products.create(elsewhere, input("Lait")); }).message(),
            "Device not registered");
}

TEST_F(ProductServiceTest, CategoriesAreCreatedAuditedAndListedInOrder) {
  auto food = products.createCategory(owner, "  Alimentation ");
  auto drinks = products.createCategory(owner, "Boissons", food.id);
  auto hygiene = products.createCategory(owner, "Hygiène");
  EXPECT_EQ(food.name, "Alimentation");
  EXPECT_EQ(drinks.parentId, food.id);
  EXPECT_EQ(drinks.sortOrder, 0);
  EXPECT_TRUE(drinks.active);

  // Both listed categories start at sort order 0, where Boissons would come first by name; -1
  // proves that the sort order wins.
  db.execute({"UPDATE categories SET sort_order = -1 WHERE id = ?", {hygiene.id}, Method::Run});
  // Archiving the parent removes only the parent from the list: its child Boissons is still
  // expected.
  db.execute({"UPDATE categories SET active = 0 WHERE id = ?", {food.id}, Method::Run});
  auto listed = products.listCategories(owner);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "Hygiène");
  EXPECT_EQ(listed[1].name, "Boissons");

  // The comparison is exact, so the JSON must not carry sortOrder or active, which are still at
  // their defaults of 0 and true.
  const nlohmann::json json = {{"id", drinks.id},     {"organizationId", "org-1"},
                               {"parentId", food.id}, {"name", "Boissons"},
                               {"createdAt", nowMs},  {"updatedAt", nowMs}};
  EXPECT_EQ(audits()[1].action, "CATEGORY_CREATED");
  EXPECT_EQ(audits()[1].newValue->parse(), json);
  EXPECT_EQ(outbox()[1].entityType, "category");
  EXPECT_EQ(outbox()[1].payload.parse(), json);

  auto blank = domainError([&] { products.createCategory(owner, "   "); });
  EXPECT_EQ(blank.code(), "VALIDATION");
  EXPECT_EQ(blank.message(), "Category name is required");
}

TEST_F(ProductServiceTest, CategoryChainsWalkUpToFiveIdsAndStopAtCycles) {
  // Inserts rows directly, with ids chosen by the test, to build the deep chain and the x and y
  // loop.
  auto put = [&](const char* id, std::optional<std::string> parent) {
    rows::Category c;
    c.id = id;
    c.organizationId = "org-1";
    c.parentId = std::move(parent);
    c.name = id;
    c.active = std::string(id) != "b";  // archived categories count too
    db.execute(insert(c));
  };
  put("a", std::nullopt);
  put("b", "a");
  put("c", "b");
  put("d", "c");
  put("e", "d");
  put("f", "e");
  put("x", "y");
  put("y", "x");
  auto chains = categoryChains(db, "org-1");
  EXPECT_EQ(chains["a"], (std::vector<std::string>{"a"}));
  EXPECT_EQ(chains["c"], (std::vector<std::string>{"c", "b", "a"}));
  // The full path from f has six ids; the limit of five drops the root a, so a chain does not
  // always end at a top category.
  EXPECT_EQ(chains["f"], (std::vector<std::string>{"f", "e", "d", "c", "b"}));
  // x leads to y and y back to x; the walk ends before repeating an id.
  EXPECT_EQ(chains["x"], (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(categoryChains(db, "org-2").empty());
}

}  // namespace
}  // namespace quorvel
