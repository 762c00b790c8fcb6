// The start-up hook: data directory and backups folder, start stamp, database opening (with
// set-aside and retry), connection settings, daily backup.
#pragma once

#include <filesystem>
#include <memory>

#include "host/database/host_database.hpp"
#include "host/platform/key_protection.hpp"

namespace quorvel {

// Throws with the cause on any failure that must stop start-up; a failed daily backup only
// writes "daily backup failed: ..." to stderr.
std::unique_ptr<HostDatabase> runStartupHook(const std::filesystem::path& dataDir,
                                             const KeyProtector& protector);

// Current Unix time in whole seconds; throws when the clock is set before 1970.
std::int64_t unixSecondsNow();

}  // namespace quorvel
