// The records of spreadsheet files: a sheet to write (columns with their formats, rows of
// numbers and texts, an optional title block) and a sheet read back (rows of cell texts).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quorvel {

// How a column shows its numbers; texts always show as written.
enum class ColumnFormat { Text, Money, Int, Decimal, Percent };

struct SheetColumn {
  std::string header = {};
  // In characters; without it the header length + 4, kept between 10 and 50.
  std::optional<int> width = std::nullopt;
  ColumnFormat format = ColumnFormat::Text;
};

// A cell to write: nothing (left out), a number or a text. Money is passed in currency units,
// quantities in units and percentages as fractions (0.25 shows as 25.0%).
using CellValue = std::variant<std::monostate, double, std::string>;

struct SheetToWrite {
  std::string name = {};
  // Lines shown above the table, the first as the sheet's title.
  std::vector<std::string> title = {};
  std::vector<SheetColumn> columns = {};
  std::vector<std::vector<CellValue>> rows = {};
  // Columns run from the right, as Arabic sheets read.
  bool rightToLeft = false;
};

// A sheet as read: every row as cell texts; cells and rows missing between others are empty.
struct SheetRead {
  std::string name;
  std::vector<std::vector<std::string>> rows;
};

}  // namespace quorvel
