// The catalogue CSV in the spreadsheet program users have: LibreOffice reads it with ";" as
// separator and the accents intact (the byte order mark goes, it does not become part of the
// first header), never runs a text as a formula, and the workbook it saves imports back.
#include <gtest/gtest.h>

#include "services/catalog/catalogue_csv.hpp"
#include "services/catalog/product_import_service.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"
#include "sheets/testing/libreoffice.hpp"
#include "sheets/xlsx_reader.hpp"

namespace quorvel {
namespace {

using testing::CatalogFixture;

TEST(CatalogueInLibreOffice, OpensWithItsSeparatorAccentsAndNoFormulas) {
  CatalogFixture shop;
  const auto drinks = shop.products.createCategory(shop.owner, "Boissons fraîches");
  ProductInput water = CatalogFixture::input("Eau minérale; 1,5 L", "EAU-1", "6130000000015");
  water.categoryId = drinks.id;
  water.initialStock = 12000;
  shop.products.create(shop.owner, water);
  shop.products.create(shop.owner, CatalogFixture::input("=1+2", "+1+2"));
  shop.products.create(shop.owner, CatalogFixture::input("حليب", "LAIT"));

  testing::LibreOffice office;
  const auto csv = office.file("catalogue.csv", exportProductsCsv(shop.db, shop.owner));
  // Formulas evaluated on import, as a spreadsheet opening a CSV does.
  const auto out =
      office.convert({csv}, "xlsx", "CSV:59,34,UTF8,1,,0,false,false,false,false,false,0,true");
  const std::string workbook = testing::LibreOffice::read(out / "catalogue.xlsx");
  const auto rows = readXlsx(workbook).at(0).rows;
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].at(0), "SKU");  // no byte order mark in the first header
  EXPECT_EQ(rows[0].size(), 11u);
  EXPECT_EQ(rows[1].at(0), "'+1+2");  // texts, not 3
  EXPECT_EQ(rows[1].at(2), "'=1+2");
  EXPECT_EQ(rows[2].at(2), "Eau minérale; 1,5 L");
  EXPECT_EQ(rows[2].at(3), "Boissons fraîches");
  EXPECT_EQ(rows[3].at(2), "حليب");

  // The workbook LibreOffice saved imports into another business with the same products.
  CatalogFixture other;
  ProductImportService import(other.db, other.products);
  const ImportPreview preview = import.previewXlsx(other.owner, workbook, "DZD");
  ASSERT_EQ(preview.valid.size(), 3u);
  EXPECT_EQ(preview.valid[0].name, "=1+2");
  EXPECT_EQ(preview.valid[0].sku, "+1+2");
  EXPECT_EQ(preview.valid[1].category, "Boissons fraîches");
  EXPECT_EQ(preview.valid[1].stock, 12000);
  EXPECT_EQ(preview.valid[1].sellingPrice, 8000);
}

}  // namespace
}  // namespace quorvel
