// Every statement here reads what it decides on inside the batch (the local row, the change
// log), so a local write either precedes the batch and is weighed, or follows it and is
// captured for the next push.
#include "services/sync/row_merge.hpp"

#include <stdexcept>

#include "store/sql.hpp"

namespace quorvel {
namespace {

// Builds the SQL and bound values that merge a received row; nothing is executed here.
// mergeStatements picks the path: deletion, stock movement, stock level, or the general one. The
// general statements work on each other's results, so their order matters: conflictRecord needs
// the local row and its sync_changes entry untouched, supersededChanges may then remove that
// entry, and upsert updates an existing row only when no entry is left. Parameters are positional,
// so each helper must append its values in the order in which its question marks enter the text.
std::string ident(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  // Quotes inside the name are not doubled, so callers pass only names that come from the
  // SyncedTable.
  out += '"';
  out.append(name);
  out += '"';
  return out;
}

// "id = ?" or "store_id = ? AND product_id = ?", with the key values appended to params.
std::string keyFilter(const ReceivedRow& row, std::vector<Value>& params,
                      const std::string& prefix = "") {
  // For pk "s1|p1" this gives two conditions and two parameters. Indexing keyColumns is in range
  // because parse compared the two counts.
  std::vector<std::string> keys = row.keyValues();
  std::string sql;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) sql += " AND ";
    sql += prefix + ident(row.table->keyColumns[i]) + " = ?";
    params.emplace_back(keys[i]);
  }
  return sql;
}

// The test runs with the statement, not when the text is built, so it sees entries removed earlier
// in the same batch.
std::string inChangeLog(const ReceivedRow& row, std::vector<Value>& params) {
  params.emplace_back(std::string(row.table->name));
  params.emplace_back(row.pk);
  return "EXISTS (SELECT 1 FROM sync_changes WHERE tbl = ? AND pk = ?)";
}

Value orNull(const Value* v) {
  return v ? *v : Value{};
}

Stmt deletion(const ReceivedRow& row, const std::string& organizationId) {
  Stmt s{"", {}, Method::Run};
  std::string table = ident(row.table->name);
  s.sql = "DELETE FROM " + table + " WHERE " + keyFilter(row, s.params);
  // The row itself brought no business to check, so the filter keeps the deletion within this one.
  s.sql += row.table->name == "organizations" ? " AND id = ?" : " AND organization_id = ?";
  s.params.emplace_back(organizationId);
  // A row with an unsent local change survives, and its change stays logged.
  s.sql += " AND NOT " + inChangeLog(row, s.params);
  return s;
}

std::vector<Stmt> stockMovement(const ReceivedRow& row, std::int64_t now) {
  // Must run before the movement's insert, because NOT EXISTS looks for the movement's id. With 10
  // in stock, a movement of -3 gives 7; when it arrives again the id is found and the level stays
  // 7. In the reverse order the level would never change. A level created here starts at cost 0.
  Stmt level{
      "INSERT INTO stock_levels (organization_id, store_id, product_id, quantity, average_cost, "
      "updated_at) SELECT ?, ?, ?, ?, 0, ? WHERE NOT EXISTS (SELECT 1 FROM stock_movements "
      "WHERE id = ?) ON CONFLICT (store_id, product_id) DO UPDATE SET quantity = quantity + "
      "excluded.quantity, updated_at = excluded.updated_at",
      {orNull(row.value("organization_id")), orNull(row.value("store_id")),
       orNull(row.value("product_id")), orNull(row.value("quantity")), now, row.pk},
      Method::Run};
  std::string columns, marks;
  for (std::size_t i = 0; i < row.columns.size(); ++i) {
    columns += (i ? ", " : "") + ident(row.columns[i]);
    marks += i ? ", ?" : "?";
  }
  // A movement already held is left as it is, matching the level statement that skipped it.
  Stmt movement{"INSERT INTO stock_movements (" + columns + ") VALUES (" + marks +
                    ") ON CONFLICT (id) DO NOTHING",
                row.values, Method::Run};
  return {level, movement};
}

// The received quantity is not used: a new level starts at 0 and an existing one keeps its own,
// because stockMovement adds the quantities. Taking it here as well would count the same stock
// twice.
Stmt stockLevel(const ReceivedRow& row, std::int64_t now) {
  // A missing or null cost is bound as 0, and a missing or null time as now.
  const Value* cost = row.value("average_cost");
  const Value* stamp = row.value("updated_at");
  return {
      "INSERT INTO stock_levels (organization_id, store_id, product_id, quantity, average_cost, "
      "updated_at) VALUES (?, ?, ?, 0, ?, ?) ON CONFLICT (store_id, product_id) DO UPDATE SET "
      "average_cost = excluded.average_cost",
      {orNull(row.value("organization_id")), orNull(row.value("store_id")),
       orNull(row.value("product_id")),
       cost && !std::holds_alternative<std::monostate>(*cost) ? *cost : Value{std::int64_t{0}},
       stamp && !std::holds_alternative<std::monostate>(*stamp) ? *stamp : Value{now}},
      Method::Run};
}

// The same setting made on two devices under two ids: the older copy gives way.
Stmt settingDuplicates(const ReceivedRow& row) {
  // The received id is spared, and a tie goes to the received copy: against a received updated_at
  // of 100, a local copy at 100 is deleted and one at 101 stays.
  return {
      "DELETE FROM settings WHERE organization_id = ? AND scope = ? AND scope_id = ? AND "
      "\"key\" = ? AND id <> ? AND updated_at <= ?",
      {orNull(row.value("organization_id")), orNull(row.value("scope")),
       orNull(row.value("scope_id")), orNull(row.value("key")), row.pk,
       orNull(row.value("updated_at"))},
      Method::Run};
}

// Selecting from the local table makes the record conditional: nothing is inserted when the row is
// not held locally, has no logged change, or already equals the received values.
Stmt conflictRecord(const ReceivedRow& row, std::int64_t now, const std::string& conflictId) {
  Stmt s{"", {}, Method::Run};
  std::string localJson = "json_object(";
  std::string differs;
  for (std::size_t i = 0; i < row.columns.size(); ++i) {
    localJson += (i ? ", '" : "'") + row.columns[i] + "', " + ident(row.columns[i]);
    // IS treats two nulls as equal; with = a null on both sides would make the comparison unknown.
    differs += (i ? " AND " : "") + ident(row.columns[i]) + " IS ?";
  }
  localJson += ")";
  std::string resolution = "'KEEP_LOCAL'";
  s.params = {conflictId};
  s.sql =
      "INSERT INTO sync_conflicts (id, organization_id, entity_type, entity_id, local_value, "
      "remote_value, status, resolution, resolved_by, resolved_at, created_at) SELECT ?, ";
  s.sql += row.table->name == "organizations" ? "id" : "organization_id";
  s.sql += ", ?, ?, " + localJson + ", ?, 'RESOLVED', ";
  s.params.emplace_back(std::string(row.table->name));
  s.params.emplace_back(row.pk);
  s.params.emplace_back(row.data.dump());
  // The comparison is the one in supersededChanges, so the record tells what then happens: 200
  // against a local 200 is KEEP_REMOTE. Without an updated_at column the logged change is kept,
  // hence KEEP_LOCAL.
  if (row.table->hasUpdatedAt) {
    s.sql += "CASE WHEN ? >= updated_at THEN 'KEEP_REMOTE' ELSE 'KEEP_LOCAL' END";
    s.params.push_back(orNull(row.value("updated_at")));
  } else {
    s.sql += resolution;
  }
  s.sql += ", 'auto', ?, ? FROM " + ident(row.table->name) + " WHERE ";
  s.params.emplace_back(now);
  s.params.emplace_back(now);
  s.sql += keyFilter(row, s.params);
  s.sql += " AND " + inChangeLog(row, s.params);
  s.sql += " AND NOT (" + differs + ")";
  // The values come last because the comparison is the last part with question marks, one per
  // received column in the same order.
  s.params.insert(s.params.end(), row.values.begin(), row.values.end());
  return s;
}

// The received version supersedes an unsent local change that is not newer.
Stmt supersededChanges(const ReceivedRow& row) {
  // It reads the local updated_at, so it has to run before upsert replaces it. If the row is gone
  // locally the subquery gives null and coalesce makes it 0: a received version stamped 1 then
  // clears the logged change.
  Stmt s{
      "DELETE FROM sync_changes WHERE tbl = ? AND pk = ? AND ? >= coalesce((SELECT "
      "updated_at FROM " +
          ident(row.table->name) + " WHERE ",
      {std::string(row.table->name), row.pk, orNull(row.value("updated_at"))},
      Method::Run};
  s.sql += keyFilter(row, s.params) + "), 0)";
  return s;
}

Stmt upsert(const ReceivedRow& row) {
  Stmt s{"", row.values, Method::Run};
  std::string columns, marks, sets;
  for (std::size_t i = 0; i < row.columns.size(); ++i) {
    columns += (i ? ", " : "") + ident(row.columns[i]);
    marks += i ? ", ?" : "?";
    bool isKey = false;
    // Key columns are the conflict target and already equal, so they stay out of SET. A row with
    // key columns alone leaves SET empty, and DO NOTHING takes its place below.
    for (std::string_view k : row.table->keyColumns) isKey = isKey || k == row.columns[i];
    if (!isKey) {
      sets += (sets.empty() ? "" : ", ") + ident(row.columns[i]) + " = excluded." +
              ident(row.columns[i]);
    }
  }
  std::string target;
  for (std::size_t i = 0; i < row.table->keyColumns.size(); ++i) {
    target += (i ? ", " : "") + ident(row.table->keyColumns[i]);
  }
  s.sql = "INSERT INTO " + ident(row.table->name) + " (" + columns + ") VALUES (" + marks +
          ") ON CONFLICT (" + target + ") DO ";
  if (sets.empty()) {
    s.sql += "NOTHING";
    return s;
  }
  // The condition limits only the update; a row not held locally is inserted whatever the log
  // says.
  s.sql += "UPDATE SET " + sets + " WHERE NOT " + inChangeLog(row, s.params);
  // A version older than the one held is never written over it, even without a local
  // change: a page answered twice, or late, must not undo what came after it.
  if (row.table->hasUpdatedAt && row.value("updated_at")) {
    s.sql += " AND excluded.updated_at >= " + ident(row.table->name) + ".updated_at";
  }
  return s;
}

}  // namespace

std::vector<Stmt> mergeStatements(const ReceivedRow& row, const std::string& organizationId,
                                  std::int64_t now, const std::string& conflictId) {
  // Tested before the table names, because a deletion has no column values for the other builders
  // to bind.
  if (row.deleted) return {deletion(row, organizationId)};
  if (row.table->name == "stock_movements") return stockMovement(row, now);
  if (row.table->name == "stock_levels") return {stockLevel(row, now)};
  std::vector<Stmt> out;
  if (row.table->name == "settings") out.push_back(settingDuplicates(row));
  out.push_back(conflictRecord(row, now, conflictId));
  if (row.table->hasUpdatedAt) out.push_back(supersededChanges(row));
  out.push_back(upsert(row));
  return out;
}

std::vector<Stmt> applyingBegin(std::int64_t now) {
  // SQLite turns this setting off again at every commit or rollback, so each batch needs it anew,
  // inside its transaction.
  return {{"PRAGMA defer_foreign_keys = ON", {}, Method::Run},
          {"INSERT OR REPLACE INTO sync_state (\"key\", value, updated_at) VALUES "
           "('sync.applying', '1', ?)",
           {now},
           Method::Run}};
}

// Belongs at the end of the same batch: a flag left behind would keep the capture triggers quiet
// for later local writes.
Stmt applyingEnd() {
  return {"DELETE FROM sync_state WHERE \"key\" = 'sync.applying'", {}, Method::Run};
}

}  // namespace quorvel
