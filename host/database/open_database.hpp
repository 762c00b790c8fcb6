// Opening the encrypted database at start-up: key file creation and unwrapping, conversion of a
// plaintext database (verified by a table census), setting an unopenable database aside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/database/connection.hpp"
#include "host/platform/key_protection.hpp"

namespace quorvel {

using Key = std::vector<std::uint8_t>;
using Census = std::vector<std::pair<std::string, std::int64_t>>;

inline constexpr std::size_t kKeyBytes = 32;

// Where a database that would not open was moved, and why.
struct SetAside {
  std::string reason;        // the opening's error text
  std::string databasePath;  // backups/<stamp>-locked.sqlite, empty when there was no file
  std::string keyPath;       // backups/<stamp>-locked.key, empty when it could not be moved
};

struct OpenedDatabase {
  Key key;
  Connection connection;
  // Set when the database was set aside before this one was opened.
  std::optional<SetAside> setAside;
};

inline constexpr const char* kDatabaseFile = "pos.sqlite";
inline constexpr const char* kKeyFile = "db.key";
inline constexpr const char* kBackupsDir = "backups";

// Opens dataDir/pos.sqlite with the key from dataDir/db.key, creating both when missing and
// converting a plaintext file first. stamp (epoch seconds) names the conversion's backup.
OpenedDatabase openDatabase(const std::filesystem::path& dataDir, std::int64_t stamp,
                            const KeyProtector& protector);

// Opens, and when that fails writes "database locked: ..." to stderr, moves the database and
// key into backups as the "-locked" pair and opens again once (recording where they went in
// setAside). The second failure propagates.
OpenedDatabase openOrSetAside(const std::filesystem::path& dataDir, std::int64_t stamp,
                              const KeyProtector& protector);

// What the user is told about a set-aside database: that it was kept, where, and how the
// recovery key opens it.
std::string setAsideMessage(const SetAside& setAside);

// Table names (not beginning with "sqlite_") and their row counts, ordered by name.
Census tableCensus(Connection& db);

// journal_mode, synchronous, foreign keys, busy timeout, cache size, temp store.
void applyConnectionSettings(Connection& db);

// Keys the connection and checks the key opens it (raising the mismatch text otherwise).
void keyConnection(Connection& db, const Key& key);

// True when the file begins with the plaintext SQLite header.
bool isPlaintextDatabase(const std::filesystem::path& path);

}  // namespace quorvel
