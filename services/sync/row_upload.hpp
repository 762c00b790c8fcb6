// The rows a push sends: the current content of the changed keys of one table, as wire rows,
// with a deletion for each key whose row is gone.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/database.hpp"
#include "store/synced_tables.hpp"

namespace quorvel {

// Read in chunks of 400 keys, in key order of the given list.
std::vector<nlohmann::json> uploadRows(Database& db, const SyncedTable& table,
                                       const std::vector<std::string>& keys);

// The SQL expression of a table's row key, as the capture triggers write it.
std::string rowKeySql(const SyncedTable& table);

}  // namespace quorvel
