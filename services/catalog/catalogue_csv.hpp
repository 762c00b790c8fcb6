// The product catalogue as semicolon-separated CSV, for spreadsheets and other tools: one
// line per product of the business, archived ones too, by name, with its stock in the store.
#pragma once

#include <string>

#include "core/session.hpp"
#include "store/database.hpp"

namespace quorvel {

// The most products one export holds.
inline constexpr std::int64_t kCatalogueCsvLimit = 100000;

// data.export. The header "SKU;Barcode;Name;Category;PurchasePrice;SellingPrice;VAT;Stock;
// Unit;MinimumStock;Active", then a line per product: amounts in currency units and
// quantities in units with a decimal comma ("1500,50", "17,5", "1,5"), active as 1 or 0. A
// text field that a spreadsheet would run as a formula (first character = + @ tab or carriage
// return) gets a leading apostrophe; a field holding ; " or a line break is quoted. Lines end
// with carriage return + line feed (none after the last); a byte order mark comes first, so
// spreadsheet programs read the accents right.
std::string exportProductsCsv(Database& db, const Session& session);

}  // namespace quorvel
