// What the export workbooks share: columns named from the label table, amounts in currency
// units, quantities in units, dates in the language's locale, and the organization's currency
// and zone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/money.hpp"
#include "core/session.hpp"
#include "services/reporting/export_labels.hpp"
#include "sheets/workbook.hpp"
#include "store/database.hpp"

namespace quorvel {

// Everything a workbook's cells depend on besides the figures.
struct ExportContext {
  ExportLanguage language = ExportLanguage::Fr;
  std::string zone;
  double minorPerUnit = 100;  // 100 for the dinar, 1000 for a currency of three decimals

  std::string_view label(std::string_view key) const { return exportLabel(language, key); }
  SheetColumn column(std::string_view key, std::optional<int> width = std::nullopt,
                     ColumnFormat format = ColumnFormat::Text) const {
    return {std::string(label(key)), width, format};
  }
  SheetToWrite sheet(std::string_view key) const {
    SheetToWrite s;
    s.name = std::string(label(key));
    s.rightToLeft = language == ExportLanguage::Ar;
    return s;
  }
  CellValue money(Money amount) const { return static_cast<double>(amount) / minorPerUnit; }
  static CellValue units(Qty quantity) { return static_cast<double>(quantity) / 1000.0; }
  static CellValue number(double value) { return value; }
  static CellValue text(std::string value) {
    return value.empty() ? CellValue{} : CellValue{value};
  }
  // Short date and time; nothing without a time.
  CellValue dateTime(std::optional<std::int64_t> at) const;
  CellValue date(std::optional<std::int64_t> at) const;
};

// The organization's currency decides the unit of money cells; the zone is the one given or
// the organization's (VALIDATION "Unknown time zone").
ExportContext exportContext(Database& db, const Session& session, ExportLanguage language,
                            const std::optional<std::string>& zone);

}  // namespace quorvel
