// Reading answered values by position.
#include "cloud/sql_engine.hpp"

#include <stdexcept>

namespace quorvel::cloud {

// Reads one column of an answered row as the type the caller expects. Another type, null included,
// throws StorageError, so a column that may be null needs isNullAt first.
std::int64_t intAt(const SqlRow& row, std::size_t i) {
  if (const auto* v = std::get_if<std::int64_t>(&row.at(i))) return *v;
  throw StorageError("column " + std::to_string(i) + " is not an integer");
}

std::string textAt(const SqlRow& row, std::size_t i) {
  if (const auto* v = std::get_if<std::string>(&row.at(i))) return *v;
  throw StorageError("column " + std::to_string(i) + " is not text");
}

bool isNullAt(const SqlRow& row, std::size_t i) {
  return std::holds_alternative<std::monostate>(row.at(i));
}

}  // namespace quorvel::cloud
