/*
 * Builds the XML parts that tie a workbook together; the cells themselves are not written here.
 * The package relationships lead to xl/workbook.xml, whose r:id values are resolved by the
 * workbook relationships to the sheet files and the styles, and the content types declare those
 * same paths. Nothing checks that they agree, so the sheet count given to two of the builders must
 * equal the number of names given to workbookXml, in the order the sheet files are numbered.
 */
#include "sheets/xlsx_parts.hpp"

#include "sheets/text_decoding.hpp"

namespace quorvel {
namespace {

// The namespace of the relationship parts themselves. The three below are values of Type
// attributes, which tell a reader what each target is.
constexpr std::string_view kPackageRelsNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kOfficeDocumentRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr std::string_view kWorksheetRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr std::string_view kStylesRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

}  // namespace

// Cells pick a style by its position in cellXfs, counted from 0: 0 plain, 1 bold with fill and
// bottom line, 2 "#,##0.00", 3 the built-in whole number format, 4 "#,##0.###", 5 "0.0%", 6 large
// bold. Inserting an entry anywhere but at the end shifts the ones after it. Fonts, fills and
// borders are referred to by position in the same way, and the first two fills are reserved by
// spreadsheet programs. Number formats go by id instead, with custom ones from 164 up. Each count
// attribute should follow its list.
const std::string_view kStylesXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"3\">"
    "<numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"#,##0.###\"/>"
    "<numFmt numFmtId=\"166\" formatCode=\"0.0%\"/>"
    "</numFmts>"
    "<fonts count=\"3\">"
    "<font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font>"
    "<font><b/><sz val=\"14\"/><name val=\"Calibri\"/></font>"
    "</fonts>"
    "<fills count=\"3\">"
    "<fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill>"
    "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFE8ECF1\"/><bgColor indexed=\"64\"/>"
    "</patternFill></fill>"
    "</fills>"
    "<borders count=\"2\">"
    "<border><left/><right/><top/><bottom/><diagonal/></border>"
    "<border><left/><right/><top/><bottom style=\"thin\"><color rgb=\"FF9AA5B1\"/></bottom>"
    "<diagonal/></border>"
    "</borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs>"
    "<cellXfs count=\"7\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" "
    "applyFill=\"1\" applyBorder=\"1\"/>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"3\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
    "</cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

std::string contentTypesXml(std::size_t sheetCount) {
  std::string out(kXmlDeclaration);
  out +=
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  // The default for "xml" says only that a part is XML, so each sheet needs an entry of its own.
  // Numbering starts at 1: two sheets give sheet1.xml and sheet2.xml.
  for (std::size_t n = 1; n <= sheetCount; ++n) {
    out += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(n) +
           ".xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  }
  out += "</Types>";
  return out;
}

// The one fixed relationship, from the package to its workbook. Ids are local to their part, so
// this rId1 does not clash with the first sheet's.
std::string packageRelationshipsXml() {
  std::string out(kXmlDeclaration);
  out += "<Relationships xmlns=\"" + std::string(kPackageRelsNs) + "\">";
  out += "<Relationship Id=\"rId1\" Type=\"" + std::string(kOfficeDocumentRel) +
         "\" Target=\"xl/workbook.xml\"/>";
  out += "</Relationships>";
  return out;
}

std::string workbookXml(const std::vector<std::string>& sheetNames) {
  std::string out(kXmlDeclaration);
  out += "<workbook xmlns=\"" + std::string(kSpreadsheetNs) + "\" xmlns:r=\"" +
         std::string(kRelationshipsNs) + "\"><sheets>";
  for (std::size_t i = 0; i < sheetNames.size(); ++i) {
    // One number serves as both sheetId and relationship id: the second name gets rId2, which
    // workbookRelationshipsXml points at sheet2.xml.
    const std::string n = std::to_string(i + 1);
    out += "<sheet name=\"";
    // The name lands inside a double-quoted attribute, so a raw quote, "<" or "&" in it would
    // break the document.
    appendEscapedXml(out, sheetNames[i]);
    out += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
  }
  out += "</sheets></workbook>";
  return out;
}

std::string workbookRelationshipsXml(std::size_t sheetCount) {
  std::string out(kXmlDeclaration);
  out += "<Relationships xmlns=\"" + std::string(kPackageRelsNs) + "\">";
  for (std::size_t n = 1; n <= sheetCount; ++n) {
    out += "<Relationship Id=\"rId" + std::to_string(n) + "\" Type=\"" +
           std::string(kWorksheetRel) + "\" Target=\"worksheets/sheet" + std::to_string(n) +
           ".xml\"/>";
  }
  // The styles take the id after the last sheet (rId4 for three sheets), which keeps every sheet's
  // id equal to its number.
  out += "<Relationship Id=\"rId" + std::to_string(sheetCount + 1) + "\" Type=\"" +
         std::string(kStylesRel) + "\" Target=\"styles.xml\"/>";
  out += "</Relationships>";
  return out;
}

// Adds to out without clearing it. The result fits element content and double-quoted attributes;
// apostrophes are not escaped, so it does not fit single-quoted ones. Input that is not UTF-8
// still gives well-formed output: "a<b" becomes "a&lt;b", and a bad byte becomes U+FFFD.
void appendEscapedXml(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of plain characters go in at once.
    std::size_t run = i;
    while (run < text.size()) {
      const auto c = static_cast<unsigned char>(text[run]);
      // Bytes from 0x80 up end a run as well, since their sequences must be checked before they
      // are copied.
      if (c < 0x20 || c >= 0x80 || c == '<' || c == '>' || c == '&' || c == '"') break;
      ++run;
    }
    out.append(text.data() + i, run - i);
    i = run;
    // The run may have reached the end, where there is no text[i] left to look at.
    if (i == text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '&':
          out += "&amp;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\t':
        case '\n':
        case '\r':
          out += static_cast<char>(c);
          break;
        default:
          break;  // a control character XML cannot hold
      }
      ++i;
      continue;
    }
    const std::size_t length = utf8SequenceLength(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Moves on by one byte only, so a valid character right after a bad byte survives: C3
      // followed by "a" gives U+FFFD and then "a".
      ++i;
      continue;
    }
    // U+FFFE and U+FFFF are no XML characters either.
    const std::string_view sequence = text.substr(i, length);
    if (sequence != "\xEF\xBF\xBE" && sequence != "\xEF\xBF\xBF") out.append(sequence);
    // Steps over the sequence whether it was copied or dropped.
    i += length;
  }
}

}  // namespace quorvel
