/*
 * Recognises import columns and units by comparing text after one shared normalization. The alias
 * table is passed through normalizeHeader once, on first use, to build an index from normalized
 * alias to field; mapImportColumns normalizes each header the same way and looks it up there.
 * importUnit uses the same normalization on a cell but has its own small table, whose keys are
 * already in normalized form.
 */
#include "services/catalog/import_columns.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <stdexcept>
#include <utility>

namespace quorvel {
namespace {

struct Aliases {
  ImportField field;
  std::vector<std::string_view> names;
};

// Built on the first call and kept until the program ends. The names are views of string literals,
// so they stay valid as long.
const std::vector<Aliases>& aliasTable() {
  static const std::vector<Aliases> table = {
      {ImportField::Sku, {"sku", "reference", "ref", "code", "المرجع"}},
      {ImportField::Barcode,
       {"barcode", "ean", "codebarre", "codebarres", "gtin", "الرمزالشريطي", "الباركود"}},
      {ImportField::Name,
       {"name", "nom", "designation", "libelle", "produit", "product", "الاسم", "التسمية"}},
      {ImportField::Category, {"category", "categorie", "famille", "الفئة"}},
      {ImportField::PurchasePrice,
       {"purchaseprice", "prixachat", "prixdachat", "cout", "cost", "سعرالشراء"}},
      {ImportField::SellingPrice,
       {"sellingprice", "prixvente", "prixdevente", "prix", "price", "سعرالبيع"}},
      {ImportField::Vat, {"vat", "tva", "tax", "taxe", "الرسم", "الضريبة"}},
      {ImportField::Stock, {"stock", "quantite", "qty", "quantity", "المخزون"}},
      {ImportField::Unit, {"unit", "unite", "الوحدة"}},
      {ImportField::MinimumStock,
       {"minimumstock", "stockmin", "stockminimum", "min", "الحدالأدنى"}},
  };
  return table;
}

// Normalized alias -> field, built once.
const std::map<std::string, ImportField, std::less<>>& aliasIndex() {
  // The aliases need the same normalization as the headers: NFD splits an Arabic letter such as أ
  // in two and its hamza stays, so a raw alias would not match. If two fields shared an alias,
  // emplace would keep the one listed first.
  static const auto index = [] {
    std::map<std::string, ImportField, std::less<>> out;
    for (const Aliases& a : aliasTable()) {
      for (std::string_view name : a.names) out.emplace(normalizeHeader(name), a.field);
    }
    return out;
  }();
  return index;
}

// Expects decomposed text: é arrives as e and U+0301, and only the second is dropped.
bool dropped(UChar32 c) {
  if (c >= 0x300 && c <= 0x36F) return true;  // combining marks of Latin letters
  if (u_isUWhiteSpace(c)) return true;
  switch (c) {
    case u'_':
    case u'-':
    case u'\'':
    case u'\u2019':
    case u'.':
    case u'(':
    case u')':
    case u'%':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string normalizeHeader(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  // The instance belongs to ICU and must not be deleted.
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU has no NFD normalizer");
  icu::UnicodeString decomposed =
      nfd->normalize(icu::UnicodeString::fromUTF8(
                         icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
                     status);
  if (U_FAILURE(status)) throw std::runtime_error("NFD normalization failed");
  decomposed.toLower(icu::Locale::getRoot());
  icu::UnicodeString kept;
  // The step is at the end of the body, as a code point outside the BMP takes two UTF-16 units.
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    if (!dropped(c)) kept.append(c);
    i += U16_LENGTH(c);
  }
  std::string out;
  kept.toUTF8String(out);
  return out;
}

std::map<ImportField, std::size_t> mapImportColumns(const std::vector<std::string>& header) {
  std::map<ImportField, std::size_t> columns;
  const auto& index = aliasIndex();
  // For the headers "Prix" and "Prix de vente", both selling price, column 0 is kept and column 1
  // ignored.
  for (std::size_t c = 0; c < header.size(); ++c) {
    auto found = index.find(normalizeHeader(header[c]));
    if (found != index.end()) columns.emplace(found->second, c);  // the leftmost stays
  }
  return columns;
}

std::optional<std::string> importUnit(std::string_view cell) {
  // Keys are looked up as written here, so a new one must be in normalized form: "Unité" is found
  // as "unite", and "Pcs." as "pcs".
  static const std::map<std::string, std::string, std::less<>> units = {
      {"pcs", "PCS"}, {"pc", "PCS"}, {"piece", "PCS"}, {"u", "PCS"}, {"unite", "PCS"},
      {"kg", "KG"},   {"l", "L"},    {"litre", "L"},   {"m", "M"},   {"", "PCS"}};
  auto found = units.find(normalizeHeader(cell));
  if (found == units.end()) return std::nullopt;
  return found->second;
}

}  // namespace quorvel
