/*
 * Turns the catalogue services' result structs into the JSON that the bridge handlers return. The
 * functions hold no state and calculate nothing: figures, order and totals are passed on as the
 * services gave them. Optional values go through orNull, so a key stays present with null when
 * there is no value, and lists start as arrays, so an empty one is [] and not null.
 */
#include "host/bridge/catalog_json.hpp"

#include "store/record_json.hpp"

namespace quorvel {

using nlohmann::json;

namespace {

template <typename T>
json orNull(const std::optional<T>& value) {
  // The test is for presence, not for the value: an optional holding 0 gives 0, and only an empty
  // one gives null.
  return value ? json(*value) : json(nullptr);
}

}  // namespace

json productWithStockJson(const ProductWithStock& product) {
  json out = recordJson(product.product);
  // The stock sits beside the record's own fields, not in a nested object. A record field of the
  // same name would be overwritten here.
  out["stock"] = product.stock;
  return out;
}

json stockDriftJson(const StockDrift& drift) {
  // The JSON library makes an object of a brace list when each element is a pair that starts with
  // a string. One element of another shape would turn the whole result into an array.
  return {{"productId", drift.productId}, {"projected", drift.projected}, {"ledger", drift.ledger}};
}

json stockCardJson(const StockCard& card) {
  json movements = json::array();
  for (const auto& m : card.movements) {
    movements.push_back({{"at", m.at},
                         {"type", m.type},
                         {"quantity", m.quantity},
                         {"balance", m.balance},
                         {"unitCost", orNull(m.unitCost)},
                         {"document", orNull(m.document)},
                         {"note", orNull(m.note)},
                         {"user", orNull(m.user)}});
  }
  // Only four fields of the product are sent, not the full record. The movements array is moved
  // in, so it must not be read after this statement.
  return {{"product",
           {{"id", card.product.id},
            {"name", card.product.name},
            {"sku", card.product.sku},
            {"unit", card.product.unit}}},
          {"opening", card.opening},
          {"closing", card.closing},
          {"totals", {{"in", card.totalIn}, {"out", card.totalOut}}},
          {"movements", std::move(movements)}};
}

json stockViewPageJson(const StockViewPage& page) {
  json stores = json::array();
  for (const auto& s : page.stores) {
    stores.push_back({{"id", s.id}, {"code", s.code}, {"name", s.name}, {"current", s.current}});
  }
  json rows = json::array();
  for (const auto& r : page.rows) {
    // The fields of the position are laid flat among the product's own, so a row has no nested
    // position. The status is sent as its name, such as "DORMANT", and byStore becomes an object
    // keyed by store id, as in {"store-1": 88000}.
    rows.push_back({{"productId", r.productId},
                    {"name", r.name},
                    {"sku", r.sku},
                    {"barcode", orNull(r.barcode)},
                    {"categoryId", orNull(r.categoryId)},
                    {"categoryName", r.categoryName},
                    {"familyId", orNull(r.familyId)},
                    {"unit", r.unit},
                    {"minimumStock", r.minimumStock},
                    {"sellingPrice", r.sellingPrice},
                    {"lastSaleAt", orNull(r.lastSaleAt)},
                    {"stock", r.stock},
                    {"unitCost", r.position.unitCost},
                    {"value", r.position.value},
                    {"retailValue", r.position.retailValue},
                    {"dailySales", r.position.dailySales},
                    {"daysOfCover", orNull(r.position.daysOfCover)},
                    {"status", stockStatusName(r.position.status)},
                    {"byStore", r.byStore}});
  }
  // The total is the page's own figure and not the number of rows sent, which the query's limit
  // can cut short.
  return {{"stores", std::move(stores)}, {"rows", std::move(rows)}, {"total", page.total}};
}

json stockSummaryJson(const StockSummary& summary) {
  const StockTotals& t = summary.totals;
  json categories = json::array();
  for (const auto& c : summary.byCategory) {
    // Each category carries its own sums, in the order the service chose; nothing is sorted or
    // added up here.
    categories.push_back(
        {{"name", c.name}, {"value", c.value}, {"units", c.units}, {"items", c.items}});
  }
  // The overall totals come from the service as well and are not derived from the category list
  // beside them.
  return {{"totals",
           {{"items", t.items},
            {"units", t.units},
            {"value", t.value},
            {"retailValue", t.retailValue},
            {"out", t.out},
            {"low", t.low},
            {"dormant", t.dormant},
            {"dormantValue", t.dormantValue}}},
          {"byCategory", std::move(categories)}};
}

}  // namespace quorvel
