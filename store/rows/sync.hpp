// Row records of the audit trail and of cloud sync: outbox, captured changes, device
// state and conflicts.
// Fields are the columns in column order; rows read back by position (store/table.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "store/json_text.hpp"
#include "store/table.hpp"

namespace quorvel::rows {

// Maps the audit and sync tables to plain structs, each with its table name and a columns() list
// in table order. Capture is steered by data: while sync_state has the key cloud.config and not
// sync.applying, writes to captured tables add rows to sync_changes. Those rows hold only a table,
// a key and an operation, whereas queue items and conflicts carry JSON values. Initial values
// given here must agree with the defaults the schema declares, which store/rows_test.cpp checks.
struct AuditLog {
  static constexpr std::string_view kTable = "audit_logs";

  std::string id;
  std::string organizationId;
  // Store, user and device may each be null, but the organization may not, so an entry can stand
  // for an action outside any store.
  std::optional<std::string> storeId;
  std::optional<std::string> userId;
  std::optional<std::string> deviceId;
  std::string action;
  std::string entityType;
  std::optional<std::string> entityId;
  // The old and new values are nullable independently, so an entry can carry one side only.
  std::optional<JsonText> oldValue;
  std::optional<JsonText> newValue;
  std::int64_t createdAt = 0;

  bool operator==(const AuditLog&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &AuditLog::id),
                      column("organization_id", &AuditLog::organizationId),
                      column("store_id", &AuditLog::storeId),
                      column("user_id", &AuditLog::userId),
                      column("device_id", &AuditLog::deviceId),
                      column("action", &AuditLog::action),
                      column("entity_type", &AuditLog::entityType),
                      column("entity_id", &AuditLog::entityId),
                      column("old_value", &AuditLog::oldValue),
                      column("new_value", &AuditLog::newValue),
                      column("created_at", &AuditLog::createdAt)};
  }
};

// One outgoing event with its delivery state in the same row: the attempts, their times and the
// last error sit beside the payload.
struct SyncQueueItem {
  static constexpr std::string_view kTable = "sync_queue";

  std::string id;
  std::string eventId;
  std::string organizationId;
  std::optional<std::string> storeId;
  std::string deviceId;
  std::string entityType;
  std::string entityId;
  std::string operation;  // CREATE | UPDATE | DELETE
  // Required JSON: even a DELETE item needs a payload value, since the column cannot be null.
  JsonText payload;
  std::int64_t priority = 0;
  // An item built without a status starts as PENDING with 0 attempts and no attempt times. Change
  // this text only together with the column's default.
  std::string status = "PENDING";  // PENDING | PROCESSING | SYNCED | FAILED | NEEDS_ATTENTION
  std::int64_t attempts = 0;
  std::optional<std::int64_t> lastAttemptAt;
  // Null means no next attempt is set, which code must not read as time 0.
  std::optional<std::int64_t> nextAttemptAt;
  std::optional<std::string> error;
  std::int64_t createdAt = 0;
  // Independent of status as far as the record goes, so a writer that marks an item SYNCED has to
  // set this too.
  std::optional<std::int64_t> syncedAt;

  bool operator==(const SyncQueueItem&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &SyncQueueItem::id),
                      column("event_id", &SyncQueueItem::eventId),
                      column("organization_id", &SyncQueueItem::organizationId),
                      column("store_id", &SyncQueueItem::storeId),
                      column("device_id", &SyncQueueItem::deviceId),
                      column("entity_type", &SyncQueueItem::entityType),
                      column("entity_id", &SyncQueueItem::entityId),
                      column("operation", &SyncQueueItem::operation),
                      column("payload", &SyncQueueItem::payload),
                      column("priority", &SyncQueueItem::priority),
                      column("status", &SyncQueueItem::status),
                      column("attempts", &SyncQueueItem::attempts),
                      column("last_attempt_at", &SyncQueueItem::lastAttemptAt),
                      column("next_attempt_at", &SyncQueueItem::nextAttemptAt),
                      column("error", &SyncQueueItem::error),
                      column("created_at", &SyncQueueItem::createdAt),
                      column("synced_at", &SyncQueueItem::syncedAt)};
  }
};

// One row per captured write, not per changed row: inserting a sale and then updating it leaves
// two rows with the same pk.
struct SyncChange {
  static constexpr std::string_view kTable = "sync_changes";

  // Gives the order of capture. The record has no timestamp, so sorting by seq is how the sequence
  // of writes is recovered.
  std::int64_t seq = 0;
  std::string tbl;
  // The row's key as text. Composite keys are joined with a vertical bar, as in "user-1|store-1"
  // for user_stores, so splitting one needs the table's key order.
  std::string pk;
  // U covers inserts as well as updates, so a reader cannot tell from it whether the row is new.
  std::string op;  // U | D

  bool operator==(const SyncChange&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("seq", &SyncChange::seq), column("tbl", &SyncChange::tbl),
                      column("pk", &SyncChange::pk), column("op", &SyncChange::op)};
  }
};

// A key and value store in which the mere presence of a key can matter: cloud.config turns capture
// on even when its value is an empty JSON object.
struct SyncStateEntry {
  static constexpr std::string_view kTable = "sync_state";

  std::string key;
  std::string value;
  std::int64_t updatedAt = 0;

  bool operator==(const SyncStateEntry&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("key", &SyncStateEntry::key), column("value", &SyncStateEntry::value),
                      column("updated_at", &SyncStateEntry::updatedAt)};
  }
};

// Keeps both versions in full, neither of them nullable, so a resolution can still pick either
// side or merge them.
struct SyncConflict {
  static constexpr std::string_view kTable = "sync_conflicts";

  std::string id;
  std::string organizationId;
  std::string entityType;
  std::string entityId;
  JsonText localValue;
  JsonText remoteValue;
  // A new conflict is OPEN unless told otherwise, with the three resolution fields below null.
  std::string status = "OPEN";            // OPEN | RESOLVED
  // Which way the conflict was settled; the record does not itself require it when status becomes
  // RESOLVED.
  std::optional<std::string> resolution;  // KEEP_LOCAL | KEEP_REMOTE | MERGED
  std::optional<std::string> resolvedBy;
  std::optional<std::int64_t> resolvedAt;
  std::int64_t createdAt = 0;

  bool operator==(const SyncConflict&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &SyncConflict::id),
                      column("organization_id", &SyncConflict::organizationId),
                      column("entity_type", &SyncConflict::entityType),
                      column("entity_id", &SyncConflict::entityId),
                      column("local_value", &SyncConflict::localValue),
                      column("remote_value", &SyncConflict::remoteValue),
                      column("status", &SyncConflict::status),
                      column("resolution", &SyncConflict::resolution),
                      column("resolved_by", &SyncConflict::resolvedBy),
                      column("resolved_at", &SyncConflict::resolvedAt),
                      column("created_at", &SyncConflict::createdAt)};
  }
};

}  // namespace quorvel::rows
