/*
 * Reads and writes JSON settings in rows found by scope, scope id and key. Reading and writing
 * take the scope id from the session through the same function, so a session reads back the row it
 * wrote. A write checks the permission, reads the old value for the audit, then sends the upsert,
 * the audit record and the outbox record as one atomic batch.
 */
#include "services/settings/setting_store.hpp"

#include "core/permissions.hpp"
#include "core/uuid.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/outbox_event.hpp"
#include "store/rows/identity.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {

using rows::Setting;

std::string settingScopeId(const Session& session, SettingScope scope) {
  switch (scope) {
    case SettingScope::Organization:
      return session.organizationId;
    case SettingScope::Store:
      return session.storeId;
    case SettingScope::Device:
      return session.deviceId;
  }
  // Reached only by a value outside the enumeration, such as a bad cast; throwing avoids keying a
  // row by a wrong id.
  throw std::invalid_argument("unknown setting scope");
}

std::optional<nlohmann::json> storedSetting(Database& db, const Session& session,
                                            SettingScope scope, std::string_view key) {
  auto row = db.get(select<Setting>().where(inOrg<Setting>(session) && eq(&Setting::scope, scope) &&
                                            eq(&Setting::scopeId, settingScopeId(session, scope)) &&
                                            eq(&Setting::key, key)));
  if (!row) return std::nullopt;
  nlohmann::json value = row->value.parse();
  // Damaged text counts as no setting. A stored JSON null is different: it parses, and is returned
  // as a value.
  if (value.is_discarded()) return std::nullopt;
  return value;
}

void writeSetting(Database& db, const Session& session, SettingScope scope, std::string_view key,
                  const nlohmann::json& value, std::int64_t now) {
  // Checked before the database is touched. The test is a plain prefix, so "hardware.labels"
  // counts as a hardware key too.
  assertCan(session,
            key.starts_with("hardware") ? Permission::HardwareManage : Permission::SettingsManage);
  // Has to be read before the upsert replaces it; it stays empty on a first write or over damaged
  // text.
  const std::optional<nlohmann::json> old = storedSetting(db, session, scope, key);

  const std::string scopeName(enumName(scope));
  Setting row;
  // Used only when the row is inserted. On a conflict just the value and the time are replaced, so
  // the existing row keeps its id.
  row.id = uuidv7(now);
  row.organizationId = session.organizationId;
  row.scope = scope;
  row.scopeId = settingScopeId(session, scope);
  row.key = std::string(key);
  row.value = JsonText::of(value);
  row.updatedAt = now;
  // All three go in together, so no setting changes without its audit and outbox records. The
  // outbox id includes the scope id, as in "DEVICE:device-1:drawer", while the audit id leaves it
  // out: "DEVICE:drawer".
  runAtomic(db, {insert(row)
                     .onConflict(&Setting::scope, &Setting::scopeId, &Setting::key)
                     .set(&Setting::value, excluded(&Setting::value))
                     .set(&Setting::updatedAt, excluded(&Setting::updatedAt)),
                 auditEntry(actorOf(session), {.action = "SETTINGS_CHANGED",
                                               .entityType = "settings",
                                               .entityId = scopeName + ":" + row.key,
                                               .oldValue = old,
                                               .newValue = value,
                                               .now = now}),
                 outboxEvent(session, {.entityType = "settings",
                                       .entityId = scopeName + ":" + row.scopeId + ":" + row.key,
                                       .operation = OutboxOperation::Update,
                                       .payload = nlohmann::json{{"scope", scopeName},
                                                                 {"scopeId", row.scopeId},
                                                                 {"key", row.key},
                                                                 {"value", value},
                                                                 {"updatedAt", now}},
                                       .now = now})});
}

}  // namespace quorvel
