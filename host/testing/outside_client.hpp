// Test support: another program on the same database file, as a user's SQLCipher tool or a
// backup program would be: the real sqlcipher command-line client, and a lock probe from a child.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace quorvel::testing {

// Runs the sqlcipher command-line client on file with the raw key (64 hex digits) and the
// script, in a process of its own; answers what it printed. Throws when it cannot start or
// exits non-zero (with what it wrote to stderr).
std::string runSqlcipherClient(const std::filesystem::path& file, const std::string& hexKey,
                               const std::string& script);

// The process that holds a lock conflicting with a write lock on [start, start + length) of
// file, as another process sees it (F_GETLK from a forked child); 0 when none does.
pid_t lockHolder(const std::filesystem::path& file, off_t start, off_t length);

// The byte ranges the engine locks: the database file's shared range, and the shared-memory
// index's "still in use" byte, which every connection holds while it is open.
inline constexpr off_t kSharedLockStart = 0x40000000 + 2;
inline constexpr off_t kSharedLockLength = 510;
inline constexpr off_t kShmInUseByte = 120 + 8;

}  // namespace quorvel::testing
