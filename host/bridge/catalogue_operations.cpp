// The products screen's own operations: "products/list" (the catalogue page by page) and the
// models in sizes and colours, "families/...".
#include "host/bridge/operation.hpp"

namespace quorvel {
namespace {

// Read by families/get alone; the operations that take more than the id have records of their own.
struct FamilyIdArgs {
  std::string familyId;
  static constexpr std::string_view kName = "FamilyIdArgs";
  static constexpr auto fields() { return std::tuple{field("familyId", &FamilyIdArgs::familyId)}; }
};

// Either list may be left out and then arrives empty. Sending only sizes ["8 ans"] for a model in
// two colours adds two variants, one for each colour it already has.
struct AddVariantsArgs {
  std::string familyId;
  std::vector<std::string> sizes;
  std::vector<std::string> colors;
  static constexpr std::string_view kName = "AddVariantsArgs";
  static constexpr auto fields() {
    using A = AddVariantsArgs;
    return std::tuple{field("familyId", &A::familyId), optionalField("sizes", &A::sizes),
                      optionalField("colors", &A::colors)};
  }
};

// Uses the same ProductPatch as products/update, so a member added to that type becomes part of
// the input of both operations.
struct SetFamilyPricesArgs {
  std::string familyId;
  ProductPatch patch;
  static constexpr std::string_view kName = "SetFamilyPricesArgs";
  static constexpr auto fields() {
    return std::tuple{field("familyId", &SetFamilyPricesArgs::familyId),
                      field("patch", &SetFamilyPricesArgs::patch)};
  }
};

// Takes several models in one call, which spares a screen one request for each model. The list
// itself must be sent, as it is not an optionalField.
struct FamilyIdsArgs {
  std::vector<std::string> familyIds;
  static constexpr std::string_view kName = "FamilyIdsArgs";
  static constexpr auto fields() {
    return std::tuple{field("familyIds", &FamilyIdsArgs::familyIds)};
  }
};

using S = BridgeServices;
using U = Session;

}  // namespace

// Where a service method takes one request object, as list and create do, that type is read
// straight from the JSON; the records above serve methods with separate parameters. Other
// "products/" operations are in catalogOperations, so a new name must be checked against both
// tables.
OperationTable catalogueOperations() {
  return {
      withSession<ProductListRequest>(
          "products/list",
          [](S& s, const U& u, const ProductListRequest& a) { return s.products.list(u, a); }),
      withSession<FamilyInput>(
          "families/create",
          [](S& s, const U& u, const FamilyInput& a) { return s.families.create(u, a); }),
      withSession<AddVariantsArgs>("families/addVariants",
                                   [](S& s, const U& u, const AddVariantsArgs& a) {
                                     // sizes and colors have the same type, so swapping them would
                                     // compile and build the wrong grid; keep the order sizes,
                                     // then colors.
                                     return s.families.addVariants(u, a.familyId, a.sizes,
                                                                   a.colors);
                                   }),
      withSession<SetFamilyPricesArgs>("families/setPrices",
                                       [](S& s, const U& u, const SetFamilyPricesArgs& a) {
                                         // One patch covers the whole model: a sellingPrice of
                                         // 250000 is expected on each variant in the answer.
                                         return s.families.setPrices(u, a.familyId, a.patch);
                                       }),
      withSession<FamilyIdArgs>(
          "families/get",
          [](S& s, const U& u, const FamilyIdArgs& a) { return s.families.get(u, a.familyId); }),
      withSession<FamilyListOptions>(
          "families/list",
          [](S& s, const U& u, const FamilyListOptions& a) { return s.families.list(u, a); }),
      withSession<FamilyIdsArgs>("families/variants",
                                 [](S& s, const U& u, const FamilyIdsArgs& a) {
                                   // The answer is an object keyed by family id, so callers find a
                                   // model's variants by its id and not by its position in the
                                   // request.
                                   return s.families.variants(u, a.familyIds);
                                 }),
  };
}

}  // namespace quorvel
