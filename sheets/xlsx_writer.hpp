// Writing workbooks: every export of the system becomes one XLSX file of styled sheets, each
// with an optional title block, a bold header row kept in view, column widths and a filter.
//   writeXlsx({{.name = "Ventes", .columns = {{"Produit"}, {"Total", {}, ColumnFormat::Money}},
//               .rows = {{"Eau 1,5L", 40.0}}}})
#pragma once

#include <string>
#include <vector>

#include "sheets/workbook.hpp"

namespace quorvel {

// The bytes of the XLSX file holding the sheets in order.
std::string writeXlsx(const std::vector<SheetToWrite>& sheets);

// The names the sheets get: the characters [ ] : * ? / \ made spaces, cut to 31 characters and
// trimmed, "Feuille<n>" for an empty one, and a name an earlier sheet took (letter case
// ignored) replaced by its first 28 characters, a space and the sheet's position n.
//   sheetNames({"Ventes: 2024/01", "Stock", "stock"}) == {"Ventes  2024 01", "Stock", "stock 3"}
std::vector<std::string> sheetNames(const std::vector<SheetToWrite>& sheets);

// Bijective base-26 column letters of a 0-based column: 0 -> "A", 25 -> "Z", 26 -> "AA".
std::string columnLetters(std::size_t column);

}  // namespace quorvel
