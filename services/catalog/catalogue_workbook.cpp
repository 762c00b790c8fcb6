/*
 * Builds the product export as the bytes of one .xlsx file. The permission check comes first; then
 * the organization's currency gives the divisor for prices, its categories are loaded into an
 * id-to-name map, and one query supplies the products with their stock in the session's store.
 * Headers, column formats and row cells are three parallel sequences of eleven, tied together only
 * by position, so a column must be added, moved or removed in all three.
 */
#include "services/catalog/catalogue_workbook.hpp"

#include <array>
#include <map>

#include "core/money.hpp"
#include "core/permissions.hpp"
#include "services/catalog/catalogue_csv.hpp"
#include "services/catalog/product_queries.hpp"
#include "sheets/xlsx_writer.hpp"
#include "store/rows/catalog.hpp"
#include "store/rows/identity.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {
namespace {

struct Headings {
  std::string_view sheet;
  std::array<std::string_view, 11> columns;
};

const Headings& headingsFor(std::string_view language) {
  static const std::map<std::string_view, Headings> kHeadings = {
      {"fr",
       {"Produits",
        {"Nom", "Référence", "Code-barres", "Catégorie", "Prix d’achat", "Prix de vente", "TVA",
         "Stock", "Unité", "Stock minimum", "Actif"}}},
      {"en",
       {"Products",
        {"Name", "SKU", "Barcode", "Category", "Purchase price", "Selling price", "VAT", "Stock",
         "Unit", "Minimum stock", "Active"}}},
      {"ar",
       {"المنتجات",
        {"الاسم", "المرجع", "الرمز الشريطي", "الفئة", "سعر الشراء", "سعر البيع", "الرسم", "المخزون",
         "الوحدة", "الحد الأدنى", "نشط"}}},
  };
  const auto found = kHeadings.find(language);
  // An unknown language falls back to the "fr" entry, and at() would throw if that entry were ever
  // removed from the map.
  return found == kHeadings.end() ? kHeadings.at("fr") : found->second;
}

}  // namespace

std::string productsWorkbook(Database& db, const Session& session, std::string_view language) {
  assertCan(session, Permission::DataExport);
  auto organization = db.get(
      select<rows::Organization>().where(eq(&rows::Organization::id, session.organizationId)));
  // Ends as ten to the power of the currency's decimals: with two decimals the loop leaves 100,
  // and a stored 9550 is written as 95.5. DZD stands in when the organization row is not found.
  double scale = 1;
  for (int i = 0; i < currencyDecimals(organization ? organization->currency : "DZD"); ++i) {
    scale *= 10;
  }
  // Loaded once so that naming a product's category costs a map lookup and not a query per row.
  std::map<std::string, std::string, std::less<>> categoryNames;
  for (const rows::Category& c :
       db.all(select<rows::Category>().where(inOrg<rows::Category>(session)))) {
    categoryNames.emplace(c.id, c.name);
  }

  const Headings& h = headingsFor(language);
  SheetToWrite sheet;
  sheet.name = std::string(h.sheet);
  const ColumnFormat formats[] = {ColumnFormat::Text,    ColumnFormat::Text,    ColumnFormat::Text,
                                  ColumnFormat::Text,    ColumnFormat::Money,   ColumnFormat::Money,
                                  ColumnFormat::Percent, ColumnFormat::Decimal, ColumnFormat::Text,
                                  ColumnFormat::Decimal, ColumnFormat::Text};
  for (std::size_t i = 0; i < h.columns.size(); ++i) {
    sheet.columns.push_back(
        {std::string(h.columns[i]), i == 0 ? std::optional<int>(34) : std::nullopt, formats[i]});
  }
  Sql query = selectProductsWithStock(session.storeId);
  // Name order is applied before the limit, so a catalogue beyond kCatalogueCsvLimit loses the end
  // of the alphabet.
  query.append(Sql(" WHERE p.\"organization_id\" = ? ORDER BY p.\"name\" LIMIT ?",
                   {session.organizationId, kCatalogueCsvLimit}));
  for (const ProductWithStock& item : productsWithStock(db.execute(query.stmt(Method::All)))) {
    const rows::Product& p = item.product;
    std::string category;
    // A product without a category, or whose category is not in the map, keeps an empty cell and
    // is still exported.
    if (p.categoryId) {
      if (auto found = categoryNames.find(*p.categoryId); found != categoryNames.end()) {
        category = found->second;
      }
    }
    // VAT is stored in ten-thousandths and quantities in thousandths: 1900 becomes 0.19, which the
    // Percent column expects as a fraction, and 12500 becomes 12.5.
    sheet.rows.push_back(
        {p.name, p.sku, p.barcode.value_or(""), category,
         static_cast<double>(p.purchasePrice) / scale, static_cast<double>(p.sellingPrice) / scale,
         static_cast<double>(p.vatRateBp) / 10000.0, static_cast<double>(item.stock) / 1000.0,
         p.unit, static_cast<double>(p.minimumStock) / 1000.0, std::string(p.active ? "1" : "0")});
  }
  return writeXlsx({sheet});
}

}  // namespace quorvel
