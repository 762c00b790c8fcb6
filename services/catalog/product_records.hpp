// The records the product service takes and answers: a product with its quantity on hand in
// the signed-in store, the input of a new product, the patch of an update, search options,
// manual stock movements and the ledger check's findings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/list_page.hpp"
#include "core/money.hpp"
#include "core/record_fields.hpp"
#include "core/stock_rules.hpp"
#include "store/rows/catalog.hpp"

namespace quorvel {

// A product and its quantity on hand in the session's store (0 without a level row), with the
// status that quantity has against the product's minimum (what the screens' badges show).
struct ProductWithStock {
  rows::Product product;
  Qty stock = 0;
  StockStatus stockStatus = StockStatus::Ok;
  bool operator==(const ProductWithStock&) const = default;

  static constexpr std::string_view kName = "ProductWithStock";
  static constexpr auto fields() {
    using R = ProductWithStock;
    return std::tuple{spread(&R::product), field("stock", &R::stock),
                      field("stockStatus", &R::stockStatus)};
  }
};

// An amount that is not a whole number of minor units is the product rule's own refusal
// (VALIDATION "<field> must be a positive amount"), not a malformed argument.
[[noreturn]] void rejectAmount(std::string_view field);

// What a new product is made of. The SKU is generated when empty; missing optional fields
// take the product defaults (unit PCS, minimum 0, stock managed).
struct ProductInput {
  std::string name;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::optional<std::string> description;
  std::optional<std::string> categoryId;
  std::optional<std::string> brandId;
  std::optional<std::string> supplierId;
  Money purchasePrice = 0;
  Money sellingPrice = 0;
  std::int64_t vatRateBp = 0;
  std::optional<std::string> unit;
  std::optional<Qty> minimumStock;
  std::optional<bool> trackStock;
  // Opening stock in the session's store; its absolute value is recorded when not 0.
  std::optional<Qty> initialStock;

  static constexpr std::string_view kName = "ProductInput";
  static constexpr auto fields() {
    using I = ProductInput;
    return std::tuple{optionalField("name", &I::name),
                      field("sku", &I::sku),
                      field("barcode", &I::barcode),
                      field("description", &I::description),
                      field("categoryId", &I::categoryId),
                      field("brandId", &I::brandId),
                      field("supplierId", &I::supplierId),
                      ruledField("purchasePrice", &I::purchasePrice, rejectAmount),
                      ruledField("sellingPrice", &I::sellingPrice, rejectAmount),
                      ruledField("vatRateBp", &I::vatRateBp, rejectAmount),
                      field("unit", &I::unit),
                      field("minimumStock", &I::minimumStock),
                      field("trackStock", &I::trackStock),
                      field("initialStock", &I::initialStock)};
  }
};

// A field of a patch: absent keeps the stored value. Nullable fields are Patch<optional<T>>,
// so "set to null" differs from "not in the patch".
template <typename T>
using Patch = std::optional<T>;

// The fields an update may change (everything but the id, organization and timestamps; the
// search text follows the name, SKU and barcode).
struct ProductPatch {
  Patch<std::string> sku;                     // an empty SKU keeps the stored one
  Patch<std::optional<std::string>> barcode;  // null or empty removes the barcode
  Patch<std::string> name;
  Patch<std::optional<std::string>> description;
  Patch<std::optional<std::string>> categoryId;
  Patch<std::optional<std::string>> brandId;
  Patch<std::optional<std::string>> supplierId;
  Patch<Money> purchasePrice;
  Patch<Money> sellingPrice;
  Patch<std::int64_t> vatRateBp;
  Patch<std::string> unit;
  Patch<Qty> minimumStock;
  Patch<bool> trackStock;
  Patch<bool> active;
  Patch<std::optional<std::string>> familyId;
  Patch<std::optional<std::string>> variantSize;
  Patch<std::optional<std::string>> variantColor;

  static constexpr std::string_view kName = "ProductPatch";
  static constexpr auto fields() {
    using P = ProductPatch;
    return std::tuple{field("sku", &P::sku),
                      field("barcode", &P::barcode),
                      field("name", &P::name),
                      field("description", &P::description),
                      field("categoryId", &P::categoryId),
                      field("brandId", &P::brandId),
                      field("supplierId", &P::supplierId),
                      ruledField("purchasePrice", &P::purchasePrice, rejectAmount),
                      ruledField("sellingPrice", &P::sellingPrice, rejectAmount),
                      ruledField("vatRateBp", &P::vatRateBp, rejectAmount),
                      field("unit", &P::unit),
                      field("minimumStock", &P::minimumStock),
                      field("trackStock", &P::trackStock),
                      field("active", &P::active),
                      field("familyId", &P::familyId),
                      field("variantSize", &P::variantSize),
                      field("variantColor", &P::variantColor)};
  }
};

struct SearchOptions {
  bool includeArchived = false;
  std::optional<std::string> categoryId = std::nullopt;  // that category only, not its children
  std::int64_t limit = 50;  // 1 to kMaxListLimit, so no screen loads a whole catalogue

  static constexpr std::string_view kName = "SearchOptions";
  static constexpr auto fields() {
    using O = SearchOptions;
    return std::tuple{optionalField("includeArchived", &O::includeArchived),
                      field("categoryId", &O::categoryId), optionalField("limit", &O::limit)};
  }
};

// Which products the products screen lists: those whose search text holds every word of
// the term, active ones unless archived are asked for, of one exact category when given.
// The list runs by name (then insertion order), page after page to the catalogue's end.
struct ProductListFilter {
  std::string term = {};
  std::optional<std::string> categoryId = std::nullopt;
  bool includeArchived = false;

  static constexpr std::string_view kName = "ProductListFilter";
  static constexpr auto fields() {
    using F = ProductListFilter;
    return std::tuple{searchText(optionalField("term", &F::term)),
                      field("categoryId", &F::categoryId),
                      optionalField("includeArchived", &F::includeArchived)};
  }
};
using ProductListRequest = ListRequest<ProductListFilter>;
using ProductListPage = ListPage<ProductWithStock>;

// A stock movement entered by hand on the products screen.
struct MovementRequest {
  std::string productId;
  MovementType type = MovementType::Adjustment;
  Qty quantity = 0;  // signed for adjustments; the type gives the sign otherwise
  std::optional<std::string> note;

  static constexpr std::string_view kName = "MovementRequest";
  static constexpr auto fields() {
    using M = MovementRequest;
    // Anything but a whole number is no quantity, which the ledger refuses as such.
    return std::tuple{field("productId", &M::productId), field("type", &M::type),
                      lenientField("quantity", &M::quantity), field("note", &M::note)};
  }
};

// A product whose level quantity differs from the sum of its movements in the store.
struct StockDrift {
  std::string productId;
  Qty projected = 0;  // the level quantity
  Qty ledger = 0;     // the sum of the movements
  bool operator==(const StockDrift&) const = default;

  static constexpr std::string_view kName = "StockDrift";
  static constexpr auto fields() {
    return std::tuple{field("productId", &StockDrift::productId),
                      field("projected", &StockDrift::projected),
                      field("ledger", &StockDrift::ledger)};
  }
};

}  // namespace quorvel
