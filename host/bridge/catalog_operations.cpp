// The catalogue and the stock ledger on the bridge: "products/...", "stockCard/card" and
// "stockView/...". Every operation acts for the token's session except products/validate,
// which a form may call before it has one.
#include "host/bridge/operation.hpp"

namespace quorvel {
namespace {

// The pattern the argument records here follow: fields() pairs a JSON member name with the C++
// member that receives it, and kName gives the record's name as text. {"code": "SUC-01"} therefore
// puts SUC-01 in code. A new member needs its own entry in fields() as well, or no JSON name leads
// to it.
struct CodeArgs {
  std::string code;
  static constexpr std::string_view kName = "CodeArgs";
  static constexpr auto fields() { return std::tuple{field("code", &CodeArgs::code)}; }
};

// Both members may be missing: term then keeps its initial empty string, and options stays without
// a value until the operation fills in the defaults.
struct SearchArgs {
  std::string term;
  std::optional<SearchOptions> options;
  static constexpr std::string_view kName = "SearchArgs";
  static constexpr auto fields() {
    return std::tuple{searchText(optionalField("term", &SearchArgs::term)),
                      field("options", &SearchArgs::options)};
  }
};

struct ProductIdArgs {
  std::string productId;
  static constexpr std::string_view kName = "ProductIdArgs";
  static constexpr auto fields() {
    return std::tuple{field("productId", &ProductIdArgs::productId)};
  }
};

// The id stands beside the patch, not inside it, so the patch holds nothing but changes. kName is
// separate text, so renaming the struct leaves it as it is.
struct UpdateArgs {
  std::string productId;
  ProductPatch patch;
  static constexpr std::string_view kName = "UpdateProductArgs";
  static constexpr auto fields() {
    return std::tuple{field("productId", &UpdateArgs::productId),
                      field("patch", &UpdateArgs::patch)};
  }
};

struct SetActiveArgs {
  std::string productId;
  // The initial true is no default for callers. The member is listed with field, not
  // optionalField, so a call with only productId is refused with "`active` must be true or false".
  bool active = true;
  static constexpr std::string_view kName = "SetProductActiveArgs";
  static constexpr auto fields() {
    return std::tuple{field("productId", &SetActiveArgs::productId),
                      field("active", &SetActiveArgs::active)};
  }
};

// A missing name is not refused while the arguments are read: it reaches createCategory as empty
// text, and the decision is left to the service. parentId without a value is passed on the same
// way.
struct CategoryArgs {
  std::string name;
  std::optional<std::string> parentId;
  static constexpr std::string_view kName = "CreateCategoryArgs";
  static constexpr auto fields() {
    return std::tuple{optionalField("name", &CategoryArgs::name),
                      field("parentId", &CategoryArgs::parentId)};
  }
};

// Only sku has to be sent. The two optionals go to the service as they are, so "no barcode" (no
// value) stays distinct from a barcode that is empty text.
struct UniqueArgs {
  std::string sku;
  std::optional<std::string> barcode;
  std::optional<std::string> excludeProductId;
  static constexpr std::string_view kName = "AssertUniqueArgs";
  static constexpr auto fields() {
    return std::tuple{field("sku", &UniqueArgs::sku), field("barcode", &UniqueArgs::barcode),
                      field("excludeProductId", &UniqueArgs::excludeProductId)};
  }
};

struct MovementsArgs {
  std::string productId;
  // Used when the caller names no limit: {"productId": "p"} asks for 100 movements, while adding
  // "limit": 20 asks for 20. The number goes to the service unchanged.
  std::int64_t limit = 100;
  static constexpr std::string_view kName = "MovementsArgs";
  static constexpr auto fields() {
    return std::tuple{field("productId", &MovementsArgs::productId),
                      optionalField("limit", &MovementsArgs::limit)};
  }
};

// A missing range is kept as "no value" here and turned into a default StockCardRange only when
// the card is asked for.
struct StockCardArgs {
  std::string productId;
  std::optional<StockCardRange> range;
  static constexpr std::string_view kName = "StockCardArgs";
  static constexpr auto fields() {
    return std::tuple{field("productId", &StockCardArgs::productId),
                      field("range", &StockCardArgs::range)};
  }
};

using S = BridgeServices;
using U = Session;

}  // namespace

// Each entry ties an operation name to the record its JSON is read into and a lambda that makes
// one service call. The template argument has to match the lambda's last parameter. Names are what
// callers send, so changing one breaks its screens. findByCode is the one entry wrapped in
// tillOperation, and the wrapper must move with it. validate takes no session, which is why it
// calls a static method and leaves the services unnamed.
OperationTable catalogOperations() {
  return {
      tillOperation(withSession<CodeArgs>(
          "products/findByCode",
          [](S& s, const U& u, const CodeArgs& a) { return s.products.findByCode(u, a.code); })),
      withSession<SearchArgs>("products/search",
                              [](S& s, const U& u, const SearchArgs& a) {
                                // Leaving options out equals sending a default-constructed
                                // SearchOptions, so the default values belong to that type and are
                                // not repeated here.
                                return s.products.search(u, a.term,
                                                         a.options.value_or(SearchOptions{}));
                              }),
      withSession<ProductIdArgs>(
          "products/get",
          [](S& s, const U& u, const ProductIdArgs& a) { return s.products.get(u, a.productId); }),
      withSession<ProductInput>(
          "products/create",
          [](S& s, const U& u, const ProductInput& a) { return s.products.create(u, a); }),
      withSession<UpdateArgs>("products/update",
                              [](S& s, const U& u, const UpdateArgs& a) {
                                return s.products.update(u, a.productId, a.patch);
                              }),
      withSession<SetActiveArgs>("products/setActive",
                                 [](S& s, const U& u, const SetActiveArgs& a) {
                                   // Nothing is returned, so the answer carries no product; a
                                   // screen that wants the changed record has to fetch it, for
                                   // example with products/get.
                                   s.products.setActive(u, a.productId, a.active);
                                 }),
      withSession<NoArgs>(
          "products/nextInternalBarcode",
          [](S& s, const U& u, const NoArgs&) { return s.products.nextInternalBarcode(u); }),
      withSession<NoArgs>(
          "products/listCategories",
          [](S& s, const U& u, const NoArgs&) { return s.products.listCategories(u); }),
      withSession<CategoryArgs>("products/createCategory",
                                [](S& s, const U& u, const CategoryArgs& a) {
                                  return s.products.createCategory(u, a.name, a.parentId);
                                }),
      withSession<NoArgs>(
          "products/deviceNumber",
          [](S& s, const U& u, const NoArgs&) { return s.products.deviceNumber(u); }),
      withoutSession<ProductInput>("products/validate",
                                   [](S&, const ProductInput& a) { ProductService::validate(a); }),
      withSession<UniqueArgs>("products/assertUnique",
                              [](S& s, const U& u, const UniqueArgs& a) {
                                // The lambda returns nothing: success has no data, and a clash can
                                // reach the caller only as a thrown error. Passing
                                // excludeProductId in the wrong place would still compile, since
                                // it has the same type as barcode.
                                s.products.assertUnique(u, a.sku, a.barcode, a.excludeProductId);
                              }),
      withSession<MovementRequest>(
          "products/recordMovement",
          [](S& s, const U& u, const MovementRequest& a) { s.products.recordMovement(u, a); }),
      withSession<MovementsArgs>("products/movements",
                                 [](S& s, const U& u, const MovementsArgs& a) {
                                   return s.products.movements(u, a.productId, a.limit);
                                 }),
      withSession<NoArgs>(
          "products/verifyStock",
          [](S& s, const U& u, const NoArgs&) { return s.products.verifyStock(u); }),
      withSession<StockCardArgs>("stockCard/card",
                                 [](S& s, const U& u, const StockCardArgs& a) {
                                   // Without a range the card is asked for with StockCardRange{},
                                   // so what period that covers is settled by the type and the
                                   // service.
                                   return s.stockCard.card(u, a.productId,
                                                           a.range.value_or(StockCardRange{}));
                                 }),
      withSession<StockViewQuery>(
          "stockView/overview",
          [](S& s, const U& u, const StockViewQuery& a) { return s.stockView.overview(u, a); }),
      withSession<NoArgs>("stockView/summary",
                          [](S& s, const U& u, const NoArgs&) { return s.stockView.summary(u); }),
  };
}

}  // namespace quorvel
