// The host side of the application boot: the "pre-migrate-" backup when migrations are
// pending, the migrations, then the phase the shell enters ("needs-setup" or "ready") with
// the device identity. Running it again is harmless: nothing is pending any more.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/channel/rpc_router.hpp"
#include "host/database/host_database.hpp"
#include "services/identity/identity_records.hpp"

namespace quorvel {

struct BootResult {
  std::string phase;  // "needs-setup", "ready" or "error"
  std::optional<DeviceIdentity> identity;
  std::string message;  // the failure's text in phase "error"
  // What start-up found that the user must be told (a set-aside or damaged database).
  std::vector<StartupNotice> notices;
};

// Backs up (labelled "pre-migrate-" + the first pending tag) and migrates when migrations
// are pending, then reads the identity. Any failure, a failed backup first of all (which
// stops before any migration runs), answers phase "error" with the failure's text.
// nowSeconds names the backup file.
BootResult bootApplication(HostDatabase& db, const std::function<std::int64_t()>& nowSeconds);

// {"phase": "ready", "identity": {...}}, {"phase": "needs-setup", "identity": null} or
// {"phase": "error", "message": "..."}, with "notices": [{"kind", "message", "path"}] added
// when start-up found something to tell.
nlohmann::json bootResultJson(const BootResult& result);

// Registers "app/boot"; concurrent calls run one after the other.
void registerBootOperation(RpcRouter& rpc, HostDatabase& db,
                           std::function<std::int64_t()> nowSeconds);

}  // namespace quorvel
