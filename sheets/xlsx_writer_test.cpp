/*
 * Unzips what writeXlsx produces and searches its XML parts for exact fragments, then reads the
 * same bytes back through readXlsx to see that the cell values survive. Several tests share
 * salesSheet, and their expected strings hold its row and column numbers, so a change to that
 * sheet moves them. Parts are picked by their position in the archive, which the first test pins.
 * sheetNames and columnLetters are checked directly against tables of cases.
 */
#include "sheets/xlsx_writer.hpp"

#include <gtest/gtest.h>

#include "sheets/testing/zip_contents.hpp"
#include "sheets/xlsx_reader.hpp"

namespace quorvel {
namespace {

using testing::zipContents;

// With two title lines the writer leaves row 3 blank, so the header lands in row 4 and the data in
// rows 5 and 6.
SheetToWrite salesSheet() {
  SheetToWrite sheet;
  sheet.name = "Ventes";
  sheet.title = {"Ventes du jour", "Magasin Alger"};
  // The columns reach each width rule: "Part" would give 4 + 4 = 8 and is raised to 10, the 60
  // letters would give 64 and are held at 50, and "Total" brings its own 25.
  sheet.columns = {{"Produit"},
                   {"Total", 25, ColumnFormat::Money},
                   {"Part", std::nullopt, ColumnFormat::Percent},
                   {std::string(60, 'x'), std::nullopt, ColumnFormat::Int},
                   {"Qté", std::nullopt, ColumnFormat::Decimal}};
  // The \x01 byte is not allowed in XML 1.0, so it has to vanish from the output. The second row
  // stops after three of the five columns and puts text in the percent column, which must then be
  // written as text.
  sheet.rows = {{std::string("Eau <1,5L> & \"gaz\"\x01"), 1500.5, 0.25, 12.0, 1.5},
                {std::string(""), std::monostate{}, std::string("n/a")}};
  return sheet;
}

TEST(WriteXlsx, PackagesThePartsInOrderEachDeflated) {
  SheetToWrite second;
  second.name = "Stock";
  // The second sheet has no title, columns or rows, and must still get its own part, content type
  // and relationship.
  const auto entries = zipContents(writeXlsx({salesSheet(), second}));
  std::vector<std::string> names;
  for (const auto& e : entries) {
    names.push_back(e.name);
    EXPECT_EQ(e.method, ZIP_CM_DEFLATE) << e.name;
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                      "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                                      "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}));
  const std::string& types = entries[0].data;
  EXPECT_NE(types.find("<Override PartName=\"/xl/worksheets/sheet2.xml\""), std::string::npos);
  EXPECT_NE(types.find("spreadsheetml.sheet.main+xml"), std::string::npos);
  EXPECT_NE(entries[2].data.find("<sheet name=\"Stock\" sheetId=\"2\" r:id=\"rId2\"/>"),
            std::string::npos);
  // Sheets take rId1, rId2 and so on in order and the styles part takes the next id, rId3 here.
  // The ids must agree with the r:id values in xl/workbook.xml, or a sheet name would lead to the
  // wrong part.
  const std::string& rels = entries[3].data;
  EXPECT_NE(rels.find("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/worksheet\" Target=\"worksheets/sheet2.xml\""),
            std::string::npos);
  EXPECT_NE(rels.find("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/styles\" Target=\"styles.xml\""),
            std::string::npos);
  const std::string& styles = entries[4].data;
  // The seven cell formats are the indexes 0 to 6 that cells name in their s attribute: the layout
  // test expects 1 for the header, 2 money, 3 int, 4 decimal, 5 percent and 6 for the first title
  // line. Reordering them in the styles part restyles the cells.
  for (const char* expected :
       {"numFmtId=\"164\" formatCode=\"#,##0.00\"", "numFmtId=\"165\" formatCode=\"#,##0.###\"",
        "numFmtId=\"166\" formatCode=\"0.0%\"", "<cellXfs count=\"7\">", "rgb=\"FFE8ECF1\"",
        "<bottom style=\"thin\"><color rgb=\"FF9AA5B1\"/>", "<b/><sz val=\"14\"/>"}) {
    EXPECT_NE(styles.find(expected), std::string::npos) << expected;
  }
  // The same sheets always give the same bytes.
  EXPECT_EQ(writeXlsx({salesSheet()}), writeXlsx({salesSheet()}));
}

TEST(WriteXlsx, LaysOutTitleHeaderRowsFrozenPaneWidthsAndFilter) {
  // Five fixed parts come before the worksheets, so index 5 is the first sheet.
  const std::string sheet = zipContents(writeXlsx({salesSheet()}))[5].data;
  const char* expected[] = {
      // Two title lines: the header is row 4 and everything above row 5 stays in view.
      "<pane ySplit=\"4\" topLeftCell=\"A5\" activePane=\"bottomLeft\" state=\"frozen\"/>",
      "<col min=\"1\" max=\"1\" width=\"11\" customWidth=\"1\"/>",  // "Produit" + 4
      "<col min=\"2\" max=\"2\" width=\"25\" customWidth=\"1\"/>",  // its own width
      "<col min=\"3\" max=\"3\" width=\"10\" customWidth=\"1\"/>",  // at least 10
      "<col min=\"4\" max=\"4\" width=\"50\" customWidth=\"1\"/>",  // at most 50
      "<row r=\"1\"><c r=\"A1\" s=\"6\" t=\"inlineStr\"><is><t xml:space=\"preserve\">Ventes du "
      "jour</t></is></c></row>",
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">Magasin Alger</t>",
      "<c r=\"A4\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">Produit</t></is></c>",
      // Text escaped, control characters dropped; numbers with their column's style.
      "<c r=\"A5\" t=\"inlineStr\"><is><t xml:space=\"preserve\">Eau &lt;1,5L&gt; &amp; "
      "&quot;gaz&quot;</t></is></c>",
      "<c r=\"B5\" s=\"2\"><v>1500.5</v></c><c r=\"C5\" s=\"5\"><v>0.25</v></c>"
      "<c r=\"D5\" s=\"3\"><v>12</v></c><c r=\"E5\" s=\"4\"><v>1.5</v></c>",
      // Empty text and nothing are left out.
      "<row r=\"6\"><c r=\"C6\" t=\"inlineStr\"><is><t xml:space=\"preserve\">n/a</t></is></c>"
      "</row>",
      "<autoFilter ref=\"A4:E6\"/>",
  };
  // Each fragment is sought on its own, so their order within the sheet is not checked here.
  for (const char* part : expected) EXPECT_NE(sheet.find(part), std::string::npos) << part;
}

// Without title lines the blank spacer row goes too, which puts the header in row 1 and the first
// scrolling row at A2.
TEST(WriteXlsx, WithoutTitleOrRowsHasHeaderFirstAndNoFilter) {
  SheetToWrite sheet;
  sheet.columns = {{"SKU"}};
  const std::string xml = zipContents(writeXlsx({sheet}))[5].data;
  EXPECT_NE(xml.find("<pane ySplit=\"1\" topLeftCell=\"A2\""), std::string::npos);
  EXPECT_NE(xml.find("<row r=\"1\"><c r=\"A1\" s=\"1\""), std::string::npos);
  EXPECT_EQ(xml.find("autoFilter"), std::string::npos);
  EXPECT_EQ(xml.find("rightToLeft"), std::string::npos);
}

TEST(WriteXlsx, ARightToLeftSheetSaysSoInItsView) {
  SheetToWrite sheet;
  sheet.name = "المنتجات";
  sheet.columns = {{"الاسم"}};
  sheet.rightToLeft = true;
  const std::string xml = zipContents(writeXlsx({sheet}))[5].data;
  // The fragment runs on into the pane element, so it also shows that the header stays frozen in a
  // right-to-left sheet.
  EXPECT_NE(xml.find("<sheetView rightToLeft=\"1\" workbookViewId=\"0\"><pane ySplit=\"1\""),
            std::string::npos);
}

TEST(WriteXlsx, ReadsBackTheSameCells) {
  const auto sheets = readXlsx(writeXlsx({salesSheet()}));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].name, "Ventes");
  using Row = std::vector<std::string>;
  // The reader gives stored values, not displayed ones: 0.25 stays "0.25" despite the percent
  // format, and 12.0 comes back as "12". The cells left out before "n/a" return as empty strings,
  // while nothing is added after a row's last cell.
  const std::vector<Row> expected = {
      {"Ventes du jour"},
      {"Magasin Alger"},
      {},
      {},
      {"Eau <1,5L> & \"gaz\"", "1500.5", "0.25", "12", "1.5"},
      {"", "", "n/a"},
  };
  auto rows = sheets[0].rows;
  // Only the copy is blanked; the header is then checked in sheets[0], which still holds it.
  rows[3] = {};  // the header, checked apart
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(sheets[0].rows[3][0], "Produit");
  EXPECT_EQ(sheets[0].rows[3][4], "Qté");
}

// A replaced name of 28 characters, a space and a two-digit position fills exactly the 31 allowed.
// Four forbidden characters become four spaces, trim to nothing and so count as an empty name.
// Letter case is ignored for accented letters as well, and é counts as one character although it
// takes two bytes in UTF-8.
TEST(SheetNames, CleansCutsAndSeparatesNames) {
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"Ventes: 2024/01"}, {"Ventes  2024 01"}},
      {{"Stock", "Stock"}, {"Stock", "Stock 2"}},
      {{"Stock", "STOCK", "stock"}, {"Stock", "STOCK 2", "stock 3"}},
      {{"", "[]*?", "  x  "}, {"Feuille1", "Feuille2", "x"}},
      {{std::string(40, 'a')}, {std::string(31, 'a')}},
      {{std::string(31, 'b'), std::string(31, 'b')},
       {std::string(31, 'b'), std::string(28, 'b') + " 2"}},
      {{"Stock 2", "Stock", "Stock"}, {"Stock 2", "Stock", "Stock 3"}},
      {{"Été", "ÉTÉ"}, {"Été", "ÉTÉ 2"}},
      {{std::string(30, 'e') + "éé"}, {std::string(30, 'e') + "é"}},  // cut by character
  };
  for (const auto& [given, expected] : cases) {
    std::vector<SheetToWrite> sheets;
    for (const auto& name : given) sheets.push_back({.name = name});
    EXPECT_EQ(sheetNames(sheets), expected) << given[0];
  }
}

// There is no zero digit, so one and two letters cover 26 + 676 = 702 columns, 0 to 701, and 702
// starts the three-letter names. XFD is 24 * 676 + 6 * 26 + 4 = 16384 counted from one, hence
// column 16383, the last one an XLSX sheet can have.
TEST(ColumnLetters, CountInBijectiveBase26) {
  const std::pair<std::size_t, const char*> cases[] = {{0, "A"},    {25, "Z"},    {26, "AA"},
                                                       {27, "AB"},  {51, "AZ"},   {52, "BA"},
                                                       {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
  for (const auto& [column, letters] : cases) EXPECT_EQ(columnLetters(column), letters);
}

}  // namespace
}  // namespace quorvel
