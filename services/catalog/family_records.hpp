// The records of product families: what a new family (a model in sizes and colours) is made
// of, the combinations added later, and a family as listed with its grid of variants and
// their stock in the signed-in store.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/money.hpp"
#include "core/record_fields.hpp"
#include "services/catalog/product_records.hpp"
#include "store/rows/catalog.hpp"

namespace quorvel {

// Most variants one family is created with.
inline constexpr std::size_t kMaxFamilyVariants = 200;

struct FamilyInput {
  std::string name;
  std::optional<std::string> categoryId;
  std::optional<std::string> supplierId;
  std::vector<std::string> sizes;
  std::vector<std::string> colors;
  Money purchasePrice = 0;
  Money sellingPrice = 0;
  std::int64_t vatRateBp = 0;
  std::optional<Qty> minimumStock;
  bool generateBarcodes = true;
  // Opening stock per combination key (variantKey); a value of 0 or less writes nothing.
  std::map<std::string, Qty> initialStock;

  static constexpr std::string_view kName = "FamilyInput";
  static constexpr auto fields() {
    using I = FamilyInput;
    return std::tuple{optionalField("name", &I::name),
                      field("categoryId", &I::categoryId),
                      field("supplierId", &I::supplierId),
                      optionalField("sizes", &I::sizes),
                      optionalField("colors", &I::colors),
                      ruledField("purchasePrice", &I::purchasePrice, rejectAmount),
                      ruledField("sellingPrice", &I::sellingPrice, rejectAmount),
                      ruledField("vatRateBp", &I::vatRateBp, rejectAmount),
                      field("minimumStock", &I::minimumStock),
                      optionalField("generateBarcodes", &I::generateBarcodes),
                      optionalField("initialStock", &I::initialStock)};
  }
};

// One variant as a family's grid shows it. Archived variants are included.
struct VariantSummary {
  std::string productId;
  std::optional<std::string> size;
  std::optional<std::string> color;
  std::string sku;
  std::optional<std::string> barcode;
  Money sellingPrice = 0;
  Qty stock = 0;
  bool active = true;
  bool operator==(const VariantSummary&) const = default;

  static constexpr std::string_view kName = "VariantSummary";
  static constexpr auto fields() {
    using V = VariantSummary;
    return std::tuple{field("productId", &V::productId), field("size", &V::size),
                      field("color", &V::color),         field("sku", &V::sku),
                      field("barcode", &V::barcode),     field("sellingPrice", &V::sellingPrice),
                      field("stock", &V::stock),         field("active", &V::active)};
  }
};

// A family and its grid: sizes in size order, colours alphabetically, the variants by size
// then colour, and the sum of their stock.
struct FamilyWithGrid {
  rows::ProductFamily family;
  std::vector<std::string> sizes;
  std::vector<std::string> colors;
  std::vector<VariantSummary> variants;
  Qty totalStock = 0;
  bool operator==(const FamilyWithGrid&) const = default;

  static constexpr std::string_view kName = "FamilyWithGrid";
  static constexpr auto fields() {
    using F = FamilyWithGrid;
    return std::tuple{spread(&F::family), field("sizes", &F::sizes), field("colors", &F::colors),
                      field("variants", &F::variants), field("totalStock", &F::totalStock)};
  }
};

struct FamilyListOptions {
  std::string query = {};
  std::optional<std::string> categoryId = std::nullopt;

  static constexpr std::string_view kName = "FamilyListOptions";
  static constexpr auto fields() {
    using O = FamilyListOptions;
    return std::tuple{searchText(optionalField("query", &O::query)),
                      field("categoryId", &O::categoryId)};
  }
};

}  // namespace quorvel
