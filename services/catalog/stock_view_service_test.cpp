// The stock view: statuses, values, cover and other stores' quantities of each row; filters,
// orders and pages; and the summary band over the whole store.
#include "services/catalog/stock_view_service.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/domain_error.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"

namespace quorvel {
namespace {

using testing::CatalogFixture;

// One day in milliseconds, 24 * 60 * 60 * 1000, the unit of nowMs and of the sale instants.
constexpr std::int64_t kDay = 86'400'000;

// The small shop the tests share. The CatalogFixture base is constructed before the members here,
// so db, clock and owner exist when the services and the second session take them. Both services
// sit on one database and on a clock that reads nowMs at each call, so a write or a moved nowMs
// reaches both alike.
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
    for (const auto& row : service.overview(owner, query).rows) out.push_back(row.name);
    return out;
  }
};

TEST_F(StockViewTest, RowsCarryValuesCoverStatusAndOtherStores) {
  StockViewPage page = view.overview(owner);
  EXPECT_EQ(page.total, 4);
  EXPECT_EQ(page.stores, (std::vector<StockViewStore>{{"store-1", "ALG1", "Centre", true},
                                                      {"store-2", "BLD", "Blida", false}}));
  // An assertion, because the references below index four rows and a shorter page must end the
  // test first.
  ASSERT_EQ(page.rows.size(), 4u);
  const StockViewRow& biscuits = page.rows[0];
  const StockViewRow& cola = page.rows[1];
  const StockViewRow& dates = page.rows[2];
  const StockViewRow& eau = page.rows[3];

  EXPECT_EQ(eau.productId, eauId);
  EXPECT_EQ(eau.categoryName, "Boissons");
  EXPECT_EQ(eau.stock, 20000);
  EXPECT_EQ(eau.position.unitCost, 3000);
  EXPECT_EQ(eau.position.value, 60000);
  // 20000 * 8000 / 1000 at the selling price. The cover below is 20000 / 200 = 100 days.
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
  // Negative stock is worth nothing rather than -2000 * 5500 / 1000 = -11000, so it cannot pull
  // the store's totals down.
  EXPECT_EQ(dates.position.value, 0);
}

TEST_F(StockViewTest, FiltersOrdersAndPages) {
  struct Case {
    const char* name;
    StockViewQuery query;
    std::vector<std::string> expected;
  };
  // For Dattes, Biscuits, Cola and Eau the stocks are -2000, 3000, 10000 and 20000, and the values
  // 0, 16500, 55000 and 60000. Only Eau has cover, so the other three tie and keep name order in
  // both directions.
  const std::vector<Case> cases = {
      {"name descending", {.descending = true}, {"Eau", "Dattes", "Cola", "Biscuits"}},
      {"a page", {.offset = 1, .limit = 2}, {"Cola", "Dattes"}},
      // Pages nearer the end are read from the end.
      {"the last page", {.offset = 2, .limit = 2}, {"Dattes", "Eau"}},
      {"a short last page", {.offset = 3, .limit = 5}, {"Eau"}},
      {"the last page descending", {.descending = true, .offset = 3, .limit = 2}, {"Biscuits"}},
      {"past the end", {.offset = 9}, {}},
      {"value, highest first",
       {.sort = StockViewSort::Value, .descending = true},
       {"Eau", "Cola", "Biscuits", "Dattes"}},
      {"stock", {.sort = StockViewSort::Stock}, {"Dattes", "Biscuits", "Cola", "Eau"}},
      {"cover, without cover last",
       {.sort = StockViewSort::Cover},
       {"Eau", "Biscuits", "Cola", "Dattes"}},
      {"cover descending, without cover first",
       {.sort = StockViewSort::Cover, .descending = true},
       {"Biscuits", "Cola", "Dattes", "Eau"}},
      {"last sale, never sold as 0",
       {.sort = StockViewSort::LastSale},
       {"Cola", "Dattes", "Biscuits", "Eau"}},
      {"low", {.status = StockStatus::Low}, {"Biscuits"}},
      {"dormant", {.status = StockStatus::Dormant}, {"Cola"}},
      {"out, by value", {.status = StockStatus::Out, .sort = StockViewSort::Value}, {"Dattes"}},
      {"search", {.search = "EAU"}, {"Eau"}},
      {"category", {.category = "Boissons"}, {"Cola", "Eau"}},
      {"no category", {.category = kNoCategory}, {"Dattes"}},
      {"category by value",
       {.category = "Boissons", .sort = StockViewSort::Value, .descending = true},
       {"Eau", "Cola"}},
  };
  // Both services face the same written-out answers, so a mistake they shared would still show.
  for (StockViewService* service : {&view, &plain}) {
    SCOPED_TRACE(service == &view ? "figures" : "tables");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(names(*service, c.query), c.expected);
    }
    // The total counts matches over all pages, so a limit of 1 does not reduce the two drinks
    // below to one.
    EXPECT_EQ(service->overview(owner, {.status = StockStatus::Ok, .limit = 1}).total, 1);
    EXPECT_EQ(service->overview(owner, {.category = "Boissons", .limit = 1}).total, 2);
    EXPECT_THROW(service->overview(owner, {.limit = 0}), std::invalid_argument);
    // Going on after a row, wherever the offset was.
    EXPECT_EQ(names(*service, {.sort = StockViewSort::Stock, .limit = 2, .after = colaId}),
              (std::vector<std::string>{"Eau"}));
    // Cola is dormant, so the low filter does not keep it and there is no place to go on from; the
    // page is empty although Biscuits is low.
    EXPECT_EQ(names(*service, {.status = StockStatus::Low, .after = colaId}),
              std::vector<std::string>{});
  }
  EXPECT_TRUE(view.figures()->ready());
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
  // Quantity times price goes far beyond the largest amount expected, so the value must stop at
  // MAX_SAFE_INTEGER, and adding the other products must not push the sums past it.
  huge.purchasePrice = MAX_SAFE_INTEGER;
  huge.sellingPrice = MAX_SAFE_INTEGER;
  huge.initialStock = MAX_SAFE_INTEGER - 1;
  products.create(owner, huge);

  StockSummary summary = view.summary(owner);
  EXPECT_EQ(summary.totals.items, 5);
  EXPECT_EQ(summary.totals.value, MAX_SAFE_INTEGER);
  EXPECT_EQ(summary.totals.retailValue, MAX_SAFE_INTEGER);
  // Lingot has no category, so it shares the kNoCategory entry with Dattes and lifts it to first
  // place by value.
  EXPECT_EQ(summary.byCategory.front().value, MAX_SAFE_INTEGER);
  // The others keep their exact figures.
  EXPECT_EQ(summary.byCategory.at(1), (CategoryStock{"Boissons", 115000, 30000, 2}));

  StockViewPage page = view.overview(owner, {.sort = StockViewSort::Value, .descending = true});
  ASSERT_EQ(page.total, 5);
  EXPECT_EQ(page.rows.front().name, "Lingot");
  EXPECT_EQ(page.rows.front().position.value, MAX_SAFE_INTEGER);
}

// The figures held in memory against the same answers read from the tables: every order both
// ways, every status, by category, page by page and row after row, and the summary, after each
// kind of write and as the clock moves the selling window and dormancy.
class StockFiguresTest : public StockViewTest {
 protected:
  // Compares ids rather than names because a later step gives two products the same name. The
  // total is written only when the caller passes a place for it.
  std::vector<std::string> ids(StockViewService& service, const Session& where,
                               const StockViewQuery& query, std::int64_t* total = nullptr) {
    StockViewPage page = service.overview(where, query);
    if (total) *total = page.total;
    std::vector<std::string> out;
    for (const auto& row : page.rows) out.push_back(row.productId);
    return out;
  }

  // Takes plain as the reference and checks view against it for one session, over 5 orders, 2
  // directions, 5 statuses and 3 category choices: 150 queries. It only reads, so it can follow
  // each step of a test, but the figures must be built beforehand.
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
            StockViewQuery q{.category = category,
                             .status = status,
                             .sort = sort,
                             .descending = descending,
                             .limit = 1000};
            SCOPED_TRACE(std::string(stockViewSortName(sort)) + (descending ? " desc " : " ") +
                         (status ? stockStatusName(*status) : "all") + " " +
                         category.value_or("any"));
            std::int64_t total = 0;
            // The limit of 1000 fits the whole answer in one page; the next check fails if the
            // reference itself were ever cut short.
            const std::vector<std::string> expected = ids(plain, where, q, &total);
            EXPECT_EQ(static_cast<std::int64_t>(expected.size()), total);
            std::vector<std::string> paged;
            // Goes one page past the end: with 4 rows it reads offsets 0, 2 and 4, and the last,
            // empty page must still report 4. An empty answer is read once.
            for (q.limit = 2, q.offset = 0; q.offset < total + 2; q.offset += 2) {
              std::int64_t pageTotal = 0;
              for (auto& id : ids(view, where, q, &pageTotal)) paged.push_back(id);
              EXPECT_EQ(pageTotal, total);
            }
            EXPECT_EQ(paged, expected);
            std::vector<std::string> walked;
            // With after set, the offset counts from that row, so the value left by the loop above
            // would skip rows.
            q.offset = 0;
            // Four rows need three turns, the last one empty. The cap of five ends a walk that
            // keeps repeating rows, which then fails the comparison.
            for (std::size_t turn = 0; turn <= expected.size(); ++turn) {
              std::vector<std::string> page = ids(view, where, q);
              if (page.empty()) break;
              walked.insert(walked.end(), page.begin(), page.end());
              q.after = page.back();
            }
            EXPECT_EQ(walked, expected);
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

// The steps build on each other, so each comparison also covers the writes before it.
TEST_F(StockFiguresTest, HeldFiguresFollowEveryWriteAndTheClock) {
  expectFiguresMatch("seeded");

  auto eau = *products.get(owner, eauId);
  // Eau's window now holds 6000 + 3000 = 9000, a rate of 300 a day.
  recordSale(eau.product, 3000, nowMs - 2 * kDay, owner);
  recordSale(eau.product, 1000, nowMs - 2 * kDay, blida);
  // Synced late: a sale of long ago lands before the window.
  recordSale(eau.product, 2000, nowMs - 50 * kDay, owner);
  expectFiguresMatch("sales");

  // Cola falls from 10000 to -2000 while Dattes, on the next line, rises from -2000 to 7000, so
  // the two cross zero in opposite directions.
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
  // Dattes stops being managed and Cola is archived below: two different ways for a product to
  // leave the view.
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
  // No row changes here, so a status that turns with age has to come from the clock alone.
  nowMs += 80 * kDay;
  expectFiguresMatch("three months on");
  // A clock set back puts the sales back in the window.
  nowMs -= 95 * kDay;
  // The clock now stands 21 + 80 - 95 = 6 days after the start, which makes Eau's ten-day-old sale
  // 16 days old.
  expectFiguresMatch("clock set back");

  // Added after the figures were built and without a single stock level, so products must be
  // answered for a store that has no rows of its own.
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
  // Figures read in one go must agree with those carried along change by change, which exposes
  // drift between the two.
  fresh.figures()->buildNow();
  for (auto sort : {StockViewSort::Name, StockViewSort::Value, StockViewSort::Cover}) {
    EXPECT_EQ(ids(fresh, owner, {.sort = sort}), ids(view, owner, {.sort = sort}));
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
  // Hands every recorded sale to Cola, so Eau and Biscuits lose their last sale and Cola gains
  // one.
  const std::string moveLines = "UPDATE sale_lines SET product_id = '" + colaId + "'";
  // The changes pile up, but each turn ends with a rebuild, so the next statement again meets
  // figures that are ready.
  for (const std::string& sql :
       {moveLines, std::string("UPDATE sales SET created_at = created_at - 200 * 86400000"),
        std::string("VACUUM")}) {
    SCOPED_TRACE(sql);
    db.execute({sql, {}, Method::Run});
    // Both queries depend on when products last sold, and they run before the rebuild, while stale
    // figures would give a wrong order or status.
    for (const StockViewQuery& query : {StockViewQuery{.sort = StockViewSort::LastSale},
                                        StockViewQuery{.status = StockStatus::Dormant}}) {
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
