// A table record as a JSON object under its field names (camel case), the form records take
// in outbox payloads and in answers to the screens: booleans as true/false, null for absent
// values, JSON text columns as their text, enum columns as their names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/enum_names.hpp"
#include "store/json_text.hpp"
#include "store/open_enum.hpp"
#include "store/table.hpp"

namespace quorvel {

// The field name of a column: "prices_include_tax" -> "pricesIncludeTax".
std::string camelCase(std::string_view columnName);

namespace detail {
inline nlohmann::json fieldJson(const std::string& v) {
  return v;
}
inline nlohmann::json fieldJson(std::int64_t v) {
  return v;
}
inline nlohmann::json fieldJson(double v) {
  return v;
}
inline nlohmann::json fieldJson(bool v) {
  return v;
}
inline nlohmann::json fieldJson(const JsonText& v) {
  return v.text;
}
template <NamedEnum E>
nlohmann::json fieldJson(E v) {
  return enumName(v);
}
template <NamedEnum E>
nlohmann::json fieldJson(const OpenEnum<E>& v) {
  return v.name;
}
template <typename T>
nlohmann::json fieldJson(const std::optional<T>& v) {
  return v ? fieldJson(*v) : nlohmann::json(nullptr);
}
}  // namespace detail

// Every column of the record, in column order.
//   recordJson(store)  // {"id": "...", "organizationId": "...", "allowNegativeStock": false, ...}
template <TableRecord R>
nlohmann::json recordJson(const R& record) {
  nlohmann::json out = nlohmann::json::object();
  std::apply(
      [&](const auto&... col) {
        ((out[camelCase(col.name)] = detail::fieldJson(record.*(col.field))), ...);
      },
      R::columns());
  return out;
}

// The records as a JSON array of such objects, in order.
template <TableRecord R>
nlohmann::json recordsJson(const std::vector<R>& records) {
  nlohmann::json out = nlohmann::json::array();
  for (const R& record : records) out.push_back(recordJson(record));
  return out;
}

}  // namespace quorvel
