// Start-up in its fixed order.
#include "host/app/startup.hpp"

#include <chrono>
#include <iostream>
#include <stdexcept>

#include "host/database/backups.hpp"
#include "host/platform/data_dir.hpp"

namespace quorvel {

std::int64_t unixSecondsNow() {
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
  if (secs < 0) throw std::runtime_error("the system clock is set before 1970");
  return secs;
}

std::unique_ptr<HostDatabase> runStartupHook(const std::filesystem::path& dataDir,
                                             const KeyProtector& protector) {
  prepareDataDir(dataDir);
  std::int64_t stamp = unixSecondsNow();
  auto opened = openOrSetAside(dataDir, stamp, protector);
  applyConnectionSettings(opened.connection);
  // Copied out first, because opened is moved into the HostDatabase on the next line while the
  // notice needs that object to exist.
  std::optional<SetAside> setAside = opened.setAside;
  auto db = std::make_unique<HostDatabase>(dataDir, std::move(opened));
  if (setAside) {
    db->addNotice({kNoticeDatabaseSetAside, setAsideMessage(*setAside), setAside->databasePath});
  }
  // Runs before the caller can start the daily backup on the returned database, so it cannot
  // delete the partial file of a copy that backup is still writing.
  removePartialBackups(dataDir / kBackupsDir);
  return db;
}

std::jthread startStartupChecks(HostDatabase& db) {
  return std::jthread([&db] {
    try {
      // Every start, not only the first of a day: a damaged page must be told at once. A
      // damaged database is not copied over the good backups.
      checkLiveDatabase(db);
      dailyBackup(db, unixSecondsNow());
    } catch (const std::exception& e) {
      std::cerr << "daily backup failed: " << e.what() << std::endl;
    }
  });
}

}  // namespace quorvel
