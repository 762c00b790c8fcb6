// How the import recognises a file's columns and units: headers in French, English and Arabic
// compared after one normalization, and the unit words shops write.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The fields a column can give, in the order their aliases are listed.
enum class ImportField {
  Sku,
  Barcode,
  Name,
  Category,
  PurchasePrice,
  SellingPrice,
  Vat,
  Stock,
  Unit,
  MinimumStock,
};

// The text decomposed (NFD), without the combining marks U+0300..U+036F, in lower case, and
// without white space and the characters _ - ' ’ . ( ) %.
//   normalizeHeader("Prix d'achat") == "prixdachat"     normalizeHeader("Prix (DA)") == "prixda"
std::string normalizeHeader(std::string_view text);

// The column of each recognised field in a header row: the leftmost column whose normalized
// header is one of the field's aliases.
std::map<ImportField, std::size_t> mapImportColumns(const std::vector<std::string>& header);

// The unit a cell names (normalized as a header): pcs, pc, piece, u, unite -> PCS; kg -> KG;
// l, litre -> L; m -> M; an empty cell -> PCS; anything else nothing.
std::optional<std::string> importUnit(std::string_view cell);

}  // namespace quorvel
