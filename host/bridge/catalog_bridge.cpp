/*
 * Connects the catalogue and stock services to an RpcRouter. A call's token is resolved to a
 * session, its JSON is read through BridgeArgs into the service's input struct, the service runs,
 * and its result goes back as JSON; products/validate alone skips the session. The helpers at the
 * top decide what an absent, null or mistyped member means before a service sees it. The
 * registered handlers keep a pointer to this bridge, so it must outlive their use by the router.
 */
#include "host/bridge/catalog_bridge.hpp"

#include "host/bridge/bridge_args.hpp"
#include "host/bridge/catalog_json.hpp"
#include "services/catalog/product_validation.hpp"
#include "store/record_json.hpp"

namespace quorvel {

using nlohmann::json;

namespace {

// An amount of a product: anything but a whole number is the product rule's own refusal.
Money amount(const BridgeArgs& args, const char* field) {
  // Absent, null, 12.5 and "3" all come back as nothing here and so get the same refusal. The
  // dereference below relies on rejectAmount throwing.
  auto value = args.wholeNumber(field);
  if (!value) rejectAmount(field);
  return *value;
}

// Shared by create and validate, so both read a form the same way. The amounts are read in order,
// so with several wrong ones the purchase price is reported first.
ProductInput productInputFrom(const BridgeArgs& args) {
  ProductInput in;
  // A missing name becomes empty text and is left to the product rules, but a name of another type
  // fails here as a bad argument.
  in.name = args.optionalText("name").value_or("");
  in.sku = args.optionalText("sku");
  in.barcode = args.optionalText("barcode");
  in.description = args.optionalText("description");
  in.categoryId = args.optionalText("categoryId");
  in.brandId = args.optionalText("brandId");
  in.supplierId = args.optionalText("supplierId");
  in.purchasePrice = amount(args, "purchasePrice");
  in.sellingPrice = amount(args, "sellingPrice");
  in.vatRateBp = amount(args, "vatRateBp");
  in.unit = args.optionalText("unit");
  // Unlike the amounts above, a fraction in either stock figure is an argument error and not a
  // product rule's refusal.
  in.minimumStock = args.optionalInteger("minimumStock");
  in.trackStock = args.optionalBoolean("trackStock");
  in.initialStock = args.optionalInteger("initialStock");
  return in;
}

// Present members change the field; a nullable field present as null is cleared.
ProductPatch productPatchFrom(const BridgeArgs& args) {
  ProductPatch patch;
  // The has() test keeps an absent member from touching the field. {"barcode": null} passes it and
  // assigns an empty optional, which clears the barcode.
  auto nullable = [&](const char* name, Patch<std::optional<std::string>>& field) {
    if (args.has(name)) field = args.optionalText(name);
  };
  // text() refuses null, so the SKU and the unit can be changed but not cleared.
  auto required = [&](const char* name, Patch<std::string>& field) {
    if (args.has(name)) field = args.text(name);
  };
  auto money = [&](const char* name, Patch<Money>& field) {
    if (args.has(name)) field = amount(args, name);
  };
  required("sku", patch.sku);
  nullable("barcode", patch.barcode);
  // Null turns into empty text here instead of an argument error, the same reading as on create.
  if (args.has("name")) patch.name = args.optionalText("name").value_or("");
  nullable("description", patch.description);
  nullable("categoryId", patch.categoryId);
  nullable("brandId", patch.brandId);
  nullable("supplierId", patch.supplierId);
  money("purchasePrice", patch.purchasePrice);
  money("sellingPrice", patch.sellingPrice);
  money("vatRateBp", patch.vatRateBp);
  required("unit", patch.unit);
  // A null does not mean "keep" for these three: it sets the minimum to 0, and stock tracking and
  // the active flag to true. To keep a value, leave the member out.
  if (args.has("minimumStock"))
    patch.minimumStock = args.optionalInteger("minimumStock").value_or(0);
  if (args.has("trackStock")) patch.trackStock = args.optionalBoolean("trackStock").value_or(true);
  if (args.has("active")) patch.active = args.optionalBoolean("active").value_or(true);
  nullable("familyId", patch.familyId);
  nullable("variantSize", patch.variantSize);
  nullable("variantColor", patch.variantColor);
  return patch;
}

// A missing type fails inside text(), an unknown one such as "GIFT" below. The message names
// products/recordMovement outright, so another operation using this helper would report the wrong
// name.
MovementType movementTypeOf(const BridgeArgs& args) {
  auto type = movementTypeFromName(args.text("type"));
  if (!type)
    throw std::invalid_argument("invalid args for `products/recordMovement`: unknown `type`");
  return *type;
}

StockViewQuery stockViewQueryFrom(const BridgeArgs& args) {
  StockViewQuery query;
  query.search = args.optionalText("search").value_or("");
  query.category = args.optionalText("category");
  // An absent status leaves the filter unset, while an unknown name is refused, so a misspelt
  // filter cannot pass for no filter.
  if (auto status = args.optionalText("status")) {
    query.status = stockStatusFromName(*status);
    if (!query.status)
      throw std::invalid_argument("invalid args for `stockView/overview`: unknown `status`");
  }
  // Without a sort member the query keeps the order StockViewQuery starts with.
  if (auto sort = args.optionalText("sort")) {
    auto order = stockViewSortFromName(*sort);
    if (!order)
      throw std::invalid_argument("invalid args for `stockView/overview`: unknown `sort`");
    query.sort = *order;
  }
  query.descending = args.optionalBoolean("descending").value_or(false);
  query.offset = args.optionalInteger("offset").value_or(0);
  // value_or reads the limit the struct starts with, so the default page size is defined there and
  // not here.
  query.limit = args.optionalInteger("limit").value_or(query.limit);
  return query;
}

template <typename T, typename F>
json listJson(const std::vector<T>& items, F&& toJson) {
  // Starting from an explicit array makes an empty result come out as [], where a default json
  // value would be null.
  json out = json::array();
  for (const auto& item : items) out.push_back(toJson(item));
  return out;
}

}  // namespace

// The services are built on db_, so it has to stay declared ahead of them in the class.
CatalogBridge::CatalogBridge(StatementDriver& driver, SessionStore& sessions, Clock clock)
    : db_(driver),
      sessions_(sessions),
      products_(db_, clock),
      cards_(db_),
      stockView_(db_, clock) {}

void CatalogBridge::registerOn(RpcRouter& rpc) {
  // Every operation but validate acts for the session behind the token.
  auto add = [&](const std::string& name,
                 std::function<json(const Session&, const BridgeArgs&)> body) {
    // name and body are captured by value because they are gone once registerOn returns, while the
    // handler lives on in the router.
    rpc.add(name, [this, name, body](const json& args, const RpcContext& ctx) {
      // Resolving comes before the arguments are looked at, so a call without a valid session gets
      // the session error even when its arguments are wrong too.
      Session session = sessions_.resolve(ctx.sessionToken);
      return body(session, BridgeArgs(name, args));
    });
  };

  add("products/findByCode", [this](const Session& s, const BridgeArgs& args) -> json {
    auto found = products_.findByCode(s, args.text("code"));
    // An unknown code is an ordinary answer, null, and not an error.
    return found ? productWithStockJson(*found) : json(nullptr);
  });
  add("products/search", [this](const Session& s, const BridgeArgs& args) {
    SearchOptions options;
    // Absent or null options leave SearchOptions as it starts out; a given object replaces only
    // the settings it carries, apart from includeArchived, which falls back to false.
    if (auto given = args.optionalObject("options")) {
      options.includeArchived = given->optionalBoolean("includeArchived").value_or(false);
      options.categoryId = given->optionalText("categoryId");
      options.limit = given->optionalInteger("limit").value_or(options.limit);
    }
    return listJson(products_.search(s, args.optionalText("term").value_or(""), options),
                    productWithStockJson);
  });
  add("products/get", [this](const Session& s, const BridgeArgs& args) -> json {
    auto found = products_.get(s, args.text("productId"));
    return found ? productWithStockJson(*found) : json(nullptr);
  });
  add("products/create", [this](const Session& s, const BridgeArgs& args) {
    return recordJson(products_.create(s, productInputFrom(args)));
  });
  add("products/update", [this](const Session& s, const BridgeArgs& args) {
    // The patch object is mandatory, but an empty one is accepted and reaches the service with no
    // field set.
    return recordJson(
        products_.update(s, args.text("productId"), productPatchFrom(args.object("patch"))));
  });
  add("products/setActive", [this](const Session& s, const BridgeArgs& args) -> json {
    // The reader lets absent and null through as nothing, so the check below refuses them. A
    // default would change the product's state without the caller having said which way.
    auto active = args.optionalBoolean("active");
    if (!active)
      throw std::invalid_argument(
          "invalid args for `products/setActive`: `active` must be true or false");
    products_.setActive(s, args.text("productId"), *active);
    return nullptr;
  });
  add("products/nextInternalBarcode", [this](const Session& s, const BridgeArgs&) -> json {
    return products_.nextInternalBarcode(s);
  });
  add("products/listCategories", [this](const Session& s, const BridgeArgs&) {
    return listJson(products_.listCategories(s), [](const auto& c) { return recordJson(c); });
  });
  add("products/createCategory", [this](const Session& s, const BridgeArgs& args) {
    // A missing name goes to the service as empty text, so judging it is left to the service.
    return recordJson(products_.createCategory(s, args.optionalText("name").value_or(""),
                                               args.optionalText("parentId")));
  });
  add("products/deviceNumber",
      [this](const Session& s, const BridgeArgs&) -> json { return products_.deviceNumber(s); });
  add("products/assertUnique", [this](const Session& s, const BridgeArgs& args) -> json {
    // Success is a plain null; a clash reaches the caller as a thrown error.
    products_.assertUnique(s, args.text("sku"), args.optionalText("barcode"),
                           args.optionalText("excludeProductId"));
    return nullptr;
  });
  add("products/recordMovement", [this](const Session& s, const BridgeArgs& args) -> json {
    MovementRequest request;
    request.productId = args.text("productId");
    // The type is read before the quantity, so a call with both wrong reports the type.
    request.type = movementTypeOf(args);
    // Anything but a whole number is no quantity, which the service refuses as such.
    request.quantity = args.wholeNumber("quantity").value_or(0);
    request.note = args.optionalText("note");
    products_.recordMovement(s, request);
    return nullptr;
  });
  add("products/movements", [this](const Session& s, const BridgeArgs& args) {
    // Without a limit 100 movements are asked for; a limit such as 10.5 fails before the service
    // is called.
    return listJson(
        products_.movements(s, args.text("productId"), args.optionalInteger("limit").value_or(100)),
        [](const auto& m) { return recordJson(m); });
  });
  add("products/verifyStock", [this](const Session& s, const BridgeArgs&) {
    return listJson(products_.verifyStock(s), stockDriftJson);
  });
  add("stockCard/card", [this](const Session& s, const BridgeArgs& args) {
    StockCardRange range;
    // The two bounds are independent: a range may carry just one of them, and an absent range sets
    // neither.
    if (auto given = args.optionalObject("range")) {
      range.from = given->optionalInteger("from");
      range.to = given->optionalInteger("to");
    }
    return stockCardJson(cards_.card(s, args.text("productId"), range));
  });
  add("stockView/overview", [this](const Session& s, const BridgeArgs& args) {
    return stockViewPageJson(stockView_.overview(s, stockViewQueryFrom(args)));
  });
  add("stockView/summary", [this](const Session& s, const BridgeArgs&) {
    return stockSummaryJson(stockView_.summary(s));
  });

  // The product rules need no session: a form may check its input before it has one.
  rpc.add("products/validate", [](const json& args, const RpcContext&) -> json {
    // The operation name is passed by hand because this handler bypasses add(), which otherwise
    // supplies it. Null means the input passed; a broken rule is thrown.
    ProductService::validate(productInputFrom(BridgeArgs("products/validate", args)));
    return nullptr;
  });
}

}  // namespace quorvel
