// Conversion between JSON and database values as they cross the command channel: how each
// JSON parameter binds and how each stored value is answered.
#pragma once

#include <nlohmann/json.hpp>

#include "store/statement.hpp"

namespace quorvel {

// null -> NULL, booleans -> 1/0, integers -> int64 (above int64 max -> real), other numbers ->
// real, strings -> text, arrays and objects -> their compact JSON text.
Value valueFromJson(const nlohmann::json& j);

// NULL -> null, integers, reals, text, blobs -> arrays of byte values.
nlohmann::json valueToJson(const Value& v);
nlohmann::json rowsToJson(const Rows& rows);

}  // namespace quorvel
