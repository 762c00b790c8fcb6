// The cloud's statements, written once for both engines (plain SQL, '?' placeholders, ON
// CONFLICT upserts). Every stored row carries its position: the number of the transaction that
// last changed it and its place among that transaction's rows. A pull hands rows out in position
// order but never past the point below which every transaction has ended, so a transaction that
// commits late is never jumped over. On SQLite the write transaction excludes every other writer
// and the business's counter row numbers transactions in commit order; that point is the next
// number. On PostgreSQL pushes of one business run side by side: the number is the transaction's
// own id, and the point the oldest id still running when the reader's snapshot was taken (a
// database sequence would not do: it hands numbers out before commit, so a reader could see 12
// while 11 is still uncommitted, move past 11 and never see it).
//
// Pushes that touch the same rows at once are kept apart by row locks (FOR UPDATE on the stored
// rows, taken in key order) and by inserting new rows only where none appeared meanwhile; a push
// that finds one did starts over, so every decision is made against the latest stored version.
#include "cloud/cloud_store.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "cloud/cloud_row_queries.hpp"
#include "core/uuid.hpp"
#include "store/rows/identity.hpp"
#include "store/table.hpp"

namespace quorvel::cloud {
namespace {

using nlohmann::json;

// A push of the usual 1,000 rows is one read and one write of each kind; 1,000 rows of 11 values
// stay below both engines' limits on bound values (SQLite 32,766, PostgreSQL 65,535).
constexpr std::size_t kKeysPerRead = 1000;
constexpr std::size_t kRowsPerWrite = 1000;

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS cloud_organizations ("
    " id TEXT PRIMARY KEY NOT NULL,"
    " name TEXT NOT NULL,"
    " last_tx BIGINT NOT NULL DEFAULT 0,"
    " created_at BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS cloud_owners ("
    " organization_id TEXT NOT NULL REFERENCES cloud_organizations (id),"
    " email TEXT NOT NULL,"
    " password_hash TEXT NOT NULL,"
    " created_at BIGINT NOT NULL,"
    " PRIMARY KEY (organization_id, email))",
    "CREATE INDEX IF NOT EXISTS cloud_owners_email_idx ON cloud_owners (email)",
    "CREATE TABLE IF NOT EXISTS cloud_devices ("
    " id TEXT PRIMARY KEY NOT NULL,"
    " organization_id TEXT NOT NULL REFERENCES cloud_organizations (id),"
    " token_hash TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " device_type TEXT NOT NULL,"
    " created_at BIGINT NOT NULL,"
    " revoked_at BIGINT)",
    "CREATE INDEX IF NOT EXISTS cloud_devices_org_idx ON cloud_devices (organization_id)",
    "CREATE TABLE IF NOT EXISTS cloud_login_tokens ("
    " token_hash TEXT PRIMARY KEY NOT NULL,"
    " email TEXT NOT NULL,"
    " expires_at BIGINT NOT NULL)",
    // (tx, seq): the row's latest change; (created_tx, created_seq): the change that first stored
    // it (the first download walks rows that existed when it began, in that order).
    // No foreign key to cloud_organizations: every insert would lock the business's one row
    // for share, and the pushes of a business would queue on that row's lock list. The
    // organization always comes from a device token, whose device row references it.
    "CREATE TABLE IF NOT EXISTS cloud_rows ("
    " organization_id TEXT NOT NULL,"
    " tbl TEXT NOT NULL,"
    " pk TEXT NOT NULL,"
    " tx BIGINT NOT NULL,"
    " seq BIGINT NOT NULL,"
    " created_tx BIGINT NOT NULL,"
    " created_seq BIGINT NOT NULL,"
    " deleted BIGINT NOT NULL,"
    " updated_at BIGINT,"
    " origin TEXT NOT NULL,"
    " content TEXT,"
    " PRIMARY KEY (organization_id, tbl, pk))",
    "CREATE UNIQUE INDEX IF NOT EXISTS cloud_rows_change_uq ON cloud_rows (organization_id, tx, "
    "seq)",
    // Partial, so that key lookups (which do not say deleted = 0) are never planned on it:
    // before the engine has statistics it would otherwise read a business's whole table.
    "CREATE INDEX IF NOT EXISTS cloud_rows_walk_idx ON cloud_rows (organization_id, tbl, "
    "created_tx, created_seq) WHERE deleted = 0",
    // Where transactions are numbered by the engine's ids: what is added to them, and the
    // number of the last start of the service (see createSchema).
    "CREATE TABLE IF NOT EXISTS cloud_numbering ("
    " id BIGINT PRIMARY KEY NOT NULL,"
    " tx_offset BIGINT NOT NULL,"
    " started_at BIGINT NOT NULL)",
};

std::string placeholders(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i == 0 ? "?" : ",?";
  return out;
}

std::optional<std::string> optionalText(const SqlRow& row, std::size_t i) {
  if (isNullAt(row, i)) return std::nullopt;
  return textAt(row, i);
}

// A stored row as a push compares against it.
struct StoredRow {
  ChangePosition created;
  bool deleted = false;
  std::optional<std::int64_t> updatedAt;
  std::string content;
};

using RowKey = std::pair<std::string_view, std::string>;  // table name, pk

// Reads the stored rows of n keys (values: the keys, then organization and table). Where the
// engine could plan a key list as a scan of the business's table, each key is looked up by
// itself; the locks are then taken in the order of the list.
std::string storedRowsQuery(SqlEngine& engine, std::size_t n) {
  std::string keys;
  for (std::size_t i = 0; i < n; ++i) keys += i == 0 ? "(?)" : ",(?)";
  const std::string row =
      "SELECT pk, created_tx, created_seq, deleted, updated_at, content FROM cloud_rows WHERE ";
  if (engine.looksUpKeyListsOneByOne()) {
    return "SELECT r.* FROM (VALUES " + keys + ") AS k (pk) CROSS JOIN LATERAL (" + row +
           "pk = k.pk AND organization_id = ? AND tbl = ?" + std::string(engine.lockRowsClause()) +
           ") AS r";
  }
  return row + "pk IN (" + placeholders(n) + ") AND organization_id = ? AND tbl = ?" +
         std::string(engine.lockRowsClause());
}

// The stored versions of the pushed rows, locked against other writers until commit. Pushes
// lock in table and key order (the order of a key index scan), so they seldom wait on each
// other in a circle; when they do, the engine undoes one and it starts over.
std::map<RowKey, StoredRow> readStored(SqlEngine& engine, SqlTransaction& tx,
                                       const std::string& organizationId,
                                       const std::vector<WireRow>& rows) {
  std::map<std::string_view, std::set<std::string>> keysByTable;
  for (const WireRow& row : rows) keysByTable[row.table->name].insert(row.pk);
  std::map<RowKey, StoredRow> stored;
  for (const auto& [table, keys] : keysByTable) {
    std::vector<std::string> all(keys.begin(), keys.end());
    for (std::size_t start = 0; start < all.size(); start += kKeysPerRead) {
      std::size_t n = std::min(kKeysPerRead, all.size() - start);
      std::vector<SqlValue> params;
      for (std::size_t i = 0; i < n; ++i) params.emplace_back(all[start + i]);
      params.emplace_back(organizationId);
      params.emplace_back(std::string(table));
      SqlRows found = tx.query(storedRowsQuery(engine, n), params);
      for (const SqlRow& r : found) {
        StoredRow s;
        s.created = {intAt(r, 1), intAt(r, 2)};
        s.deleted = intAt(r, 3) != 0;
        if (!isNullAt(r, 4)) s.updatedAt = intAt(r, 4);
        s.content = optionalText(r, 5).value_or("");
        stored.emplace(RowKey{table, textAt(r, 0)}, std::move(s));
      }
    }
  }
  return stored;
}

struct PendingWrite {
  std::string_view table;
  std::string pk;
  StoredRow row;
  bool stored = false;  // a version (or a tombstone) of the row was stored before
  ChangePosition at;
};

// New rows are inserted only where no other push stored the same row meanwhile: answers
// whether every one of them went in. Rows stored before (locked by readStored) are replaced.
bool writeRows(SqlTransaction& tx, const std::string& organizationId, const std::string& origin,
               const std::vector<PendingWrite>& writes, bool replacing) {
  std::vector<const PendingWrite*> chosen;
  for (const PendingWrite& w : writes) {
    if (w.stored == replacing) chosen.push_back(&w);
  }
  std::size_t inserted = 0;
  for (std::size_t start = 0; start < chosen.size(); start += kRowsPerWrite) {
    std::size_t n = std::min(kRowsPerWrite, chosen.size() - start);
    std::string sql =
        "INSERT INTO cloud_rows (organization_id, tbl, pk, tx, seq, created_tx, created_seq, "
        "deleted, updated_at, origin, content) VALUES ";
    std::vector<SqlValue> params;
    params.reserve(n * 11);
    for (std::size_t i = 0; i < n; ++i) {
      const PendingWrite& w = *chosen[start + i];
      sql += i == 0 ? "(?,?,?,?,?,?,?,?,?,?,?)" : ",(?,?,?,?,?,?,?,?,?,?,?)";
      params.emplace_back(organizationId);
      params.emplace_back(std::string(w.table));
      params.emplace_back(w.pk);
      params.emplace_back(w.at.tx);
      params.emplace_back(w.at.seq);
      params.emplace_back(w.row.created.tx);
      params.emplace_back(w.row.created.seq);
      params.emplace_back(std::int64_t{w.row.deleted ? 1 : 0});
      if (w.row.updatedAt) {
        params.emplace_back(*w.row.updatedAt);
      } else {
        params.emplace_back(std::monostate{});
      }
      params.emplace_back(origin);
      if (w.row.deleted) {
        params.emplace_back(std::monostate{});
      } else {
        params.emplace_back(w.row.content);
      }
    }
    if (replacing) {
      sql +=
          " ON CONFLICT (organization_id, tbl, pk) DO UPDATE SET tx = excluded.tx, "
          "seq = excluded.seq, deleted = excluded.deleted, updated_at = excluded.updated_at, "
          "origin = excluded.origin, content = excluded.content";
      tx.query(sql, params);
    } else {
      sql += " ON CONFLICT (organization_id, tbl, pk) DO NOTHING RETURNING 1";
      inserted += tx.query(sql, params).size();
    }
  }
  return replacing || inserted == chosen.size();
}

// The number of the running write transaction, in commit order where writers exclude each
// other (the business's counter, taken here) and by start otherwise (the engine's own).
std::int64_t transactionNumber(SqlEngine& engine, SqlTransaction& tx,
                               const std::string& organizationId, std::int64_t offset) {
  if (auto query = engine.transactionNumberQuery(); !query.empty()) {
    return intAt(tx.query(query).front(), 0) + offset;
  }
  SqlRows rows = tx.query(
      "UPDATE cloud_organizations SET last_tx = last_tx + 1 WHERE id = ? RETURNING last_tx",
      {organizationId});
  if (rows.empty()) throw StorageError("no such organization: " + organizationId);
  return intAt(rows.front(), 0);
}

// In a read snapshot: every transaction numbered below the answer had ended when it was taken.
std::int64_t endedBelow(SqlEngine& engine, SqlTransaction& tx, const std::string& organizationId,
                        std::int64_t offset) {
  if (auto query = engine.endedBelowQuery(); !query.empty()) {
    return intAt(tx.query(query).front(), 0) + offset;
  }
  SqlRows rows =
      tx.query("SELECT last_tx + 1 FROM cloud_organizations WHERE id = ?", {organizationId});
  return rows.empty() ? 1 : intAt(rows.front(), 0);
}

// Pushes start over at most this many times when other pushes keep storing the same new rows.
constexpr int kPushAttempts = 8;

std::string jsonText(const json& value, const char* member) {
  auto it = value.find(member);
  return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A stored row's content as JSON; a damaged text reads as an empty object.
json parsedContent(const std::string& content) {
  json parsed = json::parse(content, nullptr, false);
  return parsed.is_object() ? parsed : json::object();
}

json valueJson(const Value& value) {
  if (const auto* n = std::get_if<std::int64_t>(&value)) return *n;
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  return nullptr;
}

// The devices row of a joined device, every column of the table record.
std::string deviceRowContent(const rows::Device& device) {
  json content = json::object();
  auto names = columnNames<rows::Device>();
  auto values = recordValues(device);
  for (std::size_t i = 0; i < names.size(); ++i)
    content[std::string(names[i])] = valueJson(values[i]);
  return content.dump();
}

}  // namespace

void CloudStore::createSchema() {
  auto tx = engine_.begin(Access::Write);
  if (auto lock = engine_.schemaLockStatement(); !lock.empty()) tx->query(lock);
  for (const char* statement : kSchema) tx->query(statement);
  if (auto query = engine_.transactionNumberQuery(); !query.empty()) {
    // Transaction ids start low again in a cluster the database was restored into: numbers are
    // the id plus an offset that keeps them after every number of the last start (and, after a
    // restore, after every stored position).
    tx->query(
        "INSERT INTO cloud_numbering (id, tx_offset, started_at) VALUES (1, 0, 0) "
        "ON CONFLICT (id) DO NOTHING");
    SqlRow clock = tx->query("SELECT tx_offset, started_at FROM cloud_numbering").front();
    std::int64_t offset = intAt(clock, 0);
    const std::int64_t startedAt = intAt(clock, 1);
    const std::int64_t id = intAt(tx->query(query).front(), 0);
    if (id + offset <= startedAt) {
      SqlRows highest = tx->query("SELECT max(tx) FROM cloud_rows");
      const std::int64_t last =
          std::max(startedAt, isNullAt(highest.front(), 0) ? 0 : intAt(highest.front(), 0));
      offset = last + 1 - id;
    }
    tx->query("UPDATE cloud_numbering SET tx_offset = ?, started_at = ?", {offset, id + offset});
    txOffset_ = offset;
  }
  tx->commit();
}

bool CloudStore::organizationExists(const std::string& organizationId) {
  auto tx = engine_.begin(Access::Read);
  return !tx->query("SELECT 1 FROM cloud_organizations WHERE id = ?", {organizationId}).empty();
}

std::optional<std::string> CloudStore::ownerPasswordHash(const std::string& organizationId,
                                                         const std::string& email) {
  auto tx = engine_.begin(Access::Read);
  SqlRows rows =
      tx->query("SELECT password_hash FROM cloud_owners WHERE organization_id = ? AND email = ?",
                {organizationId, email});
  if (rows.empty()) return std::nullopt;
  return textAt(rows.front(), 0);
}

std::vector<OwnerAccount> CloudStore::ownerAccounts(const std::string& email) {
  auto tx = engine_.begin(Access::Read);
  std::vector<OwnerAccount> accounts;
  for (const SqlRow& row : tx->query("SELECT organization_id, password_hash FROM cloud_owners "
                                     "WHERE email = ? ORDER BY organization_id",
                                     {email})) {
    accounts.push_back({textAt(row, 0), textAt(row, 1)});
  }
  return accounts;
}

RegisterOutcome CloudStore::registerDevice(const Registration& r) {
  auto tx = engine_.begin(Access::Write);
  bool exists = !tx->query("SELECT id FROM cloud_organizations WHERE id = ?" +
                               std::string(engine_.lockRowsClause()),
                           {r.organizationId})
                     .empty();
  if (!exists) {
    if (!r.newOwnerHash) throw std::invalid_argument("a new business needs its owner's hash");
    // Two first registrations at once: the second finds the business made and must verify.
    SqlRows made = tx->query(
        "INSERT INTO cloud_organizations (id, name, last_tx, created_at) VALUES (?, ?, 0, ?) "
        "ON CONFLICT (id) DO NOTHING RETURNING id",
        {r.organizationId, r.organizationName, r.now});
    if (made.empty()) return RegisterOutcome::OrganizationExists;
    tx->query(
        "INSERT INTO cloud_owners (organization_id, email, password_hash, created_at) "
        "VALUES (?, ?, ?, ?)",
        {r.organizationId, r.email, *r.newOwnerHash, r.now});
  } else if (r.newOwnerHash) {
    return RegisterOutcome::OrganizationExists;
  }

  SqlRows device =
      tx->query("SELECT organization_id, revoked_at FROM cloud_devices WHERE id = ?", {r.deviceId});
  if (!device.empty()) {
    if (textAt(device.front(), 0) != r.organizationId) {
      return RegisterOutcome::DeviceOfAnotherOrganization;
    }
    if (!isNullAt(device.front(), 1)) return RegisterOutcome::DeviceRevoked;
    // Linking again: the new token replaces the old one.
    tx->query("UPDATE cloud_devices SET token_hash = ?, name = ? WHERE id = ?",
              {r.tokenDigest, r.deviceName, r.deviceId});
  } else {
    tx->query(
        "INSERT INTO cloud_devices (id, organization_id, token_hash, name, device_type, "
        "created_at) VALUES (?, ?, ?, ?, 'POS', ?)",
        {r.deviceId, r.organizationId, r.tokenDigest, r.deviceName, r.now});
  }
  tx->commit();
  return RegisterOutcome::Registered;
}

void CloudStore::saveLoginToken(const std::string& digest, const std::string& email,
                                std::int64_t expiresAt, std::int64_t now) {
  auto tx = engine_.begin(Access::Write);
  tx->query("DELETE FROM cloud_login_tokens WHERE expires_at <= ?", {now});
  tx->query("INSERT INTO cloud_login_tokens (token_hash, email, expires_at) VALUES (?, ?, ?)",
            {digest, email, expiresAt});
  tx->commit();
}

std::optional<std::string> CloudStore::loginTokenEmail(const std::string& digest,
                                                       std::int64_t now) {
  auto tx = engine_.begin(Access::Read);
  SqlRows rows =
      tx->query("SELECT email FROM cloud_login_tokens WHERE token_hash = ? AND expires_at > ?",
                {digest, now});
  if (rows.empty()) return std::nullopt;
  return textAt(rows.front(), 0);
}

OrganizationSummary CloudStore::organizationSummary(const std::string& organizationId) {
  auto tx = engine_.begin(Access::Read);
  OrganizationSummary summary;
  summary.id = organizationId;
  SqlRows org = tx->query("SELECT name FROM cloud_organizations WHERE id = ?", {organizationId});
  if (!org.empty()) summary.name = textAt(org.front(), 0);
  // The business may have been renamed on a till since it registered.
  SqlRows synced = tx->query(
      "SELECT content FROM cloud_rows WHERE organization_id = ? AND tbl = 'organizations' "
      "AND pk = ? AND deleted = 0",
      {organizationId, organizationId});
  if (!synced.empty()) {
    std::string name = jsonText(parsedContent(textAt(synced.front(), 0)), "name");
    if (!name.empty()) summary.name = name;
  }
  summary.devices = intAt(
      tx->query(
            "SELECT count(*) FROM cloud_devices WHERE organization_id = ? AND revoked_at IS NULL",
            {organizationId})
          .front(),
      0);
  for (const SqlRow& row : tx->query("SELECT content FROM cloud_rows WHERE organization_id = ? "
                                     "AND tbl = 'stores' AND deleted = 0 "
                                     "ORDER BY created_tx, created_seq",
                                     {organizationId})) {
    json store = parsedContent(textAt(row, 0));
    auto active = store.find("active");
    if (active != store.end() && active->is_number_integer() && active->get<std::int64_t>() == 0) {
      continue;
    }
    summary.stores.push_back(
        {jsonText(store, "id"), jsonText(store, "name"), jsonText(store, "code")});
  }
  return summary;
}

bool CloudStore::storeExists(const std::string& organizationId, const std::string& storeId) {
  auto tx = engine_.begin(Access::Read);
  return !tx->query(
                "SELECT 1 FROM cloud_rows WHERE organization_id = ? AND tbl = 'stores' AND "
                "pk = ? AND deleted = 0",
                {organizationId, storeId})
              .empty();
}

std::string CloudStore::joinDevice(const JoinRequest& request) {
  auto tx = engine_.begin(Access::Write);
  // Joins of one business take its row one at a time, so that two never get the same number.
  if (tx->query("SELECT id FROM cloud_organizations WHERE id = ?" +
                    std::string(engine_.lockRowsClause()),
                {request.organizationId})
          .empty()) {
    throw StorageError("no such organization: " + request.organizationId);
  }

  std::int64_t highestNumber = 0;
  std::set<std::string> codesInStore;
  for (const SqlRow& row : tx->query("SELECT content FROM cloud_rows WHERE organization_id = ? "
                                     "AND tbl = 'devices' AND deleted = 0",
                                     {request.organizationId})) {
    json device = parsedContent(textAt(row, 0));
    auto number = device.find("number");
    if (number != device.end() && number->is_number_integer()) {
      highestNumber = std::max(highestNumber, number->get<std::int64_t>());
    }
    if (jsonText(device, "store_id") == request.storeId)
      codesInStore.insert(jsonText(device, "code"));
  }

  rows::Device device;
  device.id = uuidv7(request.now);
  device.organizationId = request.organizationId;
  device.storeId = request.storeId;
  device.number = highestNumber + 1;
  device.name = request.deviceName;
  device.deviceType = request.deviceType;
  device.createdAt = request.now;
  device.updatedAt = request.now;
  // "P" and the device number; the next free number when a till chose that code itself.
  for (std::int64_t n = device.number;; ++n) {
    char code[24];
    std::snprintf(code, sizeof code, "P%02lld", static_cast<long long>(n));
    if (!codesInStore.contains(code)) {
      device.code = code;
      break;
    }
  }

  tx->query(
      "INSERT INTO cloud_devices (id, organization_id, token_hash, name, device_type, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      {device.id, request.organizationId, request.tokenDigest, request.deviceName,
       request.deviceType, request.now});
  PendingWrite write{"devices", device.id, {}, false, {}};
  write.at = {transactionNumber(engine_, *tx, request.organizationId, txOffset_), 1};
  write.row.created = write.at;
  write.row.updatedAt = device.updatedAt;
  write.row.content = deviceRowContent(device);
  // Written by the service, not by a till: every device receives it, the new one included.
  if (!writeRows(*tx, request.organizationId, "", {write}, false)) {
    throw std::logic_error("a new device id that was already stored");
  }
  tx->commit();
  return device.id;
}

std::optional<DeviceAccess> CloudStore::deviceByToken(const std::string& digest) {
  auto tx = engine_.begin(Access::Read);
  SqlRows rows = tx->query(
      "SELECT id, organization_id, revoked_at FROM cloud_devices WHERE token_hash = ?", {digest});
  if (rows.empty()) return std::nullopt;
  return DeviceAccess{textAt(rows.front(), 0), textAt(rows.front(), 1), !isNullAt(rows.front(), 2)};
}

bool CloudStore::revokeDevice(const std::string& deviceId, std::int64_t now) {
  auto tx = engine_.begin(Access::Write);
  SqlRows rows = tx->query(
      "UPDATE cloud_devices SET revoked_at = coalesce(revoked_at, ?) WHERE id = ? RETURNING id",
      {now, deviceId});
  tx->commit();
  return !rows.empty();
}

PushResult CloudStore::push(const std::string& organizationId, const std::string& deviceId,
                            const std::vector<WireRow>& rows) {
  if (rows.empty()) return {};
  for (int attempt = 1;; ++attempt) {
    try {
      if (auto result = tryPush(organizationId, deviceId, rows)) return *result;
    } catch (const StorageConflict&) {
      if (attempt == kPushAttempts) throw;
      continue;
    }
    // Another push stored one of these new rows meanwhile: decide again against it.
    if (attempt == kPushAttempts) {
      throw StorageError("other pushes kept storing the same rows; the push was not stored");
    }
  }
}

std::optional<PushResult> CloudStore::tryPush(const std::string& organizationId,
                                              const std::string& deviceId,
                                              const std::vector<WireRow>& rows) {
  auto tx = engine_.begin(Access::Write);
  std::map<RowKey, StoredRow> stored = readStored(engine_, *tx, organizationId, rows);

  PushResult result;
  std::map<RowKey, std::size_t> pendingIndex;
  std::vector<PendingWrite> writes;
  for (const WireRow& row : rows) {
    const std::string_view table = row.table->name;
    RowKey key{table, row.pk};
    auto found = stored.find(key);
    const StoredRow* current =
        found != stored.end() && !found->second.deleted ? &found->second : nullptr;
    const bool isMovement = table == "stock_movements";

    if (isMovement && current) {
      // A movement counts once wherever it is sent from, and is never taken back: a deletion
      // is answered with the stored movement, which the till then keeps.
      if (row.deleted) {
        result.rejected.push_back(wireRowText(table, row.pk, current->content));
      } else {
        ++result.accepted;
      }
      continue;
    }
    if (row.deleted ? !current : current && current->content == row.content) {
      ++result.accepted;  // nothing changes: a push sent again stores nothing twice
      continue;
    }
    if (!row.deleted && current && row.table->hasUpdatedAt && current->updatedAt && row.updatedAt &&
        *current->updatedAt > *row.updatedAt) {
      result.rejected.push_back(wireRowText(table, row.pk, current->content));
      continue;
    }

    PendingWrite next{table, row.pk, {}, false, {}};
    next.row.deleted = row.deleted;
    next.row.updatedAt = row.updatedAt;
    next.row.content = row.content;
    ++result.accepted;
    if (auto pending = pendingIndex.find(key); pending != pendingIndex.end()) {
      // The same row earlier in this push: what the database holds is what it found.
      next.stored = writes[pending->second].stored;
      next.row.created = writes[pending->second].row.created;
      writes[pending->second] = next;
    } else {
      next.stored = found != stored.end();
      if (next.stored) next.row.created = found->second.created;
      pendingIndex.emplace(key, writes.size());
      writes.push_back(next);
    }
    stored[key] = next.row;  // later rows of this push compare against this version
  }
  if (writes.empty()) return result;

  // In key order, as readStored locks: concurrent pushes of the same new rows then wait on
  // each other in one direction only.
  std::sort(writes.begin(), writes.end(), [](const PendingWrite& a, const PendingWrite& b) {
    return std::tie(a.table, a.pk) < std::tie(b.table, b.pk);
  });
  const std::int64_t number = transactionNumber(engine_, *tx, organizationId, txOffset_);
  for (std::size_t i = 0; i < writes.size(); ++i) {
    PendingWrite& w = writes[i];
    w.at = {number, static_cast<std::int64_t>(i + 1)};
    if (!w.stored) w.row.created = w.at;
  }
  writeRows(*tx, organizationId, deviceId, writes, true);
  if (!writeRows(*tx, organizationId, deviceId, writes, false)) return std::nullopt;
  tx->commit();
  return result;
}

PullPage CloudStore::pull(const std::string& organizationId, const std::string& deviceId,
                          const PullCursor& cursor, std::size_t limit, std::size_t byteBudget) {
  auto tx = engine_.begin(Access::Read);
  // Nothing at or past this point is handed out in this snapshot: a transaction numbered there
  // may still be running, and may commit rows that a cursor moved past would never see.
  const std::int64_t ended = endedBelow(engine_, *tx, organizationId, txOffset_);
  PullPage page;
  std::size_t bytes = 0;
  auto fits = [&](std::size_t count, const std::string& text) {
    return count == 0 || (count < limit && bytes + text.size() <= byteBudget);
  };
  auto changesWait = [&](std::int64_t from) {
    return !tx->query(queries::kChangesFrom, {organizationId, from, deviceId}).empty();
  };
  const auto& tables = syncedTables();

  if (cursor.phase != PullCursor::Phase::Changes) {
    // The first download: every row that existed when it began, table by table in sending
    // order, with its current content. Anything changed since comes after, by position.
    PullCursor walk =
        cursor.phase == PullCursor::Phase::Walk ? cursor : PullCursor::walk(ended, 0, {});
    while (walk.rank < tables.size()) {
      std::size_t room = limit - std::min(limit, page.rows.size());
      if (room == 0) break;
      SqlRows found =
          tx->query(queries::kWalkTable, {organizationId, std::string(tables[walk.rank].name),
                                          walk.after.tx, walk.after.seq, walk.highWater, deviceId,
                                          static_cast<std::int64_t>(room + 1)});
      bool full = false;
      for (const SqlRow& r : found) {
        std::string text = wireRowText(tables[walk.rank].name, textAt(r, 0), textAt(r, 3));
        if (!fits(page.rows.size(), text)) {
          full = true;
          break;
        }
        bytes += text.size();
        page.rows.push_back(std::move(text));
        walk.after = {intAt(r, 1), intAt(r, 2)};
      }
      if (full || found.size() > room) break;
      walk.rank += 1;
      walk.after = {};
    }
    if (walk.rank < tables.size()) {
      page.cursor = walk;
      page.more = true;
      return page;
    }
    page.cursor = PullCursor::changes({walk.highWater, 0});
    page.more = changesWait(walk.highWater);
    return page;
  }

  SqlRows found =
      tx->query(queries::kChangesAfter, {organizationId, cursor.after.tx, cursor.after.seq, ended,
                                         deviceId, static_cast<std::int64_t>(limit + 1)});
  struct Delivered {
    std::size_t rank;
    std::string text;
  };
  std::vector<Delivered> delivered;
  ChangePosition last = cursor.after;
  bool cut = false;
  for (const SqlRow& r : found) {
    const SyncedTable* table = findSyncedTable(textAt(r, 0));
    if (!table) continue;  // not written by this service
    std::optional<std::string> content;
    if (intAt(r, 4) == 0) content = optionalText(r, 5);
    std::string text = wireRowText(table->name, textAt(r, 1), content);
    if (!fits(delivered.size(), text)) {
      cut = true;
      break;
    }
    bytes += text.size();
    last = {intAt(r, 2), intAt(r, 3)};
    delivered.push_back({syncedTableRank(table->name), std::move(text)});
  }
  // Within a page, parents before children; the device applies a page as one batch.
  std::stable_sort(delivered.begin(), delivered.end(),
                   [](const Delivered& a, const Delivered& b) { return a.rank < b.rank; });
  for (Delivered& d : delivered) page.rows.push_back(std::move(d.text));
  if (cut) {
    page.cursor = PullCursor::changes(last);
    page.more = true;
  } else {
    // Everything below the point was in this snapshot: the cursor moves up to it (this
    // device's own changes beyond the last row delivered included).
    page.cursor = PullCursor::changes(std::max(last, ChangePosition{ended, 0}));
    page.waiting = changesWait(ended);
  }
  return page;
}

std::int64_t CloudStore::storedRowCount(const std::string& organizationId) {
  auto tx = engine_.begin(Access::Read);
  return intAt(
      tx->query("SELECT count(*) FROM cloud_rows WHERE organization_id = ?", {organizationId})
          .front(),
      0);
}

}  // namespace quorvel::cloud
