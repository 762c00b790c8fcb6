// The catalogue workbook reads back as written: headers in the asked language, amounts in
// currency units, the VAT as a fraction, quantities in units, archived products too.
#include "services/catalog/catalogue_workbook.hpp"

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"
#include "sheets/xlsx_reader.hpp"

namespace quorvel {
namespace {

using testing::CatalogFixture;

// The fixture is a protected base, so its db, owner, cashier, products and helpers are usable by
// name in the test bodies.
class CatalogueWorkbookTest : public ::testing::Test, protected CatalogFixture {};

TEST_F(CatalogueWorkbookTest, EveryProductReadsBackInItsColumns) {
  const auto drinks = products.createCategory(owner, "Boissons");
  ProductInput juice = input("Jus d’orange", "JUS1", "6130000000015", 9550, 15000);
  juice.categoryId = drinks.id;
  juice.unit = "L";
  // Quantities are in thousandths, so this reads back as 12.5 in the stock column.
  juice.initialStock = 12500;
  products.create(owner, juice);
  // Archived on purpose: the row must still be exported, with "0" in the last column.
  products.setActive(owner, create("Ancien", "OLD1").id, false);

  const auto sheets = readXlsx(productsWorkbook(db, owner, "en"));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].name, "Products");
  const auto& rows = sheets[0].rows;
  // One header row and two products; "Ancien" sorts before "Jus d’orange", which fixes their
  // places below.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "Name");
  EXPECT_EQ(rows[1], (std::vector<std::string>{"Ancien", "OLD1", "", "", "55", "80", "0.19", "0",
                                               "PCS", "0", "0"}));
  // 9550 and 15000 come back as 95.5 and 150, without trailing zeros.
  EXPECT_EQ(rows[2], (std::vector<std::string>{"Jus d’orange", "JUS1", "6130000000015", "Boissons",
                                               "95.5", "150", "0.19", "12.5", "L", "0", "1"}));
  EXPECT_EQ(readXlsx(productsWorkbook(db, owner, "ar"))[0].rows[0][0], "الاسم");
  // The cashier lacks the export permission, so the call throws before it builds a workbook.
  EXPECT_EQ(testing::domainError([&] { productsWorkbook(db, cashier, "fr"); }).code(), "FORBIDDEN");
}

}  // namespace
}  // namespace quorvel
