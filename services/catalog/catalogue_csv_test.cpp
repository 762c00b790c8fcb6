// The catalogue CSV on a real database: its header, number forms, quoting, formula guard and
// order, and that the import reads it back into another business unchanged.
#include "services/catalog/catalogue_csv.hpp"

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "services/catalog/product_import_service.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"

namespace quorvel {
namespace {

using testing::CatalogFixture;

class CatalogueCsvTest : public ::testing::Test, protected CatalogFixture {};

// Covers the number forms, quoting, the formula guard, an archived product and the refusal of a
// session without the export permission.
TEST_F(CatalogueCsvTest, WritesOneLinePerProductForSpreadsheets) {
  const auto drinks = products.createCategory(owner, "Boissons; fraîches");
  ProductInput water = input("Eau \"Ifri\" 1,5L", "EAU-1", "6130000000015", 2550, 150050);
  water.categoryId = drinks.id;
  // Trailing zeros go from the rate and the quantities: 1750 becomes "17,5", 1500 becomes "1,5"
  // and 250 becomes "0,25".
  water.vatRateBp = 1750;
  water.initialStock = 1500;
  water.unit = "KG";
  water.minimumStock = 250;
  products.create(owner, water);
  auto archived = create("=cmd|' /C calc'!A0", "+SKU");
  products.setActive(owner, archived.id, false);
  create("bread", "@B");

  // The lines follow the raw names in byte order: "=" sorts before "E", and "E" before the
  // lower-case "b". The prices keep both decimals, as in "55,00".
  const std::string expected =
      "\xEF\xBB\xBFSKU;Barcode;Name;Category;PurchasePrice;SellingPrice;VAT;Stock;Unit;"
      "MinimumStock;Active\r\n"
      "'+SKU;;'=cmd|' /C calc'!A0;;55,00;80,00;19;0;PCS;0;0\r\n"
      "EAU-1;6130000000015;\"Eau \"\"Ifri\"\" 1,5L\";\"Boissons; fraîches\";25,50;1500,50;17,5;"
      "1,5;KG;0,25;1\r\n"
      "'@B;;bread;;55,00;80,00;19;0;PCS;0;1";
  EXPECT_EQ(exportProductsCsv(db, owner), expected);
  EXPECT_EQ(testing::domainError([&] { exportProductsCsv(db, cashier); }).message(),
            "Missing permission: data.export");
}

TEST_F(CatalogueCsvTest, ImportsBackIntoAnotherBusinessUnchanged) {
  const auto drinks = products.createCategory(owner, "Boissons");
  ProductInput water = input("Eau; \"gazeuse\"", "EAU-1", "6130000000015", 2550, 150050);
  water.categoryId = drinks.id;
  water.initialStock = 12000;
  products.create(owner, water);
  create("=SUM(A1:A9)", "@SKU");

  // A second fixture with its own database and owner, where this test creates no category or
  // product itself.
  CatalogFixture other;
  ProductImportService import(other.db, other.products);
  const ImportPreview preview = import.preview(other.owner, exportProductsCsv(db, owner), "DZD");
  // Stops here if a line was refused, printing how many were invalid, since the commit below needs
  // both products.
  ASSERT_EQ(preview.valid.size(), 2u) << preview.invalid.size();
  EXPECT_EQ(import.commit(other.owner, preview.valid).imported, 2);
  // Comparing whole exports also covers the category name and the stock of 12000, which the import
  // has to carry over.
  EXPECT_EQ(exportProductsCsv(other.db, other.owner), exportProductsCsv(db, owner));
}

}  // namespace
}  // namespace quorvel
