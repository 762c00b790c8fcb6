// Our workbooks in the spreadsheet program users have: LibreOffice opens every workbook we
// write with the same cells, and a workbook it writes (shared strings, its styles, its zip
// layout) reads back with the cells it was made from.
#include <charconv>
#include <cmath>

#include <gtest/gtest.h>

#include "sheets/csv_reading.hpp"
#include "sheets/number_text.hpp"
#include "sheets/testing/libreoffice.hpp"
#include "sheets/testing/zip_contents.hpp"
#include "sheets/xlsx_reader.hpp"
#include "sheets/xlsx_writer.hpp"

namespace quorvel {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Accepts only a text that is a number from its first character to its last. "12.5%" loses its
// sign and is scaled by 0.01 to 0.125; an empty text gives nothing.
std::optional<double> numberOf(std::string text) {
  double scale = 1;
  if (!text.empty() && text.back() == '%') {  // LibreOffice shows percent cells as percents
    text.pop_back();
    scale = 0.01;
  }
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use and still reports success, so "12abc"
  // would pass as 12 without the comparison with the end.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value * scale;
}

// The rows as a CSV export shows them: blank rows dropped, trailing empty cells too.
Rows shown(Rows rows) {
  Rows out;
  for (auto& row : rows) {
    while (!row.empty() && row.back().empty()) row.pop_back();
    // A row left empty by the trimming goes too, so row counts compare only rows with something in
    // them.
    if (!row.empty()) out.push_back(std::move(row));
  }
  return out;
}

// Rows of six cells, in the order of the columns of the sales sheet below. The cycles have
// different lengths (texts 7, fractions 9, the empty cell 5), so the combinations keep changing.
// The last cell always holds a text, so shown() drops none of these rows.
std::vector<std::vector<CellValue>> mixedRows(int count) {
  // Each text has something a writer or an export can spoil: quotes and commas, right-to-left
  // letters, accents, spaces at the edges, a line break, markup that already looks escaped, and a
  // formula look-alike that must come back as "=1+2" and not as 3.
  const std::string texts[] = {"Eau, \"gazeuse\"", "حليب طازج",    "Café crème", "  espaces  ",
                               "ligne 1\nligne 2", "<b>&amp;</b>", "=1+2"};
  std::vector<std::vector<CellValue>> rows;
  for (int r = 0; r < count; ++r) {
    rows.push_back({texts[r % 7], 1500.5 + r, 0.125 * (r % 9), static_cast<double>(r * 7),
                    r % 5 ? CellValue(1.0 / (r + 1)) : CellValue(std::monostate{}),
                    std::string("SKU-") + std::to_string(r)});
  }
  return rows;
}

TEST(LibreOffice, OpensEveryWorkbookWeWriteWithTheSameCells) {
  // The colon and the slash cannot stand in a sheet name; the file name expected below has a space
  // in place of each.
  SheetToWrite sales{.name = "Ventes: 2024/01",
                     .title = {"Ventes du mois", "Magasin d'Alger"},
                     .columns = {{"Produit"},
                                 {"Total", std::nullopt, ColumnFormat::Money},
                                 {"Part", std::nullopt, ColumnFormat::Percent},
                                 {"Quantité", std::nullopt, ColumnFormat::Int},
                                 {"Moyenne", std::nullopt, ColumnFormat::Decimal},
                                 {"SKU"}},
                     .rows = mixedRows(200)};
  // No title here, so the header is the first row expected. The values cover a tiny number, one
  // with many digits and a negative one.
  SheetToWrite stock{
      .name = "Stock", .columns = {{"Valeur"}}, .rows = {{1e-7}, {123456789.125}, {-0.5}}};

  // Its destructor removes the folder holding the files, so it has to live until the last one is
  // read.
  testing::LibreOffice office;
  const auto ours = office.file("ours.xlsx", writeXlsx({sales, stock}));
  // Every sheet in its own file, the values as stored rather than as formatted.
  const auto out = office.convert(
      {ours}, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1");
  // The export makes one file per sheet, named after the workbook and the sheet. "Ventes: 2024"
  // has two spaces there: the one replacing the colon and its own.
  for (const auto& [sheet, file] :
       {std::pair{&sales, "ours-Ventes  2024 01.csv"}, std::pair{&stock, "ours-Stock.csv"}}) {
    SCOPED_TRACE(file);
    const Rows got = shown(parseCsv(testing::LibreOffice::read(out / file)));
    Rows expected;
    for (const auto& line : sheet->title) expected.push_back({line});
    std::vector<std::string> header;
    for (const auto& c : sheet->columns) header.push_back(c.header);
    expected.push_back(header);
    // This must stop the test on a mismatch, because the loops below index got by these sizes.
    ASSERT_EQ(got.size(), expected.size() + sheet->rows.size());
    for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(got[r], expected[r]);
    for (std::size_t r = 0; r < sheet->rows.size(); ++r) {
      const auto& row = sheet->rows[r];
      // Data rows come after the title lines and the header: for the sales sheet 2 + 1 rows, so
      // its row 0 is got[3].
      const auto& cells = got[expected.size() + r];
      for (std::size_t c = 0; c < row.size(); ++c) {
        // shown() cut the trailing empty cells, so a column past the end of the row counts as
        // empty.
        const std::string lo = c < cells.size() ? cells[c] : "";
        if (const auto* text = std::get_if<std::string>(&row[c])) {
          EXPECT_EQ(lo, *text) << "row " << r << " column " << c;
        } else if (const auto* number = std::get_if<double>(&row[c])) {
          auto read = numberOf(lo);
          ASSERT_TRUE(read) << lo;
          // The tolerance is relative, since scaling a percentage by 0.01 can change the last
          // bits. For a stored 0 it is 0, which asks for an exact match.
          EXPECT_NEAR(*read, *number, std::fabs(*number) * 1e-12) << "row " << r;
        } else {
          EXPECT_EQ(lo, "");
        }
      }
    }
  }
}

TEST(LibreOffice, WorkbooksItWritesReadBackWithTheSameCells) {
  Rows cells = {{"Nom", "Prix", "Qté", "Note", "Code"}};
  const std::string texts[] = {"Eau, \"gazeuse\"", "حليب", "Café crème", "a & b < c", "Thé"};
  // Written the way shortestNumberText would print them, because the final comparison is on text
  // and not on value.
  const std::string numbers[] = {"40.5", "-3", "0.001", "1000", "12.3"};
  for (int r = 0; r < 300; ++r) {
    // Two notes in three are empty, but the code after them never is, so the gaps lie inside the
    // rows where trimming cannot hide a lost cell.
    cells.push_back({texts[r % 5], numbers[r % 5], std::to_string(r), r % 3 ? "" : "x",
                     "C" + std::to_string(r % 17)});  // repeated texts: shared strings
  }
  std::string csv;
  for (const auto& row : cells) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      std::string field = row[c];
      // No field here has a line break, so commas and quotes are the only reasons to quote. Inner
      // quotes are doubled.
      if (field.find_first_of(",\"") != std::string::npos) {
        std::string quoted = "\"";
        for (char ch : field) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        field = quoted + "\"";
      }
      csv += (c ? "," : "") + field;
    }
    csv += "\n";
  }
  testing::LibreOffice office;
  const auto out = office.convert({office.file("theirs.csv", csv)}, "xlsx", "CSV:44,34,76,1");
  const std::string workbook = testing::LibreOffice::read(out / "theirs.xlsx");
  // Proves that the workbook does keep its texts in a shared strings part; otherwise the
  // comparison below could pass without reading any.
  bool shared = false;
  for (const auto& entry : testing::zipContents(workbook))
    shared |= entry.name == "xl/sharedStrings.xml";
  EXPECT_TRUE(shared);

  const auto sheets = readXlsx(workbook);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].name, "theirs");
  Rows got = sheets[0].rows;
  // Only trailing empty cells are forgiven. Unlike in shown(), empty rows stay, so an extra row
  // still fails the comparison.
  for (auto& row : got) {
    while (!row.empty() && row.back().empty()) row.pop_back();
  }
  for (auto& row : cells) {
    while (!row.empty() && row.back().empty()) row.pop_back();
  }
  EXPECT_EQ(got, cells);
}

}  // namespace
}  // namespace quorvel
