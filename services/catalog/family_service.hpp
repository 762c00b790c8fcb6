// FamilyService: models sold in sizes and colours. A family groups variants, each an ordinary
// product with its own SKU, barcode and stock; the service creates the whole size × colour
// grid in one batch, adds missing combinations, reprices every variant and lists the grids.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.hpp"
#include "services/catalog/family_records.hpp"
#include "services/catalog/product_service.hpp"
#include "services/clock.hpp"
#include "store/database.hpp"

namespace quorvel {

class FamilyService {
 public:
  FamilyService(Database& db, ProductService& products, Clock clock = {});

  // product.manage. Every combination of the cleaned sizes and colours becomes a variant with
  // a generated SKU (and barcode unless generateBarcodes is false) and its opening stock.
  // VALIDATION "Give at least one size or one colour", "Too many variants (200 max)", and the
  // product rules on name, prices and VAT rate.
  FamilyWithGrid create(const Session& session, const FamilyInput& input);
  // product.manage. The combinations of the family's sizes and colours with the new ones that
  // are not variants yet (archived ones count), copied from one variant, without stock.
  // NOT_FOUND "Family has no variants" for a family without any.
  FamilyWithGrid addVariants(const Session& session, std::string_view familyId,
                             const std::vector<std::string>& sizes,
                             const std::vector<std::string>& colors);
  // product.manage. The patch applied to each variant in grid order, one update each: a
  // refusal stops there and leaves the variants before it changed.
  FamilyWithGrid setPrices(const Session& session, std::string_view familyId,
                           const ProductPatch& patch);
  // NOT_FOUND "Product family not found".
  FamilyWithGrid get(const Session& session, std::string_view familyId);
  // product.view. Active families by name, of one category when given, whose name holds the
  // query.
  std::vector<FamilyWithGrid> list(const Session& session, const FamilyListOptions& options = {});
  // The variants of each family, stock in the session's store, archived ones included.
  std::map<std::string, std::vector<VariantSummary>> variants(
      const Session& session, const std::vector<std::string>& familyIds);

 private:
  // Generated codes for count new variants: SKUs from their names, barcodes (or none).
  std::vector<std::string> internalBarcodes(const Session& session, std::int64_t device,
                                            std::size_t count);
  FamilyWithGrid withGrid(rows::ProductFamily family, std::vector<VariantSummary> variants);

  Database& db_;
  ProductService& products_;
  Clock clock_;
};

}  // namespace quorvel
