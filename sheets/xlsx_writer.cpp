/*
 * Writes sheets as the parts of a workbook and zips them. Names are settled first, since a sheet's
 * name can depend on those before it; each sheet then becomes XML in one string, from the frozen
 * pane and column widths through title, header and data rows to the filter. Texts are written
 * inline in their cells, so there is no shared strings part. Row numbers count from 1, column
 * indexes from 0.
 */
#include "sheets/xlsx_writer.hpp"

#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/text_trim.hpp"
#include "sheets/number_text.hpp"
#include "sheets/xlsx_parts.hpp"
#include "sheets/zip_archive.hpp"

namespace quorvel {
namespace {

// Style numbers of the fixed style sheet.
enum Style { kText = 0, kHeader = 1, kMoney = 2, kInt = 3, kDecimal = 4, kPercent = 5, kTitle = 6 };

int styleOf(ColumnFormat format) {
  switch (format) {
    case ColumnFormat::Text:
      return kText;
    case ColumnFormat::Money:
      return kMoney;
    case ColumnFormat::Int:
      return kInt;
    case ColumnFormat::Decimal:
      return kDecimal;
    case ColumnFormat::Percent:
      return kPercent;
  }
  return kText;
}

icu::UnicodeString unicode(std::string_view text) {
  // ICU counts lengths in 32 bits, so the text must be no longer than an int32_t can hold.
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// The first n characters (code points, so no character is ever cut in two).
icu::UnicodeString firstCharacters(const icu::UnicodeString& text, int32_t n) {
  const int32_t end = text.moveIndex32(0, n);
  return icu::UnicodeString(text, 0, end);
}

int32_t characterCount(std::string_view text) {
  const icu::UnicodeString u = unicode(text);
  return u.countChar32();
}

void appendNumber(std::string& out, std::size_t n) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
  out.append(buffer, end);
}

class SheetXml {
 public:
  explicit SheetXml(const SheetToWrite& sheet) : sheet_(sheet) {
    std::size_t widest = sheet.columns.size();
    // Rows may be longer than the list of columns. The letters are worked out once, up to the
    // widest, and reference() looks them up by column index.
    for (const auto& row : sheet.rows) widest = std::max(widest, row.size());
    for (std::size_t c = 0; c < widest; ++c) {
      letters_.push_back(columnLetters(c));
    }
  }

  std::string build() {
    const std::size_t titleLines = sheet_.title.size();
    // A title is followed by one blank row. Two title lines put the header on row 4, and five data
    // rows then end on row 9; without a title the header is row 1.
    const std::size_t headerRow = titleLines == 0 ? 1 : titleLines + 2;
    const std::size_t lastRow = headerRow + sheet_.rows.size();
    out_.reserve(256 + sheet_.rows.size() * std::max<std::size_t>(sheet_.columns.size(), 1) * 40);
    out_ += kXmlDeclaration;
    out_ += "<worksheet xmlns=\"";
    out_ += kSpreadsheetNs;
    out_ += "\" xmlns:r=\"";
    out_ += kRelationshipsNs;
    out_ += "\">";
    // Everything above the first data row stays in view.
    out_ += sheet_.rightToLeft ? "<sheetViews><sheetView rightToLeft=\"1\" workbookViewId=\"0\">"
                               : "<sheetViews><sheetView workbookViewId=\"0\">";
    out_ += "<pane ySplit=\"";
    appendNumber(out_, headerRow);
    out_ += "\" topLeftCell=\"A";
    appendNumber(out_, headerRow + 1);
    out_ += "\" activePane=\"bottomLeft\" state=\"frozen\"/></sheetView></sheetViews>";
    if (!sheet_.columns.empty()) {
      out_ += "<cols>";
      for (std::size_t c = 0; c < sheet_.columns.size(); ++c) {
        const SheetColumn& column = sheet_.columns[c];
        // Without a width of its own a column gets its header's length plus 4, kept between 10 and
        // 50: a header of 4 characters gives 8, raised to 10, and one of 20 gives 24.
        const int width = column.width.value_or(
            std::clamp(characterCount(column.header) + 4, int32_t{10}, int32_t{50}));
        out_ += "<col min=\"";
        appendNumber(out_, c + 1);
        out_ += "\" max=\"";
        appendNumber(out_, c + 1);
        out_ += "\" width=\"";
        out_ += std::to_string(width);
        out_ += "\" customWidth=\"1\"/>";
      }
      out_ += "</cols>";
    }
    out_ += "<sheetData>";
    for (std::size_t i = 0; i < titleLines; ++i) {
      openRow(i + 1);
      // An empty title line keeps its row, so the rows below do not move up.
      if (!sheet_.title[i].empty())
        inlineString(0, i + 1, sheet_.title[i], i == 0 ? kTitle : kText);
      out_ += "</row>";
    }
    openRow(headerRow);
    for (std::size_t c = 0; c < sheet_.columns.size(); ++c) {
      inlineString(c, headerRow, sheet_.columns[c].header, kHeader);
    }
    out_ += "</row>";
    for (std::size_t r = 0; r < sheet_.rows.size(); ++r) {
      const std::size_t rowNumber = headerRow + 1 + r;
      openRow(rowNumber);
      const auto& row = sheet_.rows[r];
      for (std::size_t c = 0; c < row.size(); ++c) cell(c, rowNumber, row[c]);
      out_ += "</row>";
    }
    out_ += "</sheetData>";
    // The filter runs from the header to the last data row over the declared columns, such as
    // A4:C9 for three columns; cells of longer rows stay outside it.
    if (!sheet_.rows.empty() && !sheet_.columns.empty()) {
      out_ += "<autoFilter ref=\"A";
      appendNumber(out_, headerRow);
      out_ += ":";
      out_ += letters_[sheet_.columns.size() - 1];
      appendNumber(out_, lastRow);
      out_ += "\"/>";
    }
    out_ += "</worksheet>";
    // A member is not moved on return by itself. The move saves a copy of the whole sheet but
    // gives the buffer away, so build() serves once per object.
    return std::move(out_);
  }

 private:
  void openRow(std::size_t number) {
    out_ += "<row r=\"";
    appendNumber(out_, number);
    out_ += "\">";
  }

  void reference(std::size_t column, std::size_t row) {
    out_ += " r=\"";
    out_ += letters_[column];
    appendNumber(out_, row);
    out_ += "\"";
  }

  void style(int s) {
    if (s == kText) return;  // the default style
    out_ += " s=\"";
    out_ += static_cast<char>('0' + s);
    out_ += "\"";
  }

  void inlineString(std::size_t column, std::size_t row, std::string_view text, int s) {
    out_ += "<c";
    reference(column, row);
    style(s);
    out_ += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
    appendEscapedXml(out_, text);
    out_ += "</t></is></c>";
  }

  // Finite numbers take the format of their column, or the default style past the last declared
  // column. An empty text, or a value that is neither number nor text, writes no cell at all; the
  // explicit references keep the cells after it in place.
  void cell(std::size_t column, std::size_t row, const CellValue& value) {
    if (const auto* number = std::get_if<double>(&value)) {
      if (std::isfinite(*number)) {
        out_ += "<c";
        reference(column, row);
        style(column < sheet_.columns.size() ? styleOf(sheet_.columns[column].format) : kText);
        out_ += "><v>";
        out_ += shortestNumberText(*number);
        out_ += "</v></c>";
        return;
      }
      // Not a finite number: written as its text, like anything that is no number.
      const char* text = std::isnan(*number) ? "NaN" : (*number > 0 ? "Infinity" : "-Infinity");
      inlineString(column, row, text, kText);
      return;
    }
    if (const auto* text = std::get_if<std::string>(&value); text && !text->empty()) {
      inlineString(column, row, *text, kText);
    }
  }

  const SheetToWrite& sheet_;
  std::vector<std::string> letters_;
  std::string out_;
};

}  // namespace

// The letters are digits from 1 to 26 with no zero, hence the n - 1 before each division. For
// column 27, n is 28: 27 % 26 = 1 gives B, then 27 / 26 = 1 gives A in front, so "AB".
std::string columnLetters(std::size_t column) {
  std::string letters;
  std::size_t n = column + 1;
  while (n > 0) {
    const std::size_t rest = (n - 1) % 26;
    letters.insert(letters.begin(), static_cast<char>('A' + rest));
    n = (n - 1) / 26;
  }
  return letters;
}

std::vector<std::string> sheetNames(const std::vector<SheetToWrite>& sheets) {
  std::vector<std::string> names;
  std::vector<icu::UnicodeString> folded;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string position = std::to_string(i + 1);
    icu::UnicodeString name = unicode(sheets[i].name);
    for (char16_t forbidden : u"[]:*?/\\") name.findAndReplace(forbidden, u' ');
    // The cut comes before the trimming, so a space left at the cut goes too. A name with nothing
    // left becomes "Feuille" and its position, counted from 1.
    name = unicode(trimmed(utf8(firstCharacters(name, 31))));
    if (name.isEmpty()) name = unicode("Feuille" + position);
    // Names are compared with their case folded, so "Stock" and "STOCK" clash. The candidate is
    // passed by value because foldCase changes it in place.
    const auto taken = [&folded](icu::UnicodeString candidate) {
      candidate.foldCase();
      return std::find(folded.begin(), folded.end(), candidate) != folded.end();
    };
    // Bounded: a name ending in " <position>" can be taken only by the sheets before it.
    for (std::size_t tries = 0; taken(name) && tries <= sheets.size(); ++tries) {
      // With sheets "a 3", "a" and "a", the third finds "a" taken, becomes "a 3", finds that taken
      // too and ends as "a 3 3".
      name = firstCharacters(name, 28) + unicode(" " + position);
    }
    names.push_back(utf8(name));
    folded.push_back(icu::UnicodeString(name).foldCase());
  }
  return names;
}

std::string writeXlsx(const std::vector<SheetToWrite>& sheets) {
  const std::vector<std::string> names = sheetNames(sheets);
  std::vector<ZipEntry> entries;
  entries.push_back({"[Content_Types].xml", contentTypesXml(sheets.size())});
  entries.push_back({"_rels/.rels", packageRelationshipsXml()});
  entries.push_back({"xl/workbook.xml", workbookXml(names)});
  entries.push_back({"xl/_rels/workbook.xml.rels", workbookRelationshipsXml(sheets.size())});
  entries.push_back({"xl/styles.xml", std::string(kStylesXml)});
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    // Parts are named by position, not by sheet name, so the characters of a name have no effect
    // on the paths in the archive.
    entries.push_back(
        {"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", SheetXml(sheets[i]).build()});
  }
  return writeZip(entries);
}

}  // namespace quorvel
