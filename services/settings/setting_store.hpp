// Named settings of a business, a store or a device: reading the stored JSON value of a key
// (as it is, or as a record over its defaults) and writing one as a batch that carries its
// audit and outbox records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/record_fields.hpp"
#include "core/session.hpp"
#include "core/setting_scope.hpp"
#include "store/database.hpp"
#include "store/record_codec.hpp"

namespace quorvel {

// The session's organization, store or device id, as the scope's rows are keyed.
std::string settingScopeId(const Session& session, SettingScope scope);

// The stored value of the key in the session's scope; nothing without a row or when the
// stored text is not JSON.
std::optional<nlohmann::json> storedSetting(Database& db, const Session& session,
                                            SettingScope scope, std::string_view key);

// The record stored under the key, over its defaults. A setting may have been written by an
// older or newer version, or damaged, and must never stop the program: no row, text that is
// not JSON or not an object give the defaults, and each member that is absent or of another
// type keeps its default (the record codec's stored reading).
template <FieldRecord R>
R storedRecord(Database& db, const Session& session, SettingScope scope, std::string_view key,
               const R& defaults = R{}) {
  const std::optional<nlohmann::json> stored = storedSetting(db, session, scope, key);
  return stored ? readStoredRecord<R>(*stored, defaults) : defaults;
}

// Stores the value under the key (insert, or replace the value of the existing row) in one
// batch with the audit record SETTINGS_CHANGED (old and new values) and the outbox record
// "settings" UPDATE. Needs hardware.manage for the hardware keys, settings.manage otherwise.
void writeSetting(Database& db, const Session& session, SettingScope scope, std::string_view key,
                  const nlohmann::json& value, std::int64_t now);

}  // namespace quorvel
