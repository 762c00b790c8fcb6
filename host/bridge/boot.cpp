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
    return BootResult{identity ? "ready" : "needs-setup", identity, "", db.notices()};
  } catch (const std::exception& e) {
    return BootResult{"error", std::nullopt, e.what(), db.notices()};
  }
}

nlohmann::json bootResultJson(const BootResult& result) {
  nlohmann::json out =
      result.phase == "error"
          ? nlohmann::json{{"phase", result.phase}, {"message", result.message}}
          : nlohmann::json{{"phase", result.phase},
                           {"identity", result.identity ? deviceIdentityJson(*result.identity)
                                                        : nlohmann::json(nullptr)}};
  for (const StartupNotice& notice : result.notices) {
    out["notices"].push_back(
        {{"kind", notice.kind}, {"message", notice.message}, {"path", notice.path}});
  }
  return out;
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
