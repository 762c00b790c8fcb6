// The products screen's list: keyset pages walk the whole catalogue in name order, without a
// product missed or repeated where equal names meet a page's end, whether the first page of a
// search came from the text index or from the table.
#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"

namespace quorvel {
namespace {

using testing::CatalogFixture;
using testing::domainError;

class ProductListTest : public ::testing::Test, protected CatalogFixture {
 protected:
  // Every page of the list, limit rows each, as one list of SKUs, and how many pages it took.
  std::pair<std::vector<std::string>, int> walk(ProductListFilter filter, std::int64_t limit) {
    std::vector<std::string> skus;
    int pages = 0;
    ProductListRequest request{.filter = std::move(filter), .limit = limit};
    while (true) {
      ProductListPage page = products.list(owner, request);
      ++pages;
      for (const auto& row : page.rows) skus.push_back(row.product.sku);
      if (!page.next) break;
      request.after = page.next;
    }
    return {skus, pages};
  }

  void seed() {
    for (const char* sku : {"B1", "B2", "B3"}) create("Biscuit", sku);  // equal names
    create("Avocat", "A1");
    create("Café moulu", "C1");
    create("Cacao", "C2");
    create("Datte", "D1");
    products.setActive(owner, create("Biscuit sec", "B4").id, false);
  }
};

TEST_F(ProductListTest, PagesWalkTheCatalogueByNameFromTheTableAndFromTheIndex) {
  seed();
  const std::vector<std::string> all = {"A1", "B1", "B2", "B3", "C2", "C1", "D1"};
  const std::vector<std::string> biscuits = {"B1", "B2", "B3", "B4"};
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "index" : "table");
    if (indexed) products.textIndex().buildNow();
    for (std::int64_t limit : {1, 2, 3, 200}) {
      SCOPED_TRACE(limit);
      EXPECT_EQ(walk({}, limit).first, all);
      EXPECT_EQ(walk({.term = "biscuit", .includeArchived = true}, limit).first, biscuits);
      EXPECT_EQ(walk({.term = "cafe"}, limit).first, std::vector<std::string>{"C1"});
    }
    EXPECT_EQ(walk({}, 7).second, 1);  // a full last page says there is no next
    EXPECT_EQ(walk({}, 3).second, 3);
  }
  const auto page = products.list(owner, {});
  ASSERT_EQ(page.rows.size(), 7u);
  EXPECT_EQ(page.rows[0].product.name, "Avocat");
}

TEST_F(ProductListTest, CategoryFilterAndRefusedPages) {
  const auto cat = products.createCategory(owner, "Boissons");
  ProductInput in = input("Jus", "J1");
  in.categoryId = cat.id;
  products.create(owner, in);
  create("Pain", "P1");
  EXPECT_EQ(walk({.categoryId = cat.id}, 10).first, std::vector<std::string>{"J1"});
  EXPECT_EQ(domainError([&] { products.list(owner, {.limit = 1001}); }).message(),
            "Limit must be between 1 and 1000");
  EXPECT_EQ(domainError([&] { products.list(owner, {.after = "garbage"}); }).message(),
            "Invalid list position");
}

}  // namespace
}  // namespace quorvel
