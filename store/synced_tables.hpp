// The tables that cloud sync carries between devices: their names in sending order (parents
// before children), their key columns and their columns, taken from the table records.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct SyncedTable {
  std::string_view name;
  // "id", or the two columns whose values joined by "|" make the row key.
  std::vector<std::string_view> keyColumns;
  // Every column in column order.
  std::vector<std::string_view> columns;
  // Whether versions of a row compare by their updated_at column (last writer wins).
  bool hasUpdatedAt = false;

  bool hasColumn(std::string_view column) const;
};

// The 36 synchronized tables in the order devices send and list them.
const std::vector<SyncedTable>& syncedTables();

// The table of that name, or nullptr when it is not synchronized.
const SyncedTable* findSyncedTable(std::string_view name);

// Position of a table in syncedTables(); std::invalid_argument for a table not synchronized.
std::size_t syncedTableRank(std::string_view name);

// The row key of a table from its key column values ("id", or "user_id|store_id").
std::string syncedRowKey(const SyncedTable& table, const std::vector<std::string>& keyValues);

}  // namespace quorvel
