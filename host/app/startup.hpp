// The start-up hook: data directory and backups folder, start stamp, database opening (with
// set-aside and retry), connection settings; and the daily backup, which runs beside the
// started program rather than before it.
#pragma once

#include <filesystem>
#include <memory>
#include <thread>

#include "host/database/host_database.hpp"
#include "host/platform/key_protection.hpp"

namespace quorvel {

// Throws with the cause on any failure that must stop start-up.
std::unique_ptr<HostDatabase> runStartupHook(const std::filesystem::path& dataDir,
                                             const KeyProtector& protector);

// On a thread of its own, checks the live database (a damaged one becomes a notice on db) and,
// when it is sound, makes the day's backup; a failure only writes "daily backup failed: ..." to
// stderr. db must outlive the thread (a jthread joins when dropped).
std::jthread startStartupChecks(HostDatabase& db);

// Current Unix time in whole seconds; throws when the clock is set before 1970.
std::int64_t unixSecondsNow();

}  // namespace quorvel
