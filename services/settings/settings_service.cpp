/*
 * Adds a clock and default handling to the setting store: reads fall back to the caller's default
 * or are merged over it, and writes are stamped with the clock's value.
 */
#include "services/settings/settings_service.hpp"

namespace quorvel {

SettingsService::SettingsService(Database& db, Clock clock)
    : db_(db), clock_(orSystemClock(std::move(clock))) {}

nlohmann::json SettingsService::get(const Session& session, SettingScope scope,
                                    const std::string& key, const nlohmann::json& defaultValue) {
  std::optional<nlohmann::json> stored = storedSetting(db_, session, scope, key);
  if (!stored) return defaultValue;
  if (defaultValue.is_null()) return *stored;
  if (!defaultValue.is_object() || !stored->is_object()) return *stored;
  nlohmann::json merged = defaultValue;
  // The merge is one level deep: default {"a":{"x":1,"y":2}} with stored {"a":{"x":5}} gives
  // {"a":{"x":5}}, without y.
  for (auto it = stored->begin(); it != stored->end(); ++it) merged[it.key()] = it.value();
  return merged;
}

void SettingsService::set(const Session& session, SettingScope scope, const std::string& key,
                          const nlohmann::json& value) {
  writeSetting(db_, session, scope, key, value, clock_());
}

}  // namespace quorvel
