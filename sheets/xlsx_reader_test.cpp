/*
 * Checks the reading of workbooks end to end: archives are built in memory and passed to readXlsx,
 * and the resulting rows or the error are compared. Helpers wrap row markup into a worksheet,
 * rewrite an archive's ending into the 64-bit form and stream a huge part without holding it in
 * memory. The cases cover cell kinds and gaps, sheet relationships, refused files, the limits, and
 * large sheets that must still pass.
 */
#include "sheets/xlsx_reader.hpp"

#include <zip.h>

#include <cstring>

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "sheets/testing/zip_contents.hpp"

namespace quorvel {
namespace {

using testing::workbookWithSheet;
using Rows = std::vector<std::vector<std::string>>;

std::string sheetXml(const std::string& data) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
         data + "</sheetData></worksheet>";
}

Rows rowsOf(const std::string& bytes) {
  auto sheets = readXlsx(bytes);
  return sheets.empty() ? Rows{} : sheets[0].rows;
}

TEST(ReadXlsx, ReadsEveryKindOfCell) {
  const std::string shared =
      "<sst><si><t>Eau 1,5L</t></si>"
      "<si><r><t>Rich </t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">text</t></r>"
      "<rPh><t>ignored</t></rPh></si>"
      "<si><t>Caf&#233; &amp; th&#xE9;</t></si></sst>";
  // Row 1 asks for shared strings 0 to 2 and for 9, which does not exist and must come out as an
  // empty text. H2 has a style but no value: it still counts as a cell, so row 2 ends in an empty
  // text.
  const std::string data =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>9</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>12.300000000000001</v></c><c r=\"B2\" t=\"n\"><v>40</v></c>"
      "<c r=\"C2\" t=\"b\"><v>1</v></c><c r=\"D2\" t=\"b\"><v>0</v></c>"
      "<c r=\"E2\" t=\"str\"><f>A1</f><v>a &lt; b</v></c><c r=\"F2\" t=\"e\"><v>#DIV/0!</v></c>"
      "<c r=\"G2\" t=\"inlineStr\"><is><t>in</t><r><t>line</t></r></is></c>"
      "<c r=\"H2\" s=\"3\"/></row>"
      // Gaps: row 3 missing, cells B and C missing; no references: the next free places.
      "<row r=\"4\"><c r=\"A4\"><v>1</v></c><c r=\"D4\"><v>4</v></c><c><v>5</v></c></row>"
      "<row><c><v>6</v></c><c><v>7</v></c></row>"
      // Rows without cells contribute nothing, not even a gap.
      "<row r=\"9\"/><row r=\"10\" ht=\"20\"></row>";
  // The cell without a reference after D4 lands in column E, and the row without a number follows
  // row 4 as the fifth.
  const Rows expected = {
      {"Eau 1,5L", "Rich text", "Café & thé", ""},
      {"12.3", "40", "1", "0", "a < b", "#DIV/0!", "inline", ""},
      {},
      {"1", "", "", "4", "5"},
      {"6", "7"},
  };
  EXPECT_EQ(rowsOf(workbookWithSheet(sheetXml(data), shared)), expected);
}

TEST(ReadXlsx, FollowsTheWorkbookSheetsAndTheirRelationships) {
  // Prefixed elements, absolute targets, a sheet without a part and names with entities.
  const std::string bytes = writeZip({
      {"xl/workbook.xml",
       "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
       "<x:sheets><x:sheet name=\"Ventes &amp; co\" sheetId=\"1\" r:id=\"rId7\"/>"
       "<x:sheet name=\"Vide\" sheetId=\"2\" r:id=\"rId8\"/>"
       "<x:sheet name=\"Stock\" sheetId=\"3\" r:id=\"rId9\"/></x:sheets></x:workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId9\" Target=\"/xl/worksheets/b.xml\"/>"
       "<Relationship Id=\"rId7\" Target=\"xl/worksheets/a.xml\"/>"
       "<Relationship Id=\"rId8\" Target=\"worksheets/none.xml\"/></Relationships>"},
      {"xl/worksheets/a.xml",
       "<x:worksheet xmlns:x=\"urn:x\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" "
       "t=\"inlineStr\"><x:is><x:t>A</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>"},
      {"xl/worksheets/b.xml", sheetXml("<row><c r=\"B1\"><v>2</v></c></row>")},
  });
  // The targets are written with "/xl/", with "xl/" and with no lead, and the relationships are
  // listed in another order than the sheets, so the result must follow the workbook. "Vide" points
  // at a part that is not in the archive and must stay as a sheet without rows.
  const auto sheets = readXlsx(bytes);
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].name, "Ventes & co");
  EXPECT_EQ(sheets[0].rows, (Rows{{"A"}}));
  EXPECT_EQ(sheets[1].name, "Vide");
  EXPECT_TRUE(sheets[1].rows.empty());
  EXPECT_EQ(sheets[2].rows, (Rows{{"", "2"}}));
}

// The archive with its end of central directory in the 64-bit form: a zip64 record and its
// locator before an end record whose counts and offsets all say "see the zip64 record".
std::string withZip64End(std::string zip) {
  // The end record is 22 bytes long when no comment follows it, so it starts that far from the
  // end.
  const std::size_t end = zip.size() - 22;  // no archive comment
  const auto u16 = [&](std::size_t at) {
    // Zip numbers are stored low byte first; the shift binds before the or, so the second byte
    // becomes the high one. The unsigned casts keep bytes from 0x80 up from turning negative.
    return static_cast<std::uint64_t>(static_cast<unsigned char>(zip[at]) |
                                      static_cast<unsigned char>(zip[at + 1]) << 8);
  };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  // Within the end record, the entry count is at 10, the size of the central directory at 12 and
  // its start at 16. The zip64 record repeats them in 8 bytes each.
  const std::uint64_t entries = u16(end + 10);
  const std::uint64_t size = u32(end + 12);
  const std::uint64_t offset = u32(end + 16);
  std::string tail;
  const auto put = [&](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) tail += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const std::uint64_t record = end;  // the zip64 record takes the end record's place
  // The 44 is the length of the record after its first 12 bytes: 2 + 2 + 4 + 4 + 8 + 8 + 8 + 8.
  put(0x06064b50, 4), put(44, 8), put(45, 2), put(45, 2), put(0, 4), put(0, 4);
  put(entries, 8), put(entries, 8), put(size, 8), put(offset, 8);
  put(0x07064b50, 4), put(0, 4), put(record, 8), put(1, 4);
  put(0x06054b50, 4), put(0, 2), put(0, 2), put(0xFFFF, 2), put(0xFFFF, 2);
  put(0xFFFFFFFF, 4), put(0xFFFFFFFF, 4), put(0, 2);
  // The entries and the directory keep their places, so the directory offset copied above stays
  // right.
  return zip.substr(0, end) + tail;
}

TEST(ReadXlsx, AcceptsTheZip64EndOfDirectory) {
  const std::string zip64 = withZip64End(
      workbookWithSheet(sheetXml("<row><c t=\"inlineStr\"><is><t>zip64</t></is></c></row>")));
  // Makes sure the helper did its part: 0x06064b50 written low byte first is "PK" followed by two
  // bytes of 6.
  ASSERT_NE(zip64.find("PK\x06\x06"), std::string::npos);
  EXPECT_EQ(rowsOf(zip64), (Rows{{"zip64"}}));
}

TEST(ReadXlsx, RefusesWhatIsNoWorkbook) {
  const std::string good = workbookWithSheet(sheetXml("<row><c><v>1</v></c></row>"));
  // Stored without compression, so that the word can be found in the archive's bytes. Changing one
  // letter leaves the XML well formed and the zip structure intact; only the checksum no longer
  // matches.
  std::string badCrc = testing::zipWithMethod(
      {{"xl/workbook.xml", "<workbook><sheets>UNIQUE</sheets></workbook>"}}, ZIP_CM_STORE);
  badCrc[badCrc.find("UNIQUE")] = 'V';
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Among the limits tried here, row 1048577 is one past 2^20, the huge row number does not fit
  // the integer it is parsed into, and XFE is column 16385, one past XFD.
  std::vector<Case> cases = {
      {"not a zip", "SKU;Name\nA;B\n"},
      {"empty", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"without its end", good.substr(0, good.size() - 10)},
      {"no workbook part", writeZip({{"xl/worksheets/sheet1.xml", sheetXml("")}})},
      {"damaged data (checksum)", badCrc},
      {"not XML", workbookWithSheet("<worksheet><sheetData><row>")},
      {"invalid UTF-8", workbookWithSheet(sheetXml("<row><c t=\"inlineStr\"><is><t>caf\xE9</t>"
                                                   "</is></c></row>"))},
      {"an entity in capitals",
       workbookWithSheet(sheetXml("<row><c t=\"str\"><v>&LT;</v></c></row>"))},
      // Entities are never declared, so none is ever expanded (the billion laughs).
      {"a document type", workbookWithSheet("<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol "
                                            "\"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>"
                                            "<worksheet><sheetData><row><c t=\"str\"><v>&lol2;"
                                            "</v></c></row></sheetData></worksheet>")},
      {"an external entity", workbookWithSheet("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e "
                                               "SYSTEM \"file:///etc/passwd\">]><x>&e;</x>")},
      {"a row past the last",
       workbookWithSheet(sheetXml("<row r=\"1048577\"><c><v>1</v></c></row>"))},
      {"a huge row number", workbookWithSheet(sheetXml("<row r=\"99999999999999999999999\"><c>"
                                                       "<v>1</v></c></row>"))},
      {"a column past XFD", workbookWithSheet(sheetXml("<row><c r=\"XFE1\"><v>1</v></c></row>"))},
  };
  // Writing a bzip2 entry needs a libzip built with it, so the case is added only where that
  // holds.
  if (zip_compression_method_supported(ZIP_CM_BZIP2, 1)) {
    cases.push_back({"bzip2 entries",
                     testing::zipWithMethod({{"xl/workbook.xml", "<workbook/>"}}, ZIP_CM_BZIP2)});
  }
  for (const auto& c : cases) {
    auto error = testing::domainError([&] { readXlsx(c.bytes); });
    EXPECT_EQ(error.code(), "VALIDATION") << c.what;
    EXPECT_EQ(error.message(), "Not an Excel .xlsx file") << c.what;
  }
}

// The uncompressed bytes of one large entry come from a callback, never a buffer: the
// archive of a 300 MiB part of zeros is a few hundred kilobytes.
zip_int64_t zeros(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  // The state is the count of bytes still to give. Opening does not reset it, so the source can be
  // read through once.
  auto* left = static_cast<zip_uint64_t*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    // Gives at most what is asked for. Once the count is down to 0 the result is 0 too, which
    // libzip takes as the end of the data.
    case ZIP_SOURCE_READ: {
      const zip_uint64_t n = std::min(length, *left);
      std::memset(data, '0', n);
      *left -= n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      // The initialised structure marks no field as valid, so libzip is not told the size in
      // advance.
      zip_stat_init(st);
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_FREE, -1);
    default:
      return -1;
  }
}

std::string zipBomb(zip_uint64_t bytes) {
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, nullptr);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
  // Closing the archive drops its hold on the target. The extra reference taken here keeps the
  // buffer alive to be read afterwards, and zip_source_free at the end gives it back.
  zip_source_keep(target);
  const std::string workbook = "<workbook/>";
  zip_file_add(archive, "xl/workbook.xml",
               zip_source_buffer(archive, workbook.data(), workbook.size(), 0), 0);
  // Must live until zip_close, since adding the file only registers the callback and the bytes are
  // pulled on closing. The same holds for the workbook string, which is passed without a copy.
  zip_uint64_t left = bytes;
  const zip_int64_t index =
      zip_file_add(archive, "xl/sharedStrings.xml", zip_source_function(archive, zeros, &left), 0);
  zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  zip_close(archive);
  zip_stat_t st;
  zip_source_stat(target, &st);
  zip_source_open(target);
  std::string out(st.size, '\0');
  zip_source_read(target, out.data(), out.size());
  zip_source_close(target);
  zip_source_free(target);
  return out;
}

// The first archive must stay under 2 MiB while unpacking to 300 MiB. Its shared strings are no
// XML, so the expected message also shows that the size limit is reported ahead of malformed
// content.
TEST(ReadXlsx, BoundsWhatAFileUnpacksTo) {
  const std::string bomb = zipBomb(300u << 20);
  ASSERT_LT(bomb.size(), 2u << 20);
  auto error = testing::domainError([&] { readXlsx(bomb); });
  EXPECT_EQ(error.message(), "The workbook is too large to read: unpacks to more than 256 MiB");

  // A sheet of cells at the last column makes the gaps before them cells too.
  ReadLimits limits;
  // Each row costs 16,384 cells for its width and one for the row, 16,385 in all. Six rows make
  // 98,310; the seventh goes past 100,000.
  limits.maxCells = 100'000;
  std::string wide;
  for (int r = 1; r <= 10; ++r)
    wide += "<row><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
  error = testing::domainError([&] { readXlsx(workbookWithSheet(sheetXml(wide)), limits); });
  EXPECT_EQ(error.message(), "The workbook is too large to read: more than 100000 cells");

  // One shared string repeated in every cell counts each time.
  limits = {};
  // Ten cells of 100,000 bytes make 1,000,000, under the 1,048,576 allowed; the eleventh exceeds
  // it, though the file holds the string once.
  limits.maxCellTextBytes = 1u << 20;
  std::string repeated;
  for (int r = 0; r < 20; ++r) repeated += "<row><c t=\"s\"><v>0</v></c></row>";
  error = testing::domainError([&] {
    readXlsx(workbookWithSheet(sheetXml(repeated),
                               "<sst><si><t>" + std::string(100'000, 'x') + "</t></si></sst>"),
             limits);
  });
  EXPECT_EQ(error.message(), "The workbook is too large to read: more than 1 MiB of cell text");
}

TEST(ReadXlsx, ReadsLargeButHonestSheets) {
  // A million empty rows, as some programs write for row heights, hold nothing.
  std::string empty;
  empty.reserve(30'000'000);
  for (int r = 1; r <= 1'000'000; ++r) empty += "<row r=\"" + std::to_string(r) + "\"/>";
  empty += "<row r=\"1000001\"><c t=\"inlineStr\"><is><t>last</t></is></c></row>";
  const Rows rows = rowsOf(workbookWithSheet(sheetXml(empty)));
  // The one row with a cell has index 1,000,000 and fills the gap before it, so the default cell
  // limit must leave room for 1,000,001 rows and the cell itself.
  ASSERT_EQ(rows.size(), 1'000'001u);
  EXPECT_EQ(rows.back(), (std::vector<std::string>{"last"}));

  // A cell of 10 MB is read whole.
  const std::string big(10u << 20, 'a');
  const Rows cell = rowsOf(
      workbookWithSheet(sheetXml("<row><c t=\"inlineStr\"><is><t>" + big + "</t></is></c></row>")));
  ASSERT_EQ(cell.size(), 1u);
  EXPECT_EQ(cell[0][0].size(), big.size());
}

}  // namespace
}  // namespace quorvel
