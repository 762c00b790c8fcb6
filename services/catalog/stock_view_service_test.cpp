// The stock view: statuses, values, cover and other stores' quantities of each row; filters,
// orders and pages; and the summary band over the whole store.
#include "services/catalog/stock_view_service.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/domain_error.hpp"
#include "core/testing/domain_error_of.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"

namespace quorvel {
namespace {

using testing::CatalogFixture;
using testing::domainError;

// One day in milliseconds, 24 * 60 * 60 * 1000, the unit of nowMs and of the sale instants.
constexpr std::int64_t kDay = 86'400'000;

class StockViewTest : public ::testing::Test, protected CatalogFixture {
 protected:
  StockViewService view{db, clock};
  // Every answer read from the tables: what the figures held in memory must equal.
  StockViewService plain{db, clock, false};
  // Keeps the owner's organization and permissions; SetUp points it at store-2, and until then it
  // would act on store-1.
  Session blida = owner;
  std::string eauId, colaId, biscuitsId, datesId;

  // Leaves the owner four visible products: Eau at 20000, Cola at 10000, Biscuits at 3000 and
  // Dattes at -2000. Quantities are in thousandths of a unit, so Eau at cost 3000 is worth 20000 *
  // 3000 / 1000 = 60000. The tests below spell out such results, so a quantity, price or date
  // changed here means working them out again.
  void SetUp() override {
    // Built before the shop fills: everything below reaches the figures as row changes.
    view.figures()->buildNow();
    rows::Store second;
    second.id = "store-2";
    second.organizationId = "org-1";
    second.code = "BLD";
    second.name = "Blida";
    rows::Store closed = second;
    // Its code would sort ahead of ALG1, so a store list that kept inactive stores would begin
    // with this one.
    closed.id = "store-3";
    closed.code = "AAA";
    closed.active = false;
    db.executeBatch({insert(second), insert(closed)});
    blida.storeId = "store-2";

    auto drinks = products.createCategory(owner, "Boissons");
    auto biscuits = products.createCategory(owner, "Biscuits");
    // The change runs last, so it can override both the defaults from input and the opening stock.
    auto make = [&](const char* name, std::optional<std::string> category, Qty opening,
                    auto change) {
      ProductInput in = input(name);
      in.categoryId = std::move(category);
      in.initialStock = opening;
      change(in);
      return products.create(owner, in);
    };
    auto none = [](ProductInput&) {};
    auto eau = make("Eau", drinks.id, 30000, none);
    auto cola = make("Cola", drinks.id, 10000, none);
    auto biscuit =
        make("Biscuits", biscuits.id, 4000, [](ProductInput& in) { in.minimumStock = 5000; });
    auto dates = make("Dattes", std::nullopt, 0, [](ProductInput& in) { in.unit = "KG"; });
    // Neither this product, without stock management, nor the archived Ancien below may appear:
    // each would raise the expected total of 4.
    make("Livraison", std::nullopt, 0, [](ProductInput& in) { in.trackStock = false; });
    auto old = make("Ancien", drinks.id, 1000, none);
    // Archived after its opening stock is in, so the figures have to drop a product they already
    // counted.
    products.setActive(owner, old.id, false);
    eauId = eau.id;
    colaId = cola.id;
    biscuitsId = biscuit.id;
    datesId = dates.id;

    // Forty days back is outside the thirty-day selling window and ten days back is inside, so Eau
    // sells 6000 / 30 = 200 a day. Both sales still lower the stock: 30000 - 4000 - 6000 = 20000.
    recordSale(eau, 4000, nowMs - 40 * kDay, owner);
    recordSale(eau, 6000, nowMs - 10 * kDay, owner);
    recordSale(eau, 1000, nowMs - 5 * kDay, blida);  // another store's sale counts not here
    // A year back gives Biscuits a last sale but no selling rate, hence no cover. Its stock drops
    // to 3000, under the minimum of 5000.
    recordSale(biscuit, 1000, nowMs - 365 * kDay, owner);
    // Dattes opens at 0, so the loss takes it to -2000, the negative level the tests rely on.
    products.recordMovement(owner, {dates.id, MovementType::Loss, 2000, std::nullopt});
    // After the sale of 1000 above, the level of store-2 goes from -1000 to 5000.
    products.recordMovement(blida, {eau.id, MovementType::Purchase, 6000, std::nullopt});
    // Makes the average cost differ from the purchase price of 5500. Eau valued at 60000 then
    // shows that the store's own cost was used, as the purchase price would give 110000.
    db.execute(
        {"UPDATE stock_levels SET average_cost = 3000 WHERE store_id = 'store-1' AND "
         "product_id = ?",
         {eau.id},
         Method::Run});
  }

  std::vector<std::string> names(StockViewService& service, const StockViewQuery& query) {
    std::vector<std::string> out;
    for (const auto& row : service.overview(owner, query).list.rows) out.push_back(row.name);
    return out;
  }

  // The cursor of the named row in the order, as the next of a page ending at it names it.
  std::string cursorOf(StockViewService& service, const SortOrder<StockViewSort>& sort,
                       const std::string& name) {
    for (const auto& row : service.overview(owner, {.sort = sort, .limit = 1000}).list.rows) {
      if (row.name == name) return stockViewCursor(row, sort);
    }
    ADD_FAILURE() << name << " is not in the view";
    return "";
  }
};

TEST_F(StockViewTest, RowsCarryValuesCoverStatusAndOtherStores) {
  StockViewPage page = view.overview(owner);
  EXPECT_EQ(page.total, 4);
  EXPECT_EQ(page.stores, (std::vector<StockViewStore>{{"store-1", "ALG1", "Centre", true},
                                                      {"store-2", "BLD", "Blida", false}}));
  ASSERT_EQ(page.list.rows.size(), 4u);
  EXPECT_EQ(page.list.next, std::nullopt);
  const StockViewRow& biscuits = page.list.rows[0];
  const StockViewRow& cola = page.list.rows[1];
  const StockViewRow& dates = page.list.rows[2];
  const StockViewRow& eau = page.list.rows[3];

  EXPECT_EQ(eau.productId, eauId);
  EXPECT_EQ(eau.categoryName, "Boissons");
  EXPECT_EQ(eau.stock, 20000);
  EXPECT_EQ(eau.position.unitCost, 3000);
  EXPECT_EQ(eau.position.value, 60000);
  EXPECT_EQ(eau.position.retailValue, 160000);
  EXPECT_EQ(eau.position.dailySales, 200);
  ASSERT_TRUE(eau.position.daysOfCover);
  EXPECT_DOUBLE_EQ(*eau.position.daysOfCover, 100.0);
  EXPECT_EQ(eau.lastSaleAt, nowMs - 10 * kDay);
  EXPECT_EQ(eau.position.status, StockStatus::Ok);
  EXPECT_EQ(eau.byStore, (std::map<std::string, Qty>{{"store-1", 20000}, {"store-2", 5000}}));

  EXPECT_EQ(biscuits.position.status, StockStatus::Low);  // low wins over a year unsold
  EXPECT_EQ(biscuits.minimumStock, 5000);
  EXPECT_EQ(cola.position.status, StockStatus::Dormant);  // never sold
  EXPECT_EQ(cola.lastSaleAt, std::nullopt);
  EXPECT_EQ(cola.position.value, 55000);
  EXPECT_EQ(dates.stock, -2000);
  EXPECT_EQ(dates.unit, "KG");
  EXPECT_EQ(dates.categoryName, "");
  EXPECT_EQ(dates.position.status, StockStatus::Out);
  EXPECT_EQ(dates.position.value, 0);
}

TEST_F(StockViewTest, FiltersOrdersAndPages) {
  using Sort = SortOrder<StockViewSort>;
  const Sort byValue{.by = StockViewSort::Value, .descending = true};
  struct Case {
    const char* name;
    StockViewQuery query;
    std::vector<std::string> expected;
    // The page goes on after this row of the query's order.
    std::optional<std::string> after = std::nullopt;
  };
  const std::vector<Case> cases = {
      {"name descending", {.sort = {.descending = true}}, {"Eau", "Dattes", "Cola", "Biscuits"}},
      {"a page", {.limit = 2}, {"Cola", "Dattes"}, "Biscuits"},
      {"the last page", {.limit = 2}, {"Dattes", "Eau"}, "Cola"},
      {"a short last page", {.limit = 5}, {"Eau"}, "Dattes"},
      {"the last page descending",
       {.sort = {.descending = true}, .limit = 2},
       {"Biscuits"},
       "Cola"},
      {"past the end", {}, {}, "Eau"},
      {"value, highest first", {.sort = byValue}, {"Eau", "Cola", "Biscuits", "Dattes"}},
      {"value, after a row", {.sort = byValue, .limit = 1}, {"Biscuits"}, "Cola"},
      {"stock", {.sort = {.by = StockViewSort::Stock}}, {"Dattes", "Biscuits", "Cola", "Eau"}},
      {"cover, without cover last",
       {.sort = {.by = StockViewSort::Cover}},
       {"Eau", "Biscuits", "Cola", "Dattes"}},
      {"cover, after a row without cover",
       {.sort = {.by = StockViewSort::Cover}},
       {"Dattes"},
       "Cola"},
      {"cover descending, without cover first",
       {.sort = {.by = StockViewSort::Cover, .descending = true}},
       {"Biscuits", "Cola", "Dattes", "Eau"}},
      {"cover descending, after a row with cover",
       {.sort = {.by = StockViewSort::Cover, .descending = true}},
       {"Eau"},
       "Dattes"},
      {"last sale, never sold as 0",
       {.sort = {.by = StockViewSort::LastSale}},
       {"Cola", "Dattes", "Biscuits", "Eau"}},
      {"low", {.filter = {.status = StockStatus::Low}}, {"Biscuits"}},
      {"dormant", {.filter = {.status = StockStatus::Dormant}}, {"Cola"}},
      {"out, by value",
       {.filter = {.status = StockStatus::Out}, .sort = {.by = StockViewSort::Value}},
       {"Dattes"}},
      {"search", {.filter = {.search = "EAU"}}, {"Eau"}},
      {"category", {.filter = {.category = "Boissons"}}, {"Cola", "Eau"}},
      {"no category", {.filter = {.category = kNoCategory}}, {"Dattes"}},
      {"category by value", {.filter = {.category = "Boissons"}, .sort = byValue}, {"Eau", "Cola"}},
  };
  for (StockViewService* service : {&view, &plain}) {
    SCOPED_TRACE(service == &view ? "figures" : "tables");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      StockViewQuery query = c.query;
      if (c.after) query.after = cursorOf(*service, query.sort, *c.after);
      EXPECT_EQ(names(*service, query), c.expected);
    }
    EXPECT_EQ(service->overview(owner, {.filter = {.status = StockStatus::Ok}, .limit = 1}).total,
              1);
    EXPECT_EQ(service->overview(owner, {.filter = {.category = "Boissons"}, .limit = 1}).total, 2);
    for (std::int64_t limit : {0, 1001}) {
      EXPECT_EQ(domainError([&] { service->overview(owner, {.limit = limit}); }).message(),
                "Limit must be between 1 and 1000");
    }
    // Going on after a row, whatever came before it.
    const Sort byStock{.by = StockViewSort::Stock};
    EXPECT_EQ(names(*service,
                    {.sort = byStock, .after = cursorOf(*service, byStock, "Cola"), .limit = 2}),
              (std::vector<std::string>{"Eau"}));
    EXPECT_EQ(names(*service, {.filter = {.status = StockStatus::Low},
                               .after = cursorOf(*service, {}, "Cola")}),
              std::vector<std::string>{});
  }
  EXPECT_TRUE(view.figures()->ready());
}

// A page's next goes on right after its last row, wherever that row now stands: rows written
// before it, or the row itself archived, shift nothing.
TEST_F(StockViewTest, APageGoesOnAfterItsLastRowWhateverChangedMeanwhile) {
  for (StockViewService* service : {&view, &plain}) {
    SCOPED_TRACE(service == &view ? "figures" : "tables");
    const StockViewPage first =
        service->overview(owner, {.after = cursorOf(*service, {}, "Biscuits"), .limit = 1});
    ASSERT_EQ(first.list.rows.size(), 1u);
    ASSERT_TRUE(first.list.next);
    EXPECT_EQ(first.list.rows[0].name, "Cola");
    products.create(owner, input(service == &view ? "Ail" : "Abricots"));
    products.setActive(owner, colaId, false);
    const StockViewPage second = service->overview(owner, {.after = first.list.next, .limit = 2});
    EXPECT_EQ(second.total, first.total);  // one more, one archived
    std::vector<std::string> names;
    for (const auto& row : second.list.rows) names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Dattes", "Eau"}));
    EXPECT_EQ(second.list.next, std::nullopt);  // the last page says so
    products.setActive(owner, colaId, true);
  }
}

// A cursor is taken back only by the order and direction it was made for.
TEST_F(StockViewTest, ACursorOfAnotherOrderIsRefused) {
  const SortOrder<StockViewSort> byValue{.by = StockViewSort::Value, .descending = true};
  const std::string valueCursor = cursorOf(view, byValue, "Cola");
  const std::string nameCursor = cursorOf(view, {}, "Cola");
  for (const StockViewQuery& query : {
           StockViewQuery{.after = valueCursor},
           StockViewQuery{.sort = {.by = StockViewSort::Value}, .after = valueCursor},
           StockViewQuery{.sort = byValue, .after = nameCursor},
           StockViewQuery{.sort = {.by = StockViewSort::Stock, .descending = true},
           .after = valueCursor},
           StockViewQuery{.after = "Cola"},
           StockViewQuery{.after = ""},
       }) {
    SCOPED_TRACE(*query.after);
    const DomainError e = domainError([&] { view.overview(owner, query); });
    EXPECT_EQ(e.code(), "VALIDATION");
    EXPECT_EQ(e.message(), "Invalid list position");
  }
  EXPECT_EQ(names(view, {.sort = byValue, .after = valueCursor}),
            (std::vector<std::string>{"Biscuits", "Dattes"}));
}

TEST_F(StockViewTest, SummaryTotalsTheWholeStore) {
  EXPECT_EQ(plain.summary(owner).totals, view.summary(owner).totals);
  StockSummary summary = view.summary(owner);
  // Units are 20000 + 10000 + 3000, with Dattes counted as 0 rather than -2000. Value is 60000 +
  // 55000 + 16500, and retail 33000 * 8000 / 1000. Eau, the one product in order, appears in none
  // of the status counts.
  EXPECT_EQ(summary.totals, (StockTotals{.items = 4,
                                         .units = 33000,
                                         .value = 131500,
                                         .retailValue = 264000,
                                         .out = 1,
                                         .low = 1,
                                         .dormant = 1,
                                         .dormantValue = 55000}));
  EXPECT_EQ(summary.byCategory, (std::vector<CategoryStock>{{"Boissons", 115000, 30000, 2},
                                                            {"Biscuits", 16500, 3000, 1},
                                                            {kNoCategory, 0, 0, 1}}));
}

TEST_F(StockViewTest, OneProductWithExtremeAmountsNeverStopsTheStoreWideFigures) {
  ProductInput huge = input("Lingot");
  huge.unit = "KG";
  huge.purchasePrice = MAX_SAFE_INTEGER;
  huge.sellingPrice = MAX_SAFE_INTEGER;
  huge.initialStock = MAX_SAFE_INTEGER - 1;
  products.create(owner, huge);

  StockSummary summary = view.summary(owner);
  EXPECT_EQ(summary.totals.items, 5);
  EXPECT_EQ(summary.totals.value, MAX_SAFE_INTEGER);
  EXPECT_EQ(summary.totals.retailValue, MAX_SAFE_INTEGER);
  EXPECT_EQ(summary.byCategory.front().value, MAX_SAFE_INTEGER);
  // The others keep their exact figures.
  EXPECT_EQ(summary.byCategory.at(1), (CategoryStock{"Boissons", 115000, 30000, 2}));

  StockViewPage page =
      view.overview(owner, {.sort = {.by = StockViewSort::Value, .descending = true}});
  ASSERT_EQ(page.total, 5);
  EXPECT_EQ(page.list.rows.front().name, "Lingot");
  EXPECT_EQ(page.list.rows.front().position.value, MAX_SAFE_INTEGER);
}

// The figures held in memory against the same answers read from the tables: every order both
// ways, every status, by category, page by page and row after row, and the summary, after each
// kind of write and as the clock moves the selling window and dormancy.
class StockFiguresTest : public StockViewTest {
 protected:
  std::vector<std::string> ids(StockViewService& service, const Session& where,
                               const StockViewQuery& query, std::int64_t* total = nullptr) {
    StockViewPage page = service.overview(where, query);
    if (total) *total = page.total;
    std::vector<std::string> out;
    for (const auto& row : page.list.rows) out.push_back(row.productId);
    return out;
  }

  void expectFiguresMatch(const char* step, const Session& where) {
    SCOPED_TRACE(step);
    const std::vector<std::optional<StockStatus>> statuses = {
        std::nullopt, StockStatus::Out, StockStatus::Low, StockStatus::Dormant, StockStatus::Ok};
    const std::vector<std::optional<std::string>> categories = {std::nullopt, "Boissons",
                                                                std::string(kNoCategory)};
    for (auto sort : {StockViewSort::Name, StockViewSort::Stock, StockViewSort::Value,
                      StockViewSort::Cover, StockViewSort::LastSale}) {
      for (bool descending : {false, true}) {
        for (const auto& status : statuses) {
          for (const auto& category : categories) {
            StockViewQuery q{.filter = {.category = category, .status = status},
                             .sort = {.by = sort, .descending = descending},
                             .limit = 1000};
            SCOPED_TRACE(std::string(stockViewSortName(sort)) + (descending ? " desc " : " ") +
                         (status ? stockStatusName(*status) : "all") + " " +
                         category.value_or("any"));
            std::int64_t total = 0;
            const std::vector<std::string> expected = ids(plain, where, q, &total);
            EXPECT_EQ(static_cast<std::int64_t>(expected.size()), total);
            // Two rows a page, each page after the one before, until a page has no next.
            for (StockViewService* service : {&view, &plain}) {
              SCOPED_TRACE(service == &view ? "figures" : "tables");
              std::vector<std::string> walked;
              q.limit = 2;
              q.after = std::nullopt;
              for (std::size_t turn = 0; turn <= expected.size(); ++turn) {
                const StockViewPage page = service->overview(where, q);
                EXPECT_EQ(page.total, total);
                for (const auto& row : page.list.rows) walked.push_back(row.productId);
                q.after = page.list.next;
                if (!q.after) break;
                EXPECT_EQ(page.list.rows.size(), 2u);
              }
              EXPECT_EQ(walked, expected);
              EXPECT_EQ(q.after, std::nullopt);
            }
          }
        }
      }
    }
    const StockSummary expected = plain.summary(where);
    const StockSummary kept = view.summary(where);
    EXPECT_EQ(kept.totals, expected.totals);
    EXPECT_EQ(kept.byCategory, expected.byCategory);
    // Answered from memory, not from a fallback after a change the figures could not follow.
    EXPECT_TRUE(view.figures()->ready());
  }

  // The stores share products but not levels or sales, so a change credited to the wrong store
  // shows in one of the two.
  void expectFiguresMatch(const char* step) {
    expectFiguresMatch(step, owner);
    expectFiguresMatch(step, blida);
  }
};

TEST_F(StockFiguresTest, HeldFiguresFollowEveryWriteAndTheClock) {
  expectFiguresMatch("seeded");

  auto eau = *products.get(owner, eauId);
  recordSale(eau.product, 3000, nowMs - 2 * kDay, owner);
  recordSale(eau.product, 1000, nowMs - 2 * kDay, blida);
  // Synced late: a sale of long ago lands before the window.
  recordSale(eau.product, 2000, nowMs - 50 * kDay, owner);
  expectFiguresMatch("sales");

  products.recordMovement(owner, {colaId, MovementType::Adjustment, -12000, std::string("casse")});
  products.recordMovement(owner, {datesId, MovementType::Purchase, 9000, std::nullopt});
  db.executeBatch({applyStockIn(owner, biscuitsId, 2000, 4100, nowMs)});
  expectFiguresMatch("movements and a delivery at a new cost");

  ProductPatch change;
  change.name = "Zaatar";
  change.categoryId = std::optional<std::string>{};
  change.purchasePrice = 6100;
  change.sellingPrice = 9900;
  change.minimumStock = 1000;
  products.update(owner, biscuitsId, change);
  ProductPatch untracked;
  untracked.trackStock = false;
  products.update(owner, datesId, untracked);
  products.setActive(owner, colaId, false);
  // Same name as a renamed product: the two fall in product id order.
  auto newcomer = products.create(owner, [&] {
    ProductInput in = input("Zaatar");
    in.initialStock = 5000;
    return in;
  }());
  expectFiguresMatch("prices, minimum, name, archiving and a new product");

  products.setActive(owner, colaId, true);
  recordSale(newcomer, 1000, nowMs, owner);
  expectFiguresMatch("restored and sold");

  // Eau's sale of ten days ago leaves the window; Biscuits and Eau turn dormant later.
  nowMs += 21 * kDay;
  expectFiguresMatch("three weeks on");
  nowMs += 80 * kDay;
  expectFiguresMatch("three months on");
  // A clock set back puts the sales back in the window.
  nowMs -= 95 * kDay;
  expectFiguresMatch("clock set back");

  rows::Store third;
  third.id = "store-4";
  third.organizationId = "org-1";
  third.code = "ORN";
  third.name = "Oran";
  db.execute(insert(third));
  Session oran = owner;
  oran.storeId = "store-4";
  expectFiguresMatch("a store without stock", oran);

  // Built afresh from the same rows, the figures answer the same.
  StockViewService fresh{db, clock};
  fresh.figures()->buildNow();
  for (auto sort : {StockViewSort::Name, StockViewSort::Value, StockViewSort::Cover}) {
    EXPECT_EQ(ids(fresh, owner, {.sort = {.by = sort}}), ids(view, owner, {.sort = {.by = sort}}));
  }
  EXPECT_EQ(fresh.summary(owner).totals, view.summary(owner).totals);
}

// A product made and sold while the figures are read in: its sale is not in the lines the build
// counts, and must still be counted once from its notice.
TEST_F(StockFiguresTest, AProductMadeAndSoldDuringABuildIsCountedOnce) {
  // The callback writes in the middle of the build. It covers a product new to the build, Nouveau,
  // left at 5000 - 2000 = 3000, and one that existed before, Eau.
  view.figures()->afterProductsReadForTest([&] {
    ProductInput in = input("Nouveau");
    in.initialStock = 5000;
    const auto made = products.create(owner, in);
    recordSale(made, 2000, nowMs - kDay, owner);
    recordSale(products.get(owner, eauId)->product, 1000, nowMs - kDay, owner);
  });
  view.figures()->buildNow();
  // Cleared so that a later build does not create and sell another Nouveau.
  view.figures()->afterProductsReadForTest(nullptr);
  // Answered from what the build read and the notices, not after a fallback and a rebuild.
  ASSERT_TRUE(
      view.figures()->sums({.organizationId = "org-1", .storeId = "store-1", .now = nowMs}));
  expectFiguresMatch("built while a product was made and sold", owner);
}

// A change the figures cannot follow row by row (a counted sale line rewritten, the rows
// renumbered) sends the reads back to the tables until the figures are built again.
TEST_F(StockFiguresTest, AChangeTheFiguresCannotFollowFallsBackToTheTables) {
  const std::string moveLines = "UPDATE sale_lines SET product_id = '" + colaId + "'";
  for (const std::string& sql :
       {moveLines, std::string("UPDATE sales SET created_at = created_at - 200 * 86400000"),
        std::string("VACUUM")}) {
    SCOPED_TRACE(sql);
    db.execute({sql, {}, Method::Run});
    for (const StockViewQuery& query :
         {StockViewQuery{.sort = {.by = StockViewSort::LastSale}},
          StockViewQuery{.filter = {.status = StockStatus::Dormant}}}) {
      EXPECT_EQ(ids(view, owner, query), ids(plain, owner, query));
    }
    view.figures()->buildNow();
    expectFiguresMatch("built again", owner);
  }
}

TEST_F(StockViewTest, NeedsInventoryView) {
  // Still signed in to the same store, so the missing permission is the only reason left to
  // refuse.
  Session none = owner;
  none.permissions.clear();
  EXPECT_THROW(view.overview(none), DomainError);
  EXPECT_THROW(view.summary(none), DomainError);
  // The cashier role does hold the permission and sees the same four products.
  EXPECT_EQ(view.overview(cashier).total, 4);
}

}  // namespace
}  // namespace quorvel
