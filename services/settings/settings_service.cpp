#include "services/settings/settings_service.hpp"

#include "core/permissions.hpp"
#include "core/uuid.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/outbox_event.hpp"
#include "store/query.hpp"
#include "store/rows/identity.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {

std::string settingScopeId(const Session& session, SettingScope scope) {
  switch (scope) {
    case SettingScope::Organization:
      return session.organizationId;
    case SettingScope::Store:
      return session.storeId;
    case SettingScope::Device:
      return session.deviceId;
  }
  throw std::invalid_argument("unknown setting scope");
}

SettingsService::SettingsService(Database& db, Clock clock)
    : db_(db), clock_(orSystemClock(std::move(clock))) {}

nlohmann::json SettingsService::get(const Session& session, SettingScope scope,
                                    const std::string& key, const nlohmann::json& defaultValue) {
  auto row = db_.get(select<rows::Setting>().where(
      inOrg<rows::Setting>(session) && eq(&rows::Setting::scope, std::string(enumName(scope))) &&
      eq(&rows::Setting::scopeId, settingScopeId(session, scope)) && eq(&rows::Setting::key, key)));
  if (!row) return defaultValue;
  nlohmann::json stored = row->value.parse();
  if (stored.is_discarded()) return defaultValue;
  if (defaultValue.is_null()) return stored;
  if (!defaultValue.is_object() || !stored.is_object()) return stored;
  nlohmann::json merged = defaultValue;
  for (auto it = stored.begin(); it != stored.end(); ++it) merged[it.key()] = it.value();
  return merged;
}

void SettingsService::set(const Session& session, SettingScope scope, const std::string& key,
                          const nlohmann::json& value) {
  assertCan(session, key.starts_with("hardware") ? "hardware.manage" : "settings.manage");
  const nlohmann::json old = get(session, scope, key);
  const std::int64_t now = clock_();
  const std::string scopeName(enumName(scope));
  const std::string scopeId = settingScopeId(session, scope);

  rows::Setting row;
  row.id = uuidv7(now);
  row.organizationId = session.organizationId;
  row.scope = scopeName;
  row.scopeId = scopeId;
  row.key = key;
  row.value = JsonText::of(value);
  row.updatedAt = now;

  runAtomic(db_,
            {insert(row)
                 .onConflict(&rows::Setting::scope, &rows::Setting::scopeId, &rows::Setting::key)
                 .set(&rows::Setting::value, excluded(&rows::Setting::value))
                 .set(&rows::Setting::updatedAt, excluded(&rows::Setting::updatedAt)),
             auditEntry(actorOf(session), {.action = "SETTINGS_CHANGED",
                                           .entityType = "settings",
                                           .entityId = scopeName + ":" + key,
                                           .oldValue = old,
                                           .newValue = value,
                                           .now = now}),
             outboxEvent(session, {.entityType = "settings",
                                   .entityId = scopeName + ":" + scopeId + ":" + key,
                                   .operation = OutboxOperation::Update,
                                   .payload = nlohmann::json{{"scope", scopeName},
                                                             {"scopeId", scopeId},
                                                             {"key", key},
                                                             {"value", value},
                                                             {"updatedAt", now}},
                                   .now = now})});
}

}  // namespace quorvel
