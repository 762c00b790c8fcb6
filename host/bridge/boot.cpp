#include "host/bridge/boot.hpp"

#include <memory>
#include <mutex>

#include "host/database/backups.hpp"
#include "services/identity/setup_service.hpp"
#include "store/database.hpp"
#include "store/migration_runner.hpp"

namespace quorvel {

BootResult bootApplication(HostDatabase& db, const std::function<std::int64_t()>& nowSeconds) {
  try {
    migrate(db, [&](const std::vector<std::string>& pendingTags) {
      makeBackup(db, "pre-migrate-" + pendingTags.front(), nowSeconds());
    });
    Database handle(db);
    auto identity = getDeviceIdentity(handle);
    return BootResult{identity ? "ready" : "needs-setup", identity, ""};
  } catch (const std::exception& e) {
    return BootResult{"error", std::nullopt, e.what()};
  }
}

nlohmann::json bootResultJson(const BootResult& result) {
  if (result.phase == "error") return {{"phase", result.phase}, {"message", result.message}};
  return {{"phase", result.phase},
          {"identity",
           result.identity ? deviceIdentityJson(*result.identity) : nlohmann::json(nullptr)}};
}

void registerBootOperation(RpcRouter& rpc, HostDatabase& db,
                           std::function<std::int64_t()> nowSeconds) {
  auto serial = std::make_shared<std::mutex>();
  rpc.add("app/boot", [&db, serial, nowSeconds = std::move(nowSeconds)](const nlohmann::json&,
                                                                        const RpcContext&) {
    std::lock_guard lock(*serial);
    return bootResultJson(bootApplication(db, nowSeconds));
  });
}

}  // namespace quorvel
