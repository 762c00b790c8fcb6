// The product catalogue as an Excel workbook: one sheet of every product of the business,
// archived ones too, by name, with its stock in the store, headed in the interface language.
#pragma once

#include <string>
#include <string_view>

#include "core/session.hpp"
#include "store/database.hpp"

namespace quorvel {

// data.export. Columns name, SKU, barcode, category, purchase and selling price (money),
// VAT (percent), stock and minimum stock (units), unit, active; the bytes of the .xlsx file.
// language "fr", "en" or "ar" names the sheet and its headers (French for anything else).
std::string productsWorkbook(Database& db, const Session& session, std::string_view language);

}  // namespace quorvel
