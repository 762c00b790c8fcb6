// The product import on a real encrypted database: CSV and workbook previews with every row
// message, duplicates against the catalogue and the file, and the commit that creates
// categories and products with their opening stock, row by row.
#include "services/catalog/product_import_service.hpp"

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"
#include "sheets/xlsx_writer.hpp"

namespace quorvel {
namespace {

using testing::CatalogFixture;
using testing::domainError;

class ProductImportTest : public ::testing::Test, protected CatalogFixture {
 protected:
  // The fixture is a base class, so db and products are already built when this member takes
  // references to them.
  ProductImportService import{db, products};

  ImportPreview csv(const std::string& text) { return import.preview(owner, text, "DZD"); }

  // Keeps only the valid rows: invalid ones and duplicates vanish without a failure, so a caller
  // that relies on the number of rows has to check it. rows[i] ends up on line i + 2.
  std::vector<ImportRow> lines(const std::string& header, const std::vector<std::string>& rows) {
    std::string text = header;
    for (const auto& r : rows) text += "\n" + r;
    return csv(text).valid;
  }
};

TEST_F(ProductImportTest, ReadsASemicolonFileAndImportsItsProducts) {
  // With semicolons as separator, the comma in "1,5L" stays part of the name and the one in
  // "40,00" is a decimal comma.
  const ImportPreview preview = csv("Nom;Prix vente;TVA;Stock\nEau 1,5L;40,00;19;12");
  ASSERT_EQ(preview.valid.size(), 1u);
  EXPECT_TRUE(preview.invalid.empty());
  EXPECT_TRUE(preview.duplicates.empty());
  EXPECT_TRUE(preview.missingColumns.empty());
  ImportRow expected;
  expected.line = 2;
  expected.name = "Eau 1,5L";
  // 40,00 is 4000 hundredths; below, 19 % is 1900 and a stock of 12 is 12000 thousandths.
  expected.sellingPrice = 4000;
  expected.vatRateBp = 1900;
  expected.stock = 12000;
  EXPECT_EQ(preview.valid[0], expected);

  // The same file with commas, the fields holding a comma quoted, reads the same.
  EXPECT_EQ(csv("Nom,Prix vente,TVA,Stock\r\n\"Eau 1,5L\",\"40,00\",19,12\r\n").valid,
            preview.valid);

  const ImportCommitResult result = import.commit(owner, preview.valid);
  EXPECT_EQ(result.imported, 1);
  EXPECT_TRUE(result.failed.empty());
  auto found = products.search(owner, "eau");
  // An ASSERT, since found[0] is read next and an EXPECT would carry on into an empty vector.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].product.sellingPrice, 4000);
  EXPECT_EQ(found[0].product.vatRateBp, 1900);
  EXPECT_EQ(found[0].product.sku, "EAU-01-00001");  // generated as create does
  EXPECT_EQ(found[0].stock, 12000);
  // The opening stock has to show twice: as the level of 12000 above and as exactly one movement
  // that explains it.
  auto movements = products.movements(owner, found[0].product.id);
  ASSERT_EQ(movements.size(), 1u);
  EXPECT_EQ(enumName(movements[0].type), "INITIAL_STOCK");
}

TEST_F(ProductImportTest, ChecksEveryCellOfARowInOrder) {
  // Eight columns, so each row below needs seven semicolons to keep its cells under the right
  // header.
  const std::string header = "Nom;Prix vente;Prix d'achat;TVA;Stock;Stock min;Unité;Code barre";
  struct Case {
    std::string row;
    std::vector<std::string> errors;  // empty: the row is valid
    // Called for valid rows only. A case with no errors must supply it, because calling an empty
    // std::function throws.
    std::function<void(const ImportRow&)> check = {};
  };
  const Case cases[] = {
      {"Lait;150 DA;;0,19;;;;",
       {},
       [](const ImportRow& r) {
         EXPECT_EQ(r.sellingPrice, 15000);
         // 0,19 is read as a fraction, so it gives the same 1900 as "19%" in the next case.
         EXPECT_EQ(r.vatRateBp, 1900);
       }},
      {"Lait;150,00 دج;;19%;;;;",
       {},
       [](const ImportRow& r) {
         EXPECT_EQ(r.sellingPrice, 15000);
         EXPECT_EQ(r.vatRateBp, 1900);
       }},
      {"Lait;150dzd.;80 د.ج;17,5 %;1,5;2;Kg;",
       {},
       [](const ImportRow& r) {
         EXPECT_EQ(r.sellingPrice, 15000);
         EXPECT_EQ(r.purchasePrice, 8000);
         EXPECT_EQ(r.vatRateBp, 1750);
         EXPECT_EQ(r.stock, 1500);
         EXPECT_EQ(r.minimumStock, 2000);
         EXPECT_EQ(r.unit, "KG");
       }},
      {"Jus;1 500,5;;;;;litre;12345678901",
       {},
       [](const ImportRow& r) {
         // The space groups thousands and the single decimal counts as tenths: 1 500,5 is 1500.50,
         // stored as 150050.
         EXPECT_EQ(r.sellingPrice, 150050);
         EXPECT_EQ(r.unit, "L");
         EXPECT_EQ(r.barcode, "12345678901");  // 11 digits: a code, not a GTIN
       }},
      {"'=SUM(A1:A9);10;;;;;pièce;",
       {},
       [](const ImportRow& r) {
         EXPECT_EQ(r.name, "=SUM(A1:A9)");  // our export's formula guard removed
         EXPECT_EQ(r.unit, "PCS");
       }},
      {"Lait;150;;120;;;;", {"vat: > 100 %"}},
      {";;;;;;pcs;", {"name: required", "sellingPrice: required"}},
      {"Lait;abc;12,345;x;-1;1e999;boite;6130234000109",
       {"sellingPrice: invalid \"abc\"", "purchasePrice: invalid \"12,345\"", "vat: invalid \"x\"",
        "stock: invalid \"-1\"", "minimumStock: invalid \"1e999\"", "unit: unknown \"boite\"",
        "barcode: invalid check digit \"6130234000109\""}},
      {"Lait;-5;;;;;;", {"sellingPrice: invalid \"-5\""}},
      {"Lait;5;;;99999999999999999;;;", {"stock: invalid \"99999999999999999\""}},
      // A cell of megabytes is no product name.
      {std::string(2'000'000, 'x') + ";5;;;;;;", {"name: longer than 500 characters"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const ImportPreview p = csv(header + "\n" + c.row);
    if (c.errors.empty()) {
      // A failed ASSERT leaves the whole test, so the cases after it are not run.
      ASSERT_EQ(p.valid.size(), 1u);
      c.check(p.valid[0]);
    } else {
      ASSERT_EQ(p.invalid.size(), 1u);
      EXPECT_EQ(p.invalid[0].line, 2);
      // The full list is compared in order, so a bad cell must not end the checks: the row
      // starting "Lait;abc" has to yield all seven messages.
      EXPECT_EQ(p.invalid[0].errors, c.errors);
    }
  }
}

TEST_F(ProductImportTest, FindsDuplicatesInTheCatalogueAndEarlierRows) {
  create("Eau", "EAU-1");
  auto archived = create("Ancien", "OLD", "6130000000015");
  // Archiving must not free the codes: the rows below run into both this product's SKU and its
  // barcode.
  products.setActive(owner, archived.id, false);
  const ImportPreview p =
      csv("SKU;Nom;Prix;EAN\n"
          "eau-1;Eau bis;10;\n"          // the catalogue's SKU in other letters
          "NEW;Neuf;10;6130000000015\n"  // an archived product keeps its barcode
          "ABC;Un;10;\n"
          "abc;Deux;10;\n"            // an earlier row's SKU
          "X1;Faux;;5449000000996\n"  // invalid: its barcode claims nothing
          "X2;Vrai;10;5449000000996\n"
          "OLD;Tout;10;5449000000996\n");
  EXPECT_EQ(p.valid.size(), 2u);
  ASSERT_EQ(p.invalid.size(), 1u);
  EXPECT_EQ(p.invalid[0].line, 6);
  const std::vector<ImportIssue> expected = {
      {2, "Eau bis", {"sku eau-1"}},
      {3, "Neuf", {"barcode 6130000000015"}},
      {5, "Deux", {"sku abc"}},
      {8, "Tout", {"sku OLD", "barcode 5449000000996"}},
  };
  EXPECT_EQ(p.duplicates, expected);
}

TEST_F(ProductImportTest, RecognisesHeadersInThreeLanguagesOrReportsTheMissingOnes) {
  auto p = csv("الاسم;سعر البيع;الفئة;الحد الأدنى\nحليب;120;ألبان;4");
  ASSERT_EQ(p.valid.size(), 1u);
  EXPECT_EQ(p.valid[0].category, "ألبان");
  EXPECT_EQ(p.valid[0].minimumStock, 4000);

  // Prix d'achat (DA) is no alias; the leftmost of two name columns wins.
  p = csv("Désignation;Produit;Prix d'achat (DA);PRIX_VENTE\nA;B;5;10");
  ASSERT_EQ(p.valid.size(), 1u);
  EXPECT_EQ(p.valid[0].name, "A");
  EXPECT_EQ(p.valid[0].purchasePrice, 0);
  EXPECT_EQ(p.valid[0].sellingPrice, 1000);

  p = csv("Produit;Qté\nEau;4");
  // Without a required column no row is judged at all, so the Eau row appears in none of the three
  // lists.
  EXPECT_EQ(p.missingColumns, (std::vector<std::string>{"sellingPrice"}));
  EXPECT_TRUE(p.valid.empty() && p.invalid.empty() && p.duplicates.empty());
  EXPECT_EQ(csv("").missingColumns, (std::vector<std::string>{"name", "sellingPrice"}));
}

TEST_F(ProductImportTest, ReadsAWorkbookFromItsHeaderRow) {
  SheetToWrite empty{.name = "Notes"};
  SheetToWrite sheet{.name = "Produits"};
  sheet.title = {"Catalogue 2024"};  // a title row and an empty row before the header
  sheet.columns = {{"Nom"}, {"Prix vente"}, {"Stock"}};
  // 12.300000000000001 carries binary floating-point noise and must still come out as 12300, not
  // be refused for having too many decimals.
  sheet.rows = {{std::string("Eau"), 40.0, 12.300000000000001},
                {},
                {std::string("Pain"), std::string("10,50"), std::monostate{}}};
  const ImportPreview p = import.previewXlsx(owner, writeXlsx({empty, sheet}), "DZD");
  ASSERT_EQ(p.valid.size(), 2u);
  EXPECT_TRUE(p.invalid.empty());  // the blank row between them is left out
  // Lines count from the header, not from the top of the sheet: the title and the empty row above
  // it are not included.
  EXPECT_EQ(p.valid[0].line, 2);
  EXPECT_EQ(p.valid[0].stock, 12300);
  EXPECT_EQ(p.valid[0].sellingPrice, 4000);
  EXPECT_EQ(p.valid[1].name, "Pain");
  // A text cell in a workbook follows the same decimal comma rule as CSV: "10,50" becomes 1050.
  EXPECT_EQ(p.valid[1].sellingPrice, 1050);

  // No row of two cells: both required columns are missing.
  SheetToWrite lonely{.name = "A", .columns = {{"Nom"}}, .rows = {{std::string("Eau")}}};
  EXPECT_EQ(import.previewXlsx(owner, writeXlsx({lonely}), "DZD").missingColumns,
            (std::vector<std::string>{"name", "sellingPrice"}));
}

TEST_F(ProductImportTest, RefusesWhatItCannotReadAndWritesNothing) {
  const auto before = writes();
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // The cashier's bytes are no workbook either, yet the permission message wins, so the permission
  // is checked before the bytes are read. In the commit case, lines previews as the owner, which
  // leaves the commit as the only call that can refuse.
  const Case cases[] = {
      {[&] { import.previewXlsx(owner, "Nom;Prix\nEau;40", "DZD"); }, "Not an Excel .xlsx file"},
      {[&] { import.preview(owner, "Nom;Prix\n\"Eau;40\n", "DZD"); },
       "The CSV file has a quote opened on line 2 that is never closed"},
      {[&] { import.preview(cashier, "Nom;Prix\nEau;40", "DZD"); },
       "Missing permission: product.manage"},
      {[&] { import.previewXlsx(cashier, "not even a zip", "DZD"); },
       "Missing permission: product.manage"},
      {[&] { import.commit(cashier, lines("Nom;Prix", {"Eau;40"})); },
       "Missing permission: product.manage"},
  };
  for (const auto& c : cases) EXPECT_EQ(domainError(c.call).message(), c.message);
  EXPECT_EQ(writes(), before);
}

TEST_F(ProductImportTest, CommitsEachRowOnItsOwnWithCategoriesAndProgress) {
  products.createCategory(owner, "Boissons");
  std::vector<std::string> rows;
  for (int i = 1; i <= 450; ++i) {
    // Odd numbers get "boissons", 225 of the 450. The three rows replaced below are all even, so
    // that count holds.
    rows.push_back("P" + std::to_string(i) + ";Produit " + std::to_string(i) + ";10;" +
                   (i % 2 ? "boissons" : "Épicerie"));
  }
  rows[149] = "P120;Repeats the batch's row 120;10;";  // same batch as row 120
  rows[299] = "p100;Repeats row 100 in case;10;";      // letter case ignored
  rows[349] = "P-CAT;Its category stays;10;Hygiène";   // fails below, after its category
  std::vector<ImportRow> valid;
  {
    // The preview of all rows but the repeats; the repeats come in as if edited after it.
    valid = lines("SKU;Nom;Prix;Catégorie", rows);
    ASSERT_EQ(valid.size(), 448u);  // the preview caught rows 150 and 300 already
    // A copy of P1 placed last, at position 449. With 200 rows per batch it falls in the third
    // batch, when P1 has long been written.
    ImportRow repeat = valid[0];
    repeat.line = 999;
    repeat.name = "Repeats row 1";
    valid.push_back(repeat);
  }
  // Created after the preview, so only the commit can discover that P-CAT is taken.
  create("Taken meanwhile", "P-CAT");

  std::vector<std::pair<std::int64_t, std::int64_t>> heard;
  const ImportCommitResult result = import.commit(
      owner, valid,
      [&](std::int64_t done, std::int64_t total) { heard.emplace_back(done, total); });
  // 449 rows less the two that fail.
  EXPECT_EQ(result.imported, 447);
  const std::vector<ImportIssue> failed = {
      {351, "Its category stays", {"SKU already in use"}},
      {999, "Repeats row 1", {"SKU already in use"}},
  };
  EXPECT_EQ(result.failed, failed);
  // Failed rows are reported to progress as well: 449 calls, not 447, with done rising by one each
  // time.
  ASSERT_EQ(heard.size(), 449u);
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i], std::make_pair(static_cast<std::int64_t>(i + 1), std::int64_t{449}));
  }
  // "boissons" is the existing category; Épicerie and Hygiène were made once each.
  std::vector<std::string> names;
  for (const auto& c : products.listCategories(owner)) names.push_back(c.name);
  // Hygiène is there although its only product failed: a category made for a row outlives that
  // row's failure. Épicerie comes last because the UTF-8 bytes of É sort after the ASCII letters.
  EXPECT_EQ(names, (std::vector<std::string>{"Boissons", "Hygiène", "Épicerie"}));
  EXPECT_EQ(count("SELECT count(*) FROM products WHERE category_id = "
                  "(SELECT id FROM categories WHERE name = 'Boissons')"),
            225);
  // 447 imported products plus the one created by hand before the commit; failed rows leave no
  // audit entry.
  EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE action = 'PRODUCT_CREATED'"), 448);
}

TEST_F(ProductImportTest, ARowTheDatabaseRefusesInABatchFailsAlone) {
  // Refused by the database itself, as a change synchronised meanwhile would be.
  db.execute(
      Stmt{"CREATE TRIGGER refuse_one BEFORE INSERT ON products WHEN NEW.name = 'Refused' "
           "BEGIN SELECT RAISE(ABORT, 'refused by the database'); END",
           {},
           Method::Run});
  // Three rows fit in one batch, so the refusal strikes between two rows that must both survive
  // it.
  const auto valid = lines("Nom;Prix;Stock", {"First;10;1", "Refused;10;1", "Last;10;1"});
  const ImportCommitResult result = import.commit(owner, valid);
  EXPECT_EQ(result.imported, 2);
  ASSERT_EQ(result.failed.size(), 1u);
  EXPECT_EQ(result.failed[0].line, 3);
  // Only part of the message is matched, as the database's own wording may surround the trigger's
  // text.
  EXPECT_NE(result.failed[0].errors[0].find("refused by the database"), std::string::npos);
  // One movement each for First and Last; the refused product leaves no opening stock behind.
  EXPECT_EQ(count("SELECT count(*) FROM stock_movements"), 2);
}

}  // namespace
}  // namespace quorvel
