/*
 * Builds the product export as one string in memory. After the permission check it loads the
 * currency's decimals and the category names, then walks the products joined with their stock in
 * the session's store. Texts pass through guarded and then csvField, while stored integers become
 * decimal text in decimalComma.
 */
#include "services/catalog/catalogue_csv.hpp"

#include <cstdlib>
#include <map>

#include "core/money.hpp"
#include "core/permissions.hpp"
#include "services/catalog/product_queries.hpp"
#include "store/rows/catalog.hpp"
#include "store/rows/identity.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {
namespace {

// value / 10^decimals with a decimal comma: all decimals when fixed, else no trailing zeros.
std::string decimalComma(std::int64_t value, int decimals, bool fixed) {
  // Integer arithmetic keeps the digits exact: 150050 with 2 decimals splits into 1500 and 50,
  // giving "1500,50".
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // Adding 1 before negating keeps the lowest 64-bit value from overflowing; the 1 is put back
  // once the number is unsigned.
  const std::uint64_t magnitude =
      value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  std::string out = value < 0 ? "-" : "";
  out += std::to_string(magnitude / static_cast<std::uint64_t>(scale));
  std::string fraction = std::to_string(magnitude % static_cast<std::uint64_t>(scale));
  // The remainder loses its leading zeros: 2005 with 3 decimals leaves 5, padded to "005" for
  // "2,005".
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  if (!fixed) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  if (!fraction.empty()) out += "," + fraction;
  return out;
}

// A text a spreadsheet would take for a formula is written after an apostrophe.
std::string guarded(std::string text) {
  if (!text.empty() &&
      (text[0] == '=' || text[0] == '+' || text[0] == '@' || text[0] == '\t' || text[0] == '\r')) {
    text.insert(0, 1, '\'');
  }
  return text;
}

// Runs after guarded, so an added apostrophe ends up inside the quotes. A quote within the text is
// doubled.
std::string csvField(const std::string& text) {
  if (text.find_first_of(";\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

}  // namespace

std::string exportProductsCsv(Database& db, const Session& session) {
  assertCan(session, Permission::DataExport);
  // Amounts in the business's own currency units (two decimals for DZD, three for TND).
  auto organization = db.get(
      select<rows::Organization>().where(eq(&rows::Organization::id, session.organizationId)));
  const int decimals = currencyDecimals(organization ? organization->currency : "DZD");

  // Loaded once, so finding a product's category needs no query per line.
  std::map<std::string, std::string, std::less<>> categoryNames;
  for (const rows::Category& c :
       db.all(select<rows::Category>().where(inOrg<rows::Category>(session)))) {
    categoryNames.emplace(c.id, c.name);
  }
  Sql query = selectProductsWithStock(session.storeId);
  query.append(Sql(" WHERE p.\"organization_id\" = ? ORDER BY p.\"name\" LIMIT ?",
                   {session.organizationId, kCatalogueCsvLimit}));

  std::string out =
      "\xEF\xBB\xBF"
      "SKU;Barcode;Name;Category;PurchasePrice;SellingPrice;VAT;Stock;Unit;"
      "MinimumStock;Active";
  for (const ProductWithStock& item : productsWithStock(db.execute(query.stmt(Method::All)))) {
    const rows::Product& p = item.product;
    // Stays empty when the product has no category or its id is not among the loaded names.
    std::string category;
    if (p.categoryId) {
      if (auto found = categoryNames.find(*p.categoryId); found != categoryNames.end()) {
        category = found->second;
      }
    }
    // The order must match the header above. VAT has 2 implied decimals and quantities 3, so a
    // stock of 1500 reads "1,5".
    const std::string fields[] = {
        csvField(guarded(p.sku)),
        csvField(guarded(p.barcode.value_or(""))),
        csvField(guarded(p.name)),
        csvField(guarded(category)),
        decimalComma(p.purchasePrice, decimals, true),
        decimalComma(p.sellingPrice, decimals, true),
        decimalComma(p.vatRateBp, 2, false),
        decimalComma(item.stock, 3, false),
        csvField(guarded(p.unit)),
        decimalComma(p.minimumStock, 3, false),
        p.active ? "1" : "0",
    };
    // Written before each product line, which is why the last one has no line end.
    out += "\r\n";
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      if (i > 0) out += ';';
      out += fields[i];
    }
  }
  return out;
}

}  // namespace quorvel
