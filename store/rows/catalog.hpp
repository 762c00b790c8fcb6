// Row records of the catalogue: categories, brands, families, products and promotions.
// Fields are the columns in column order; rows read back by position (store/table.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/promotion.hpp"
#include "store/json_text.hpp"
#include "store/open_enum.hpp"
#include "store/table.hpp"

namespace quorvel::rows {

// Holds catalogue rows as plain values and describes each table to generic code. A struct pairs
// its column names with its members in columns(), and recordJson walks that tuple to turn a row
// into JSON without knowing the type. Rows refer to one another by id text only, so a struct
// neither owns nor loads the row it points to. Member initializers give the values a row has
// before it is filled; rules that span several members are not enforced by the structs.
struct Category {
  static constexpr std::string_view kName = "Category";
  static constexpr std::string_view kTable = "categories";

  std::string id;
  std::string organizationId;
  // Empty when the category names no parent; recordJson then writes parentId as null and does not
  // leave the key out.
  std::optional<std::string> parentId;
  std::string name;
  std::int64_t sortOrder = 0;
  bool active = true;
  // The zeros are only starting values. The struct reads no clock, so the code that creates or
  // changes a row sets both times.
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  // Compares every member, the times included: two rows that differ only in updatedAt are not
  // equal.
  bool operator==(const Category&) const = default;
  // This order is what reading by position relies on. A new column needs its member and its entry
  // here at the place it has in the table; an entry out of place would pair a value with the wrong
  // member.
  static constexpr auto columns() {
    return std::tuple{column("id", &Category::id),
                      column("organization_id", &Category::organizationId),
                      column("parent_id", &Category::parentId),
                      column("name", &Category::name),
                      column("sort_order", &Category::sortOrder),
                      column("active", &Category::active),
                      column("created_at", &Category::createdAt),
                      column("updated_at", &Category::updatedAt)};
  }
};

struct Brand {
  static constexpr std::string_view kTable = "brands";

  std::string id;
  std::string organizationId;
  std::string name;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const Brand&) const = default;
  // The column names also decide the JSON keys: "organization_id" becomes organizationId. Renaming
  // a column here therefore changes what readers of the JSON see.
  static constexpr auto columns() {
    return std::tuple{column("id", &Brand::id), column("organization_id", &Brand::organizationId),
                      column("name", &Brand::name), column("created_at", &Brand::createdAt),
                      column("updated_at", &Brand::updatedAt)};
  }
};

struct ProductFamily {
  static constexpr std::string_view kName = "ProductFamily";
  static constexpr std::string_view kTable = "product_families";

  std::string id;
  std::string organizationId;
  std::string name;
  // Separate from the categoryId and supplierId a Product carries. Changing the family's value
  // does not touch its products' rows.
  std::optional<std::string> categoryId;
  std::optional<std::string> supplierId;
  bool active = true;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const ProductFamily&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &ProductFamily::id),
                      column("organization_id", &ProductFamily::organizationId),
                      column("name", &ProductFamily::name),
                      column("category_id", &ProductFamily::categoryId),
                      column("supplier_id", &ProductFamily::supplierId),
                      column("active", &ProductFamily::active),
                      column("created_at", &ProductFamily::createdAt),
                      column("updated_at", &ProductFamily::updatedAt)};
  }
};

struct Product {
  static constexpr std::string_view kName = "Product";
  static constexpr std::string_view kTable = "products";

  std::string id;
  std::string organizationId;
  std::string sku;
  std::optional<std::string> barcode;
  std::string name;
  // A stored column, not a value worked out from name. Assigning name leaves it as it was, so the
  // code that fills the row supplies both.
  std::string searchText;
  std::optional<std::string> description;
  std::optional<std::string> categoryId;
  std::optional<std::string> brandId;
  std::optional<std::string> supplierId;
  // Prices are integers, so a fraction cannot be held here; assigning a double would drop its
  // decimals.
  std::int64_t purchasePrice = 0;
  std::int64_t sellingPrice = 0;
  std::int64_t vatRateBp = 0;
  // Held as text and not as an enum, so the struct and recordJson pass on a value outside this
  // list unchanged.
  std::string unit = "PCS";  // PCS | KG | L | M
  std::int64_t minimumStock = 0;
  bool trackStock = true;
  bool active = true;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  // These three follow updated_at in columns() as well. Moving them up beside the other ids would
  // break reading by position unless the table's columns moved too.
  std::optional<std::string> familyId;
  // Size and colour are optional independently, so a product may have one without the other.
  std::optional<std::string> variantSize;
  std::optional<std::string> variantColor;

  bool operator==(const Product&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &Product::id),
                      column("organization_id", &Product::organizationId),
                      column("sku", &Product::sku),
                      column("barcode", &Product::barcode),
                      column("name", &Product::name),
                      column("search_text", &Product::searchText),
                      column("description", &Product::description),
                      column("category_id", &Product::categoryId),
                      column("brand_id", &Product::brandId),
                      column("supplier_id", &Product::supplierId),
                      column("purchase_price", &Product::purchasePrice),
                      column("selling_price", &Product::sellingPrice),
                      column("vat_rate_bp", &Product::vatRateBp),
                      column("unit", &Product::unit),
                      column("minimum_stock", &Product::minimumStock),
                      column("track_stock", &Product::trackStock),
                      column("active", &Product::active),
                      column("created_at", &Product::createdAt),
                      column("updated_at", &Product::updatedAt),
                      column("family_id", &Product::familyId),
                      column("variant_size", &Product::variantSize),
                      column("variant_color", &Product::variantColor)};
  }
};

struct Promotion {
  static constexpr std::string_view kTable = "promotions";

  std::string id;
  std::string organizationId;
  std::string name;
  // Open: a promotion made on a device of a newer version may be of a kind this one lacks.
  OpenEnum<PromotionKind> kind = PromotionKind::Percent;
  // The four numbers are optional because the struct does not tie them to kind. Code that reads a
  // promotion has to check that the one it needs is present.
  std::optional<std::int64_t> valueBp;
  std::optional<std::int64_t> amount;
  std::optional<std::int64_t> buyQty;
  std::optional<std::int64_t> getQty;
  // Open like kind: recordJson writes the name it holds, so a target this version does not know
  // can still be passed on.
  OpenEnum<PromotionTarget> appliesTo = PromotionTarget::All;
  // Starts as an empty JSON list, so a new row already holds text that parses. In recordJson the
  // list comes out as a string, not as a nested array, and its reader has to parse that string.
  JsonText categoryIds = JsonText::emptyArray();
  JsonText familyIds = JsonText::emptyArray();
  JsonText productIds = JsonText::emptyArray();
  // Each end of the period is optional on its own, so a row may have a start, an end, both or
  // neither.
  std::optional<std::int64_t> startsAt;
  std::optional<std::int64_t> endsAt;
  JsonText days = JsonText::emptyArray();
  // Absent and 0 are different here: 0 is a minute that was set, absent is written as null. Test
  // for presence, not for a nonzero value.
  std::optional<std::int64_t> fromMinute;
  std::optional<std::int64_t> toMinute;
  JsonText storeIds = JsonText::emptyArray();
  bool active = true;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const Promotion&) const = default;
  // A value bound to the wrong neighbour of the same type would still compile, as with
  // category_ids and family_ids, so check each pair of name and member when editing.
  static constexpr auto columns() {
    return std::tuple{column("id", &Promotion::id),
                      column("organization_id", &Promotion::organizationId),
                      column("name", &Promotion::name),
                      column("kind", &Promotion::kind),
                      column("value_bp", &Promotion::valueBp),
                      column("amount", &Promotion::amount),
                      column("buy_qty", &Promotion::buyQty),
                      column("get_qty", &Promotion::getQty),
                      column("applies_to", &Promotion::appliesTo),
                      column("category_ids", &Promotion::categoryIds),
                      column("family_ids", &Promotion::familyIds),
                      column("product_ids", &Promotion::productIds),
                      column("starts_at", &Promotion::startsAt),
                      column("ends_at", &Promotion::endsAt),
                      column("days", &Promotion::days),
                      column("from_minute", &Promotion::fromMinute),
                      column("to_minute", &Promotion::toMinute),
                      column("store_ids", &Promotion::storeIds),
                      column("active", &Promotion::active),
                      column("created_at", &Promotion::createdAt),
                      column("updated_at", &Promotion::updatedAt)};
  }
};

}  // namespace quorvel::rows
