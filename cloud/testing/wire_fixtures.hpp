// Test support: wire rows as a till sends them, made from the table records (every column,
// booleans as 0 and 1), for a business with a store and its catalogue and sales.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "store/rows.hpp"
#include "store/synced_tables.hpp"
#include "store/table.hpp"

namespace quorvel::cloud::testing {

// Names and values are paired by index, so columnNames and recordValues must list the columns in
// the same order. The key is built from the same values that go into d, which is what lets the row
// pass the pk check of readPushRows.
template <TableRecord R>
nlohmann::json wireRow(const R& record) {
  nlohmann::json d = nlohmann::json::object();
  auto names = columnNames<R>();
  auto values = recordValues(record);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Value& v = values[i];
    if (const auto* n = std::get_if<std::int64_t>(&v)) {
      d[std::string(names[i])] = *n;
    } else if (const auto* s = std::get_if<std::string>(&v)) {
      d[std::string(names[i])] = *s;
    } else {
      // A value that is neither integer nor text still gets its column, as null, so d names every
      // column of the record.
      d[std::string(names[i])] = nullptr;
    }
  }
  // The result is dereferenced at once, so R::kTable must name a synchronized table.
  const SyncedTable& table = *findSyncedTable(R::kTable);
  std::vector<std::string> key;
  // Key columns must hold text: converting a number or null to std::string here makes the JSON
  // library throw.
  for (std::string_view column : table.keyColumns) key.push_back(d[std::string(column)]);
  return {{"t", std::string(R::kTable)}, {"pk", syncedRowKey(table, key)}, {"d", d}};
}

// There is no d at all, because a row with x true and content is refused.
inline nlohmann::json deletion(const std::string& table, const std::string& pk) {
  return {{"t", table}, {"pk", pk}, {"x", true}};
}

// For this table the id itself is the owner, so it must equal the organization of the token that
// pushes it.
inline rows::Organization organization(const std::string& id, std::int64_t updatedAt = 1) {
  rows::Organization o;
  o.id = id;
  o.name = "Business " + id;
  o.createdAt = 1;
  o.updatedAt = updatedAt;
  return o;
}

inline rows::Store store(const std::string& org, const std::string& id,
                         const std::string& code = "ALG1") {
  rows::Store s;
  s.id = id;
  s.organizationId = org;
  s.code = code;
  s.name = "Store " + code;
  s.createdAt = s.updatedAt = 1;
  return s;
}

inline rows::Device device(const std::string& org, const std::string& storeId,
                           const std::string& id, std::int64_t number, const std::string& code) {
  rows::Device d;
  d.id = id;
  d.organizationId = org;
  d.storeId = storeId;
  d.number = number;
  d.code = code;
  d.name = "Till " + code;
  d.createdAt = d.updatedAt = 1;
  return d;
}

// The sku follows the id, so "p-1" gives "SKU-p-1", the sku that saleLine writes. Giving the same
// id a higher updatedAt makes a later version of the same product.
inline rows::Product product(const std::string& org, const std::string& id, std::int64_t updatedAt,
                             const std::string& name = "Milk 1 l") {
  rows::Product p;
  p.id = id;
  p.organizationId = org;
  p.sku = "SKU-" + id;
  p.name = name;
  p.searchText = name;
  p.sellingPrice = 11000;
  p.createdAt = 1;
  p.updatedAt = updatedAt;
  return p;
}

// The receipt number ends in seq without padding: 7 gives "ALG1-P01-7". Its prefix is fixed and
// matches the default code of store(), so it does not follow a store made with another code.
inline rows::Sale sale(const std::string& org, const std::string& storeId, const std::string& id,
                       std::int64_t seq) {
  rows::Sale s;
  s.id = id;
  s.organizationId = org;
  s.storeId = storeId;
  s.deviceId = "till-1";
  s.cashierId = "user-1";
  s.receiptSeq = seq;
  s.receiptNumber = "ALG1-P01-" + std::to_string(seq);
  s.currency = "DZD";
  s.total = 11000;
  s.createdAt = 5;
  return s;
}

// Describes the product that product() makes for id "p-1" with its default name and price. The
// total equals that of sale(), so one line accounts for a whole sale.
inline rows::SaleLine saleLine(const std::string& org, const std::string& saleId,
                               const std::string& id) {
  rows::SaleLine l;
  l.id = id;
  l.organizationId = org;
  l.saleId = saleId;
  l.lineNo = 1;
  l.productId = "p-1";
  l.sku = "SKU-p-1";
  l.productName = "Milk 1 l";
  l.unit = "PCS";
  l.quantity = 1000;
  l.unitPrice = 11000;
  l.total = 11000;
  return l;
}

// The quantity is stored with the sign the caller gives, and the type stays Sale whichever sign
// that is.
inline rows::StockMovement movement(const std::string& org, const std::string& storeId,
                                    const std::string& id, std::int64_t quantity) {
  rows::StockMovement m;
  m.id = id;
  m.organizationId = org;
  m.storeId = storeId;
  m.productId = "p-1";
  m.type = MovementType::Sale;
  m.quantity = quantity;
  m.createdAt = 5;
  return m;
}

}  // namespace quorvel::cloud::testing
