// Wire rows as they come from the cloud, checked before any use: a known table, only that
// table's columns, scalar values, a key that is the row's own, and this device's business.
// A row that fails is not applied; the engine records it as an OPEN conflict.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/statement.hpp"
#include "store/synced_tables.hpp"

namespace quorvel {

struct ReceivedRow {
  const SyncedTable* table = nullptr;
  std::string pk;
  bool deleted = false;
  // The received columns, in the table's column order, with their values as statements bind
  // them (booleans as 1 and 0).
  std::vector<std::string> columns;
  std::vector<Value> values;
  nlohmann::json data;  // the received `d` object, for conflict records

  // The value of a received column, or nothing when the row does not carry it.
  const Value* value(std::string_view column) const;
  // The key column values, split from pk.
  std::vector<std::string> keyValues() const;
};

// A wire row that could not be taken, with what is known of it for the conflict record.
struct RefusedRow {
  std::string table;  // "" when the row named none
  std::string pk;
  std::string organizationId;
  std::string reason;
  nlohmann::json raw;
};

struct ReadRows {
  std::vector<ReceivedRow> rows;
  std::vector<RefusedRow> refused;
};

// Reads a page's rows for the business organizationId. A row is refused when it is not an
// object, names a table that is not synchronized or a column the table lacks, carries a value
// that is not a scalar, a key other than its key columns, or another business.
ReadRows readReceivedRows(const nlohmann::json& rows, const std::string& organizationId);

// One row read the same way (the retry of a row set aside), or its refusal.
std::optional<ReceivedRow> readReceivedRow(const nlohmann::json& row,
                                           const std::string& organizationId, RefusedRow* refusal);

// A statement value as a wire value: integers, reals, text, null.
nlohmann::json wireValue(const Value& value);

}  // namespace quorvel
