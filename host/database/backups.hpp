// Backups of the encrypted database in the backups folder: named by creation seconds and a
// sanitised label, written under a temporary name and checked before they take their real name,
// retention of the 30 newest ordinary backups, and the once-a-day backup (with a check of the
// live database) at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/database/host_database.hpp"

namespace quorvel {

inline constexpr std::size_t kBackupRetention = 30;
// A backup being written: "partial-" + its final name. Never counted as a backup, never kept
// past the next start.
inline constexpr const char* kPartialBackupPrefix = "partial-";

// Keeps ASCII letters, digits, '-' and '_' in order, at most 60 of them. A label that would
// name its backup like a file retention keeps ("locked", "x-before-encryption") gains a '_'.
std::string sanitizeLabel(const std::string& label);

// Writes backups/<seconds>-<sanitised label>.sqlite and answers its full path: exported to the
// partial name, opened and checked with the key, then renamed, so a file under a backup's name
// is always complete. A failure removes the partial file and throws DbError.
// nowSeconds is the current Unix time (negative fails, like a clock set before 1970).
std::filesystem::path makeBackup(HostDatabase& db, const std::string& label,
                                 std::int64_t nowSeconds);

// True for a file retention may count and delete: an ordinary backup. Set-aside databases and
// keys ("-locked"), plaintext originals ("-before-encryption") and partial files are not.
bool isOrdinaryBackup(const std::string& fileName);

// Ordinary backups also stay within this many bytes together: a copy of a million-product
// catalogue is nearly 2 GB, and thirty of them would fill a till's disk. The newest
// kBackupsAlwaysKept stay whatever they weigh.
inline constexpr std::uintmax_t kBackupBudgetBytes = std::uintmax_t{10} << 30;
inline constexpr std::size_t kBackupsAlwaysKept = 3;

// Deletes the oldest ordinary backups (by path) so at most kBackupRetention remain and, beyond
// the newest kBackupsAlwaysKept, they weigh no more than budgetBytes together; never fails.
void applyRetention(const std::filesystem::path& backupsDir,
                    std::uintmax_t budgetBytes = kBackupBudgetBytes);

// Removes the partial files a backup cut short (a crash, a kill) left behind; run at start-up.
void removePartialBackups(const std::filesystem::path& backupsDir);

// Checks the live database (quick_check, beside the running program); a damaged one gets a
// DATABASE_DAMAGED notice on db and throws DbError "the database failed its check: ...".
void checkLiveDatabase(HostDatabase& db);

// Makes a "daily" backup unless one of the current UTC day exists; answers whether it made one.
// Throws DbError when the folder cannot be listed or the backup fails.
bool dailyBackup(HostDatabase& db, std::int64_t nowSeconds);

}  // namespace quorvel
