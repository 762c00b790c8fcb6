// SettingsService: JSON settings at organization, store or device scope (the hardware profile
// is the device's "hardware"). Reads merge the stored object over a default; writes are one
// batch with their audit and outbox records.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/enum_names.hpp"
#include "core/session.hpp"
#include "services/clock.hpp"
#include "services/settings/setting_store.hpp"
#include "store/database.hpp"

namespace quorvel {

class SettingsService {
 public:
  explicit SettingsService(Database& db, Clock clock = {});

  // The stored value of the session's scope (organization, store or device id from the
  // session). An object stored over an object default is merged member by member (members
  // added to the default later keep their default); no row or unparsable text gives the
  // default; with a null default the stored value itself.
  nlohmann::json get(const Session& session, SettingScope scope, const std::string& key,
                     const nlohmann::json& defaultValue = nullptr);

  // Stores the value: hardware.manage for keys beginning with "hardware", else
  // settings.manage (FORBIDDEN otherwise).
  void set(const Session& session, SettingScope scope, const std::string& key,
           const nlohmann::json& value);

 private:
  Database& db_;
  Clock clock_;
};

}  // namespace quorvel
