// Fetching the changed rows by key: one IN list per 400 keys (composite keys by their row
// key expression), every column of the table.
#include "services/sync/row_upload.hpp"

#include <unordered_map>

#include "services/sync/received_rows.hpp"
#include "store/sql.hpp"

namespace quorvel {
namespace {

// Reads the current content of changed keys and shapes it into wire rows in the order of the given
// list. uploadRows selects the rowKeySql expression ahead of the table's columns, indexes each
// chunk by that text and then walks the keys, so a key without a row becomes a deletion. rowKeySql
// joins key parts with '|', the separator ReceivedRow::keyValues splits on.
constexpr std::size_t kKeysPerRead = 400;

}  // namespace

std::string rowKeySql(const SyncedTable& table) {
  std::string sql;
  for (std::size_t i = 0; i < table.keyColumns.size(); ++i) {
    if (i > 0) sql += " || '|' || ";
    sql += quoteIdentifier(table.keyColumns[i]);
  }
  return sql;
}

std::vector<nlohmann::json> uploadRows(Database& db, const SyncedTable& table,
                                       const std::vector<std::string>& keys) {
  std::string columns;
  for (std::string_view c : table.columns) {
    if (!columns.empty()) columns += ", ";
    columns += quoteIdentifier(c);
  }
  std::string keySql = rowKeySql(table);
  std::vector<nlohmann::json> out;
  out.reserve(keys.size());
  // 1000 keys are read as 400, 400 and 200; an empty list runs no query.
  for (std::size_t start = 0; start < keys.size(); start += kKeysPerRead) {
    std::size_t end = std::min(keys.size(), start + kKeysPerRead);
    std::vector<Value> params(keys.begin() + static_cast<std::ptrdiff_t>(start),
                              keys.begin() + static_cast<std::ptrdiff_t>(end));
    Rows rows =
        db.execute({"SELECT " + keySql + ", " + columns + " FROM " + quoteIdentifier(table.name) +
                        " WHERE " + keySql + " IN (" + placeholderList(params.size()) + ")",
                    params, Method::All});
    std::unordered_map<std::string, const Row*> byKey;
    // The map points into rows, so it lives no longer than this chunk. std::get throws if the key
    // expression is not text.
    for (const Row& r : rows) byKey[std::get<std::string>(r[0])] = &r;
    for (std::size_t i = start; i < end; ++i) {
      nlohmann::json wire = {{"t", table.name}, {"pk", keys[i]}};
      auto found = byKey.find(keys[i]);
      if (found == byKey.end()) {
        wire["x"] = true;
      } else {
        nlohmann::json d = nlohmann::json::object();
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
          // Result column 0 is the key expression, so table column c sits at c + 1.
          d[std::string(table.columns[c])] = wireValue((*found->second)[c + 1]);
        }
        wire["d"] = std::move(d);
      }
      out.push_back(std::move(wire));
    }
  }
  return out;
}

}  // namespace quorvel
