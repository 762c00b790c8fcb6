// Product search: words in any order, accents either way, archived products and categories,
// the name order and the limit; and the trigram index never changing what a plain scan of
// the search texts would answer.
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "services/catalog/product_queries.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"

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
    for (const Row& row : db.execute(scan.stmt(Method::All))) {
      expected.insert(valueAt<std::string>(row, 0));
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

}  // namespace
}  // namespace quorvel
