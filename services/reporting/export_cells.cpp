/*
 * Turns stored times into date cells, leaving the cell empty when there is no time, and gathers
 * the language, zone and money divisor that the cells of one workbook share.
 */
#include "services/reporting/export_cells.hpp"

#include <cmath>

#include "core/date_format.hpp"
#include "services/reporting/report_scope.hpp"

namespace quorvel {

CellValue ExportContext::dateTime(std::optional<std::int64_t> at) const {
  if (!at) return {};
  return formatShortDateTime(*at, zone, exportLocale(language));
}

CellValue ExportContext::date(std::optional<std::int64_t> at) const {
  if (!at) return {};
  return formatShortDate(*at, zone, exportLocale(language));
}

ExportContext exportContext(Database& db, const Session& session, ExportLanguage language,
                            const std::optional<std::string>& zone) {
  ExportContext context;
  context.language = language;
  context.zone = reportZone(db, session, zone);
  const auto currency = db.scalar<std::string>(Stmt{
      "SELECT currency FROM organizations WHERE id = ?", {session.organizationId}, Method::Get});
  // Without a currency from the query, DZD applies. Two decimals give 10^2 = 100, so an amount of
  // 12345 shows as 123.45.
  context.minorPerUnit = std::pow(10.0, currencyDecimals(currency.value_or("DZD")));
  return context;
}

}  // namespace quorvel
