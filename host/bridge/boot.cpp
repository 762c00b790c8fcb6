/*
 * Brings the schema up to date, then turns the presence or absence of a device identity into the
 * phase the shell enters; a std::exception on the way becomes an error result instead of reaching
 * the caller.
 */
#include "host/bridge/boot.hpp"

#include "host/database/backups.hpp"
#include "services/identity/setup_service.hpp"
#include "store/database.hpp"
#include "store/migration_runner.hpp"

namespace quorvel {

BootResult bootApplication(HostDatabase& db, const std::function<std::int64_t()>& nowSeconds) {
  try {
    migrate(db, [&](const std::vector<std::string>& pendingTags) {
      // An exception here leaves through migrate to the catch below.
      makeBackup(db, "pre-migrate-" + pendingTags.front(), nowSeconds());
    });
    Database handle(db);
    auto identity = getDeviceIdentity(handle);
    return BootResult{identity ? BootPhase::Ready : BootPhase::NeedsSetup, identity, std::nullopt,
                      db.notices()};
  } catch (const std::exception& e) {
    // The notices go out with an error too, so the user still learns of a set-aside database when
    // the boot fails.
    return BootResult{BootPhase::Error, std::nullopt, e.what(), db.notices()};
  }
}

}  // namespace quorvel
