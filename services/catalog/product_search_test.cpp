// Product search: words in any order, accents either way, archived products and categories,
// the name order and the limit; and the trigram index never changing what a plain scan of
// the search texts would answer.
#include <chrono>
#include <future>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "services/catalog/product_queries.hpp"
#include "services/catalog/search_turns.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"
#include "store/cancellable_reads.hpp"

namespace quorvel {
namespace {

using testing::CatalogFixture;

class ProductSearchTest : public ::testing::Test, protected CatalogFixture {
 protected:
  std::vector<std::string> names(const std::string& term, const SearchOptions& options = {}) {
    std::vector<std::string> out;
    for (const auto& p : products.search(owner, term, options)) out.push_back(p.product.name);
    return out;
  }
};

TEST_F(ProductSearchTest, EveryWordMustMatchInAnyOrderWithoutRegardToAccents) {
  create("Coca-Cola 33cl", "CC33", "6130000000015");
  create("Café moulu 250g", "CAF-250");
  create("Eclair au cafe", "ECL-1");
  create("Crème fraîche", "CR-1");
  create("100% pur jus", "JUS-1");

  struct Case {
    const char* term;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"coca 33", {"Coca-Cola 33cl"}},
      {"33 COCA", {"Coca-Cola 33cl"}},
      {"café", {"Café moulu 250g", "Eclair au cafe"}},
      {"CAFE", {"Café moulu 250g", "Eclair au cafe"}},
      {"creme fraiche", {"Crème fraîche"}},
      {"  fraîche   crème ", {"Crème fraîche"}},
      {"000000001", {"Coca-Cola 33cl"}},  // by barcode
      {"caf-2", {"Café moulu 250g"}},     // by SKU
      {"coca 34", {}},
      {"100%", {"100% pur jus"}},  // the % is dropped, not a wildcard
      {"e_l", {}},                 // nor is _
      {"au", {"Eclair au cafe"}},  // shorter than the index's trigrams
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    EXPECT_EQ(names(c.term), c.expected);
  }
}

TEST_F(ProductSearchTest, NameOrderLimitCategoryAndArchived) {
  auto drinks = products.createCategory(owner, "Boissons");
  for (const char* name : {"Eau 1,5l", "Eau 0,5l", "Bière sans alcool", "eau gazeuse"}) {
    ProductInput in = input(name);
    if (std::string(name) != "eau gazeuse") in.categoryId = drinks.id;
    products.create(owner, in);
  }
  auto old = create("Eau ancienne");
  products.setActive(owner, old.id, false);

  // Byte order: capitals before small letters.
  EXPECT_EQ(names(""),
            (std::vector<std::string>{"Bière sans alcool", "Eau 0,5l", "Eau 1,5l", "eau gazeuse"}));
  EXPECT_EQ(names("eau", {.limit = 2}), (std::vector<std::string>{"Eau 0,5l", "Eau 1,5l"}));
  EXPECT_EQ(names("eau", {.categoryId = drinks.id}),
            (std::vector<std::string>{"Eau 0,5l", "Eau 1,5l"}));
  EXPECT_EQ(names("eau", {.includeArchived = true}),
            (std::vector<std::string>{"Eau 0,5l", "Eau 1,5l", "Eau ancienne", "eau gazeuse"}));
  EXPECT_THROW(products.search(owner, "eau", {.limit = 0}), std::invalid_argument);
  EXPECT_THROW(products.search(owner, "eau", {.limit = kMaxListLimit + 1}), std::invalid_argument);
}

// The trigram index is asked for the beginning of the longest pieces only; every piece, whole,
// still decides. A NUL parts words instead of ending the term.
TEST_F(ProductSearchTest, LongPiecesMatchWholeAndANulNeverCutsTheTerm) {
  products.create(owner, input("Chocolatine pistache-framboise", "SKU-1"));
  products.create(owner, input("Chocolatine nature", "SKU-2"));
  using Names = std::vector<std::string>;
  EXPECT_EQ(names("pistache-framboise chocolatine"), Names{"Chocolatine pistache-framboise"});
  EXPECT_TRUE(names("pistache-framboisx").empty());  // the same first 16 characters
  EXPECT_TRUE(names("chocolatine nat pistache-framboise").empty());
  EXPECT_EQ(names("chocolatine"), (Names{"Chocolatine nature", "Chocolatine pistache-framboise"}));
  EXPECT_TRUE(names(std::string("chocolatine\0zz", 14)).empty());
  EXPECT_EQ(names(std::string("nature\0chocolatine", 18)), Names{"Chocolatine nature"});
  // A word typed twice is tested once.
  EXPECT_EQ(searchPieces("coca Coca  cola c%oca"), (Names{"coca", "cola"}));
}

TEST_F(ProductSearchTest, TheIndexAnswersWhatAScanOfTheSearchTextsWould) {
  std::mt19937 random(7);
  const std::vector<std::string> words = {"lait", "laitue", "eau",  "jus",  "thé",   "the",
                                          "café", "ca",     "pâté", "pate", "olive", "huile"};
  auto pick = [&] { return words[random() % words.size()]; };
  for (int i = 0; i < 300; ++i) {
    std::string name = pick() + " " + pick() + " " + std::to_string(random() % 50);
    products.create(owner, input(name, "SKU-" + std::to_string(i)));
  }
  // After a rename and an archive the index must follow the rows.
  auto renamed = products.search(owner, "lait", {.limit = 1}).at(0).product;
  ProductPatch patch;
  patch.name = "Olive noire";
  products.update(owner, renamed.id, patch);

  for (int i = 0; i < 200; ++i) {
    std::string term = pick();
    if (random() % 2) term += " " + pick();
    if (random() % 3 == 0) term += " " + std::to_string(random() % 50);
    SCOPED_TRACE(term);
    std::set<std::string> expected;
    Sql scan("SELECT id FROM products WHERE organization_id = 'org-1' AND active = 1");
    for (const auto& piece : searchPieces(term)) {
      scan.append(Sql(" AND search_text LIKE ?", {"%" + piece + "%"}));
    }
    for (std::string& id : db.scalars<std::string>(scan.stmt(Method::All))) {
      expected.insert(std::move(id));
    }
    std::set<std::string> found;
    for (const auto& p : products.search(owner, term, {.limit = kMaxListLimit})) {
      found.insert(p.product.id);
    }
    EXPECT_EQ(found, expected);
  }
}

// The index refers to the products by row id; copying the database (a backup export works as
// a compaction does) must keep those ids, or searches would miss products.
TEST_F(ProductSearchTest, TheIndexStillMatchesAfterRowsGoAndTheFileIsCompacted) {
  for (const char* name : {"Lait entier", "Lait demi-écrémé", "Laitue", "Eau"}) create(name);
  db.execute({"DELETE FROM products WHERE name = 'Lait entier'", {}, Method::Run});
  db.execute({"VACUUM", {}, Method::Run});
  EXPECT_EQ(names("lait"), (std::vector<std::string>{"Lait demi-écrémé", "Laitue"}));
  EXPECT_EQ(count("SELECT count(*) FROM products_search WHERE search_text LIKE '%lait%'"), 2);
  create("Lait de coco");
  EXPECT_EQ(names("lait"),
            (std::vector<std::string>{"Lait de coco", "Lait demi-écrémé", "Laitue"}));
}

// The in-memory index and the query must give the same rows in the same order for every term
// the till sends: two letters, words that match nothing or everything, filters, and after
// renames, archives, new products and category moves that the index learns of only through
// the database's row changes.
TEST_F(ProductSearchTest, TheMemoryIndexAnswersExactlyWhatTheQueryDoes) {
  std::mt19937 random(11);
  const std::vector<std::string> words = {"Lait", "laitue", "Eau",  "jus", "Thé",   "the",
                                          "café", "ca",     "pâté", "ZZ",  "olive", "huile"};
  auto pick = [&] { return words[random() % words.size()]; };
  auto drinks = products.createCategory(owner, "Boissons");
  std::vector<rows::Product> made;
  for (int i = 0; i < 400; ++i) {
    ProductInput in = input(pick() + " " + pick() + " " + std::to_string(random() % 30),
                            "SKU-" + std::to_string(i));
    if (i % 3 == 0) in.categoryId = drinks.id;
    made.push_back(products.create(owner, in));
    if (i % 17 == 0) products.setActive(owner, made.back().id, false);
  }
  products.textIndex().buildNow();
  ASSERT_TRUE(products.textIndex().ready());

  const std::vector<std::string> terms = {
      "",        "la", "ca",    "zz", "qx",          "the 1",          "e",   "é",
      "lait ca", "au", "sku-1", "2",  "huile olive", "nothing at all", "a b", "LAIT"};
  const std::vector<SearchOptions> options = {
      {}, {.limit = 3}, {.includeArchived = true}, {.categoryId = drinks.id, .limit = 7}};
  auto compare = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const auto& term : terms) {
      for (const auto& o : options) {
        SCOPED_TRACE(term);
        std::vector<std::string> expected;
        for (const auto& p : productsWithStock(db.execute(productSearchStmt(owner, term, o)))) {
          expected.push_back(p.product.id);
        }
        std::vector<std::string> found;
        for (const auto& p : products.search(owner, term, o)) found.push_back(p.product.id);
        EXPECT_EQ(found, expected);
      }
    }
  };
  compare("as built");

  ProductPatch rename;
  rename.name = "Aaa lait renamed";
  products.update(owner, made[5].id, rename);
  products.setActive(owner, made[17].id, true);
  products.setActive(owner, made[1].id, false);
  ProductPatch move;
  move.categoryId = drinks.id;
  products.update(owner, made[4].id, move);
  products.create(owner, input("AAA la première", "NEW-1"));
  products.create(owner, input("zz last", "NEW-2"));
  // A write that changes nothing in the end still reaches the index, which re-reads it.
  EXPECT_THROW(products.create(owner, input("dup", "NEW-1")), DomainError);
  compare("after changes");

  products.textIndex().buildNow();
  compare("rebuilt");
}

// A keystroke's search overtakes the one before it: the earlier scan stops at its next
// stretch and answers nothing, while searches of other devices go on.
TEST_F(ProductSearchTest, ASupersededScanOfTheIndexStopsAndAnswersNothing) {
  for (const char* name : {"Lait entier", "Laitue", "Eau"}) create(name);
  products.textIndex().buildNow();
  TextIndexFilter filter{.organizationId = owner.organizationId, .categoryId = std::nullopt};
  SearchTurns turns;
  const SearchTurns::Turn first = turns.take("device-1");
  const SearchTurns::Turn elsewhere = turns.take("device-2");
  EXPECT_FALSE(first.superseded());
  const SearchTurns::Turn second = turns.take("device-1");
  EXPECT_TRUE(first.superseded());
  EXPECT_FALSE(second.superseded());
  EXPECT_FALSE(elsewhere.superseded());

  filter.superseded = [&first] { return first.superseded(); };
  EXPECT_EQ(products.textIndex().search({"lait"}, filter, 10), std::vector<std::int64_t>{});
  filter.superseded = [&second] { return second.superseded(); };
  EXPECT_EQ(products.textIndex().search({"lait"}, filter, 10)->size(), 2u);
}

// Holds the first cancellable read at the engine's door until its reader gives up on it, so
// that a second search surely starts while the first one runs.
struct HeldFirstRead : StatementDriver, CancellableReads {
  StatementDriver& inner;
  std::mutex mutex;
  bool first = true;
  std::promise<void> entered;
  explicit HeldFirstRead(StatementDriver& d) : inner(d) {}
  Rows execute(const Stmt& s) override { return inner.execute(s); }
  Rows readForWrite(const Stmt& s) override { return inner.readForWrite(s); }
  std::vector<Rows> executeBatch(const std::vector<Stmt>& stmts) override {
    return inner.executeBatch(stmts);
  }
  std::shared_ptr<void> watchTable(std::string table, RowsChanged onChange) override {
    return inner.watchTable(std::move(table), std::move(onChange));
  }
  Rows executeCancellable(const Stmt& s, const Cancelled& cancelled) override {
    bool hold;
    {
      std::lock_guard lock(mutex);
      hold = std::exchange(first, false);
    }
    if (hold) {
      entered.set_value();
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!cancelled() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return quorvel::executeCancellable(inner, s, cancelled);
  }
};

// Two searches of the same till at once, before the index is built: the older one stops and
// answers nothing, the newer one and another till's search answer in full.
TEST_F(ProductSearchTest, TheOlderOfTwoSearchesOfOneTillStops) {
  for (const char* name : {"Lait entier", "Laitue", "Eau"}) create(name);
  HeldFirstRead held{seeded.db.driver()};
  Database heldDb{held};
  ProductService searching{heldDb, clock};
  auto older = std::async(std::launch::async, [&] { return searching.search(owner, "lait"); });
  held.entered.get_future().wait();

  Session otherTill = owner;
  otherTill.deviceId = "device-2";
  EXPECT_EQ(searching.search(otherTill, "lait").size(), 2u);
  EXPECT_EQ(older.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  EXPECT_EQ(searching.search(owner, "laitue").size(), 1u);
  ASSERT_EQ(older.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(older.get().size(), 0u);
}

// A VACUUM renumbers the products; the index stops answering until it is built again, and the
// query answers meanwhile.
TEST_F(ProductSearchTest, TheMemoryIndexStepsAsideWhenRowIdsAreRenumbered) {
  for (const char* name : {"Lait entier", "Lait demi-écrémé", "Laitue", "Eau"}) create(name);
  products.textIndex().buildNow();
  db.execute({"DELETE FROM products WHERE name = 'Lait entier'", {}, Method::Run});
  db.execute({"VACUUM", {}, Method::Run});
  EXPECT_EQ(names("lait"), (std::vector<std::string>{"Lait demi-écrémé", "Laitue"}));
  products.textIndex().buildNow();
  EXPECT_EQ(names("la"), (std::vector<std::string>{"Lait demi-écrémé", "Laitue"}));
}

}  // namespace
}  // namespace quorvel
