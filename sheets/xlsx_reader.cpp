/*
 * Turns the bytes of a zipped workbook into rows of cell text per sheet. The workbook part gives
 * sheet names and relationship ids, the relationships map those ids to part names, and the shared
 * strings are loaded before the sheets because cells refer to them by index. Small handlers
 * receive the XML as a stream of events and keep flags for where they are. One cell budget runs
 * through the shared strings and the sheets, so its limits hold for the workbook as a whole.
 */
#include "sheets/xlsx_reader.hpp"

#include <charconv>
#include <map>
#include <optional>
#include <string>

#include "core/domain_error.hpp"
#include "sheets/number_text.hpp"
#include "sheets/xml_stream.hpp"
#include "sheets/zip_archive.hpp"

namespace quorvel {
namespace {

// The largest sheet a spreadsheet program makes: 1,048,576 rows of 16,384 columns (A to XFD).
constexpr std::size_t kMaxRows = 1u << 20;
constexpr std::size_t kMaxColumns = 1u << 14;

using Relationships = std::map<std::string, std::string, std::less<>>;

// A part that is absent leaves the handler as it was, so a workbook without shared strings reads
// on with an empty list. The bytes go from the zip to the parser piece by piece; finish() must
// follow the last piece so that XML cut off in the middle is noticed.
void readPart(ZipReader& zip, std::string_view name, XmlHandler& handler) {
  if (!zip.has(name)) return;
  XmlStream stream(handler);
  zip.read(name, [&stream](std::string_view bytes) { stream.feed(bytes); });
  stream.finish();
}

class RelationshipsPart : public XmlHandler {
 public:
  Relationships targets;
  void start(std::string_view name, const char** attributes) override {
    if (name != "Relationship") return;
    const char* id = attributeValue(attributes, "Id");
    const char* target = attributeValue(attributes, "Target");
    if (id && target) targets.emplace(id, target);
  }
  void end(std::string_view) override {}
  void text(std::string_view) override {}
};

struct SheetEntry {
  std::string name;
  std::string relationshipId;
};

class WorkbookPart : public XmlHandler {
 public:
  std::vector<SheetEntry> sheets;
  void start(std::string_view name, const char** attributes) override {
    if (name != "sheet") return;
    const char* sheetName = attributeValue(attributes, "name");
    const char* id = attributeValue(attributes, "id");
    sheets.push_back({sheetName ? sheetName : "", id ? id : ""});
  }
  void end(std::string_view) override {}
  void text(std::string_view) override {}
};

// The text of a string item (<si> or <is>): its <t> and the <t> of its runs <r>, never the
// phonetic guides (<rPh>) that a spreadsheet does not show.
class StringItemText {
 public:
  void start(std::string_view name) {
    if (name == "rPh") ++phonetic_;
    if (name == "t" && phonetic_ == 0) inText_ = true;
  }
  void end(std::string_view name) {
    if (name == "rPh" && phonetic_ > 0) --phonetic_;
    if (name == "t") inText_ = false;
  }
  void text(std::string_view data, std::string& into) const {
    if (inText_) into.append(data);
  }

 private:
  int phonetic_ = 0;
  bool inText_ = false;
};

// Running totals for one workbook, checked as they grow so that reading stops at the first excess.
// The limits are held by reference and must outlive the budget.
class CellBudget {
 public:
  explicit CellBudget(const ReadLimits& limits) : limits_(limits) {}
  void cells(std::size_t n) {
    cells_ += n;
    if (cells_ > limits_.maxCells) {
      throw FileTooLarge("more than " + std::to_string(limits_.maxCells) + " cells");
    }
  }
  void text(std::size_t bytes) {
    text_ += bytes;
    if (text_ > limits_.maxCellTextBytes) {
      throw FileTooLarge("more than " + std::to_string(limits_.maxCellTextBytes >> 20) +
                         " MiB of cell text");
    }
  }

 private:
  const ReadLimits& limits_;
  std::size_t cells_ = 0;
  std::uint64_t text_ = 0;
};

class SharedStringsPart : public XmlHandler {
 public:
  explicit SharedStringsPart(CellBudget& budget) : budget_(budget) {}
  std::vector<std::string> strings;

  void start(std::string_view name, const char**) override {
    if (name == "si") {
      // Every item is a cell's text at least once: as many as the cells may be.
      budget_.cells(1);
      strings.emplace_back();
      inItem_ = true;
      // A fresh state, so that nothing left open in the previous item carries over.
      item_ = StringItemText();
    } else if (inItem_) {
      item_.start(name);
    }
  }
  void end(std::string_view name) override {
    if (name == "si") {
      inItem_ = false;
    } else if (inItem_) {
      item_.end(name);
    }
  }
  void text(std::string_view data) override {
    if (inItem_) item_.text(data, strings.back());
  }

 private:
  CellBudget& budget_;
  bool inItem_ = false;
  StringItemText item_;
};

// Column (A = 0) and row (1 = 0) of a reference such as "AB12"; nothing for a part missing.
struct CellReference {
  std::optional<std::size_t> column;
  std::optional<std::size_t> row;
};

// Reads the letters as a base-26 number whose digits run from 1 to 26, then the rest as the row.
// "AB12" gives A = 1, then 1 * 26 + 2 = 28, so column 27, and row 11. A null pointer gives neither
// part; a row that is 0 or followed by other characters is left out.
CellReference parseReference(const char* text) {
  CellReference ref;
  if (!text) return ref;
  std::string_view s(text);
  std::size_t i = 0;
  std::size_t column = 0;
  while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) {
    const char upper = static_cast<char>(s[i] & ~0x20);
    column = column * 26 + static_cast<std::size_t>(upper - 'A' + 1);
    // Checked at each letter, so a long run of letters cannot overflow the number. "XFD" comes to
    // 630 * 26 + 4 = 16384 and passes; "XFE" is one more and throws.
    if (column > kMaxColumns) throw UnreadableFile("cell reference beyond the last column");
    ++i;
  }
  if (i > 0) ref.column = column - 1;
  std::size_t row = 0;
  auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), row);
  if (ec == std::errc() && end == s.data() + s.size() && row >= 1) {
    if (row > kMaxRows) throw UnreadableFile("row beyond the last row");
    ref.row = row - 1;
  } else if (ec == std::errc::result_out_of_range) {
    throw UnreadableFile("row beyond the last row");
  }
  return ref;
}

// Builds the rows of one sheet from parser events: a cell is collected into value_ or inline_ and
// placed in row_ when it closes, and row_ goes into rows when the row closes.
class SheetPart : public XmlHandler {
 public:
  SheetPart(const std::vector<std::string>& shared, CellBudget& budget)
      : shared_(shared), budget_(budget) {}
  std::vector<std::vector<std::string>> rows;

  void start(std::string_view name, const char** attributes) override {
    if (name == "sheetData") {
      inData_ = true;
    } else if (!inData_) {
      return;
    } else if (name == "row") {
      inRow_ = true;
      row_.clear();
      const char* r = attributeValue(attributes, "r");
      rowIndex_ = std::nullopt;
      if (r) {
        std::size_t number = 0;
        auto [end, ec] = std::from_chars(r, r + std::char_traits<char>::length(r), number);
        if (ec == std::errc::result_out_of_range || (ec == std::errc() && number > kMaxRows)) {
          throw UnreadableFile("row beyond the last row");
        }
        if (ec == std::errc() && *end == '\0' && number >= 1) rowIndex_ = number - 1;
      }
    } else if (inRow_ && name == "c") {
      inCell_ = true;
      const char* type = attributeValue(attributes, "t");
      type_ = type ? type : "";
      // Only the column is used, as the row comes from the row element. A row number past the
      // limit in the reference still throws.
      cellColumn_ = parseReference(attributeValue(attributes, "r")).column;
      value_.clear();
      hasValue_ = false;
      inline_.clear();
    } else if (inCell_ && name == "v") {
      inValue_ = true;
      hasValue_ = true;
    } else if (inCell_ && name == "is") {
      inInline_ = true;
      inlineItem_ = StringItemText();
    } else if (inInline_) {
      inlineItem_.start(name);
    }
  }

  void end(std::string_view name) override {
    if (name == "sheetData") {
      inData_ = false;
    } else if (inInline_ && name == "is") {
      inInline_ = false;
    } else if (inInline_) {
      inlineItem_.end(name);
    } else if (inValue_ && name == "v") {
      inValue_ = false;
    } else if (inCell_ && name == "c") {
      inCell_ = false;
      placeCell();
    } else if (inRow_ && name == "row") {
      inRow_ = false;
      placeRow();
    }
  }

  void text(std::string_view data) override {
    if (inValue_) {
      value_.append(data);
    } else if (inInline_) {
      inlineItem_.text(data, inline_);
    }
  }

 private:
  std::string cellText() const {
    if (type_ == "s") {
      std::size_t index = 0;
      auto [end, ec] = std::from_chars(value_.data(), value_.data() + value_.size(), index);
      // The index must be the whole value and lie within the shared strings. With three strings,
      // "9" gives an empty text instead of failing the file.
      if (ec != std::errc() || end != value_.data() + value_.size() || index >= shared_.size()) {
        return "";
      }
      return shared_[index];
    }
    if (type_ == "inlineStr") return inline_;
    if (!hasValue_) return "";
    // Whatever does not come out as the number text "1", a value that is no number included, reads
    // as "0".
    if (type_ == "b") return roundedNumberText(value_) == "1" ? "1" : "0";
    if (type_ == "str" || type_ == "e") return value_;
    // A number; a value that is none (a date written as text, say) is kept as written.
    return roundedNumberText(value_).value_or(value_);
  }

  // The column comes from the reference; without one it is the next free column. With only A4
  // placed, D4 is column 3: three cells are charged and the row grows to four, leaving B and C
  // empty. A repeated column overwrites the earlier text, though both texts count in the budget.
  void placeCell() {
    std::string text = cellText();
    const std::size_t column = cellColumn_.value_or(row_.size());
    if (column >= row_.size()) {
      // Charged before the resize, so a far column is refused before memory is taken for its gap.
      budget_.cells(column + 1 - row_.size());
      row_.resize(column + 1);
    }
    budget_.text(text.size());
    row_[column] = std::move(text);
    rowHasCells_ = true;
  }

  // Places the row by its number, or after the last one. With two rows placed, row 4 has index 3,
  // is charged two cells for rows 3 and 4, and leaves row 3 empty. A number used twice replaces
  // the earlier row whole.
  void placeRow() {
    // A row without cells (often one for its height or style alone) contributes nothing.
    if (!rowHasCells_) return;
    rowHasCells_ = false;
    const std::size_t index = rowIndex_.value_or(rows.size());
    if (index >= rows.size()) {
      // Each row in the gap costs as much as a cell.
      budget_.cells(index + 1 - rows.size());
      rows.resize(index + 1);
    }
    rows[index] = std::move(row_);
    row_ = {};
  }

  const std::vector<std::string>& shared_;
  CellBudget& budget_;
  bool inData_ = false;
  bool inRow_ = false;
  bool inCell_ = false;
  bool inValue_ = false;
  bool inInline_ = false;
  bool rowHasCells_ = false;
  std::optional<std::size_t> rowIndex_;
  std::optional<std::size_t> cellColumn_;
  std::string type_;
  std::string value_;
  bool hasValue_ = false;
  std::string inline_;
  StringItemText inlineItem_;
  std::vector<std::string> row_;
};

// "xl/" + the target without a leading "/xl/", "xl/" or "/".
std::string sheetPartName(std::string_view target) {
  // The longest lead is tried first and at most one is removed. With "/" ahead of "/xl/", the
  // target "/xl/worksheets/b.xml" would become "xl/xl/worksheets/b.xml".
  for (std::string_view lead : {"/xl/", "xl/", "/"}) {
    if (target.starts_with(lead)) {
      target.remove_prefix(lead.size());
      break;
    }
  }
  return "xl/" + std::string(target);
}

std::vector<SheetRead> readWorkbook(std::string_view bytes, const ReadLimits& limits) {
  ZipReader zip(bytes, limits);
  // Tested here because readPart passes over an absent part in silence, which would give a
  // workbook of no sheets.
  if (!zip.has("xl/workbook.xml")) throw UnreadableFile("no workbook part");
  CellBudget budget(limits);
  WorkbookPart workbook;
  readPart(zip, "xl/workbook.xml", workbook);
  RelationshipsPart relationships;
  readPart(zip, "xl/_rels/workbook.xml.rels", relationships);
  SharedStringsPart shared(budget);
  readPart(zip, "xl/sharedStrings.xml", shared);

  std::vector<SheetRead> sheets;
  for (const SheetEntry& entry : workbook.sheets) {
    auto target = relationships.targets.find(entry.relationshipId);
    SheetPart sheet(shared.strings, budget);
    // A sheet whose relationship or part is absent stays in the result with no rows, so the order
    // and count of sheets match the workbook.
    if (target != relationships.targets.end()) {
      readPart(zip, sheetPartName(target->second), sheet);
    }
    sheets.push_back({entry.name, std::move(sheet.rows)});
  }
  return sheets;
}

}  // namespace

// Turns the two exceptions of the reading code into validation errors: unreadable input gets one
// fixed message whatever its cause, while an exceeded limit names itself. Other exceptions pass
// through.
std::vector<SheetRead> readXlsx(std::string_view bytes, const ReadLimits& limits) {
  try {
    return readWorkbook(bytes, limits);
  } catch (const UnreadableFile&) {
    throw DomainError(ErrorCode::Validation, std::string(kNotAnXlsxFile));
  } catch (const FileTooLarge& e) {
    throw DomainError(ErrorCode::Validation,
                      std::string("The workbook is too large to read: ") + e.what());
  }
}

}  // namespace quorvel
