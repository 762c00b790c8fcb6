// Backups of the encrypted database in the backups folder: named by creation seconds and a
// sanitised label, retention of the 30 newest entries, and the once-a-day backup at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/database/host_database.hpp"

namespace quorvel {

inline constexpr std::size_t kBackupRetention = 30;

// Keeps ASCII letters, digits, '-' and '_' in order, at most 60 of them.
std::string sanitizeLabel(const std::string& label);

// Writes backups/<seconds>-<sanitised label>.sqlite and answers its full path.
// nowSeconds is the current Unix time (negative fails, like a clock set before 1970).
std::filesystem::path makeBackup(HostDatabase& db, const std::string& label,
                                 std::int64_t nowSeconds);

// Deletes the oldest entries (by path) so at most kBackupRetention remain; never fails.
void applyRetention(const std::filesystem::path& backupsDir);

// Makes a "daily" backup unless one of the current UTC day exists; answers whether it made one.
// Throws DbError when the folder cannot be listed or the backup fails.
bool dailyBackup(HostDatabase& db, std::int64_t nowSeconds);

}  // namespace quorvel
