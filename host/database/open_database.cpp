// Start-up opening of the encrypted database, its key file, plaintext conversion and set-aside.
#include "host/database/open_database.hpp"

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "host/database/db_error.hpp"
#include "host/database/engine_file.hpp"
#include "host/util/durable_file.hpp"

namespace fs = std::filesystem;

namespace quorvel {
namespace {

// Opens the encrypted database at start-up and hands back a keyed connection together with its
// key. openDatabase reads or creates the key file, converts a plaintext database if it finds one,
// makes sure the engine can encrypt, and proves the key by a read. openOrSetAside wraps it: on a
// DbError it moves the database and key file into the backups directory, which must already exist,
// and opens once more. The type of an exception therefore matters here, since only a DbError leads
// to setting files aside.
std::string withExtension(const fs::path& p, const char* ext) {
  fs::path q = p;
  q.replace_extension(ext);
  return q.string();
}

std::vector<std::uint8_t> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DbError(std::error_code(errno, std::generic_category()).message());
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  if (in.bad()) throw DbError(std::error_code(errno, std::generic_category()).message());
  return data;
}

// The file system's own text for a failure of a durable write or rename.
template <typename Body>
void orFileSystemError(Body body) {
  try {
    body();
  } catch (const std::system_error& e) {
    throw DbError(e.code().message());
  }
}

void renameOrThrow(const fs::path& from, const fs::path& to) {
  orFileSystemError([&] { renameDurably(from, to); });
}

// For files that may not exist; a failure is ignored on purpose.
void removeQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

Key createKey(const fs::path& keyFile, const KeyProtector& protector) {
  Connection mem(":memory:");
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(mem.handle(), "SELECT randomblob(?1)", -1, &st, nullptr) != SQLITE_OK) {
    throw DbError(mem.lastError());
  }
  sqlite3_bind_int(st, 1, static_cast<int>(kKeyBytes));
  Key key;
  if (sqlite3_step(st) == SQLITE_ROW) {
    auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, 0));
    key.assign(p, p + sqlite3_column_bytes(st, 0));
  }
  sqlite3_finalize(st);
  if (key.size() != kKeyBytes) throw DbError("could not generate a database key");

  std::vector<std::uint8_t> blob;
  try {
    blob = protector.protect(key);
  } catch (const std::runtime_error& e) {
    throw DbError(e.what());
  }
  orFileSystemError([&] { writeFileDurably(keyFile, blob); });
  return key;
}

Key readKey(const fs::path& keyFile, const KeyProtector& protector) {
  auto blob = readFile(keyFile);
  // A key file of the wrong length or format that does not unprotect was cut short or
  // overwritten: say so, rather than blame another account or a mismatched key.
  const bool keyShaped = KeyProtector::looksProtected(blob, kKeyBytes);
  Key key;
  try {
    key = protector.unprotect(blob);
  } catch (const std::runtime_error& e) {
    if (!keyShaped) {
      throw DbError("the database key file is damaged (" + keyFile.string() + " holds " +
                    std::to_string(blob.size()) + " bytes; a key file holds " +
                    std::to_string(KeyProtector::protectedSize(kKeyBytes)) + ")");
    }
    throw DbError(std::string("cannot read the database key for this Windows account: ") +
                  e.what());
  }
  // Reached when the file unprotects but holds a key of another length, for example 31 bytes.
  if (key.size() != kKeyBytes) throw DbError("corrupted database key file");
  return key;
}

void convertPlaintext(const fs::path& dataDir, const fs::path& dbPath, std::int64_t stamp,
                      const Key& key) {
  fs::path backup = dataDir / kBackupsDir / (std::to_string(stamp) + "-before-encryption.sqlite");
  fs::path tmp = withExtension(dbPath, ".enc-tmp");
  removeQuietly(tmp);

  Census before;
  {
    Connection plain(dbPath);
    plain.exec("PRAGMA wal_checkpoint(TRUNCATE);");
    before = tableCensus(plain);
    plain.exec("ATTACH DATABASE " + sqlQuote(tmp.string()) + " AS backup_db KEY " +
               rawKeyLiteral(key) +
               "; SELECT sqlcipher_export('backup_db'); DETACH DATABASE backup_db;");
  }
  {
    Connection copy(tmp);
    keyConnection(copy, key);
    std::string check = copy.queryText("PRAGMA integrity_check");
    if (check != "ok") throw DbError("encrypted copy failed the integrity check: " + check);
    if (tableCensus(copy) != before) throw DbError("encrypted copy does not match the original");
  }
  if (isPlaintextDatabase(tmp)) throw DbError("encrypted copy is not encrypted");
  orFileSystemError([&] { syncFile(tmp); });

  renameOrThrow(dbPath, backup);
  removeQuietly(withExtension(dbPath, ".sqlite-wal"));
  removeQuietly(withExtension(dbPath, ".sqlite-shm"));
  renameOrThrow(tmp, dbPath);
}

}  // namespace

bool isPlaintextDatabase(const fs::path& path) {
  static const char header[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                  'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  // Read through the engine: this may be asked of the live file while it is open.
  char buf[16];
  if (!readFileHead(path, buf, 16)) return false;
  return std::equal(buf, buf + 16, header);
}

void keyConnection(Connection& db, const Key& key) {
  db.exec("PRAGMA key = " + rawKeyLiteral(key) + ";");
  try {
    db.queryInt("SELECT count(*) FROM sqlite_master");
  } catch (const DbError&) {
    throw DbError(
        "the database key does not match (was the database copied from another PC or Windows "
        "account?)");
  }
}

// Lists each table with its row count, sorted by name so that two censuses can be compared
// directly. SQLite's internal tables are left out.
Census tableCensus(Connection& db) {
  std::vector<std::string> names;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db.handle(),
                         "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                         "'sqlite_%' ORDER BY name",
                         -1, &st, nullptr) != SQLITE_OK) {
    throw DbError(db.lastError());
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  }
  sqlite3_finalize(st);
  // Any end other than SQLITE_DONE means the list is incomplete, and a short census could make two
  // databases look equal.
  if (rc != SQLITE_DONE) throw DbError(db.lastError());
  Census census;
  for (auto& name : names) {
    // The name goes in unchanged between double quotes, as the census is defined; names come
    // from the database's own catalogue, and a quote inside one is doubled so it stays one
    // identifier.
    std::string quoted;
    for (char c : name) {
      quoted.push_back(c);
      if (c == '"') quoted.push_back('"');
    }
    census.emplace_back(name, db.queryInt("SELECT count(*) FROM \"" + quoted + "\""));
  }
  return census;
}

// Needs a connection that is already keyed, because switching to WAL reads the file. WAL stays set
// in the file, while the other settings hold for this connection only. The negative cache size
// counts KiB: 65536 KiB is 64 MiB.
void applyConnectionSettings(Connection& db) {
  db.exec(
      "PRAGMA journal_mode = WAL;"
      "PRAGMA synchronous = FULL;"
      "PRAGMA foreign_keys = ON;"
      "PRAGMA busy_timeout = 5000;"
      "PRAGMA cache_size = -65536;"
      "PRAGMA temp_store = MEMORY;");
}

OpenedDatabase openDatabase(const fs::path& dataDir, std::int64_t stamp,
                            const KeyProtector& protector) {
  fs::path keyFile = dataDir / kKeyFile;
  fs::path dbPath = dataDir / kDatabaseFile;
  // A database whose key file is gone gets a new key here, which then fails in keyConnection, so
  // openOrSetAside keeps the old file in backups.
  Key key = fs::exists(keyFile) ? readKey(keyFile, protector) : createKey(keyFile, protector);
  if (isPlaintextDatabase(dbPath)) convertPlaintext(dataDir, dbPath, stamp, key);
  Connection db(dbPath);
  // The GUI libraries bring a plain SQLite along; if its symbols ever won over SQLCipher's,
  // the key would be ignored and the data written in the clear. Refuse to run like that.
  if (db.queryText("PRAGMA cipher_version").empty()) {
    // Deliberately not a DbError: openOrSetAside lets it through, so a sound database is not set
    // aside because of a wrong engine.
    throw std::runtime_error("the database engine has no encryption (SQLCipher is not loaded)");
  }
  keyConnection(db, key);
  return OpenedDatabase{std::move(key), std::move(db), std::nullopt};
}

OpenedDatabase openOrSetAside(const fs::path& dataDir, std::int64_t stamp,
                              const KeyProtector& protector) {
  std::string reason;
  try {
    return openDatabase(dataDir, stamp, protector);
  } catch (const DbError& e) {
    reason = e.what();
    std::cerr << "database locked: " << reason << std::endl;
  }
  fs::path dbPath = dataDir / kDatabaseFile;
  fs::path backups = dataDir / kBackupsDir;
  std::string prefix = std::to_string(stamp);
  SetAside setAside{reason, "", ""};
  if (fs::exists(dbPath)) {
    fs::path kept = backups / (prefix + "-locked.sqlite");
    // The log goes first and along: it may hold the last commits, which the recovery key opens
    // with the file. (The index beside it is rebuilt by whoever opens the pair.)
    const fs::path log = withExtension(dbPath, ".sqlite-wal");
    if (fs::exists(log)) renameOrThrow(log, kept.string() + "-wal");
    renameOrThrow(dbPath, kept);
    setAside.databasePath = kept.string();
  }
  removeQuietly(withExtension(dbPath, ".sqlite-wal"));
  removeQuietly(withExtension(dbPath, ".sqlite-shm"));
  fs::path keptKey = backups / (prefix + "-locked.key");
  // No key file to move, or one that would not move: a fresh key is made either way.
  std::error_code ec;
  fs::rename(dataDir / kKeyFile, keptKey, ec);
  if (!ec) {
    setAside.keyPath = keptKey.string();
    orFileSystemError([&] {
      syncDirectory(backups);
      syncDirectory(dataDir);
    });
  }
  OpenedDatabase opened = openDatabase(dataDir, stamp, protector);
  opened.setAside = std::move(setAside);
  return opened;
}

std::string setAsideMessage(const SetAside& setAside) {
  std::string message = "The shop's previous database could not be opened (" + setAside.reason +
                        ") and this till started with an empty one. ";
  if (setAside.databasePath.empty()) return message + "There was no database file to keep.";
  return message + "Nothing was deleted: the old database was kept as " + setAside.databasePath +
         (setAside.keyPath.empty() ? "" : " with its key file " + setAside.keyPath) +
         ". If you need its data, do not set the business up again: the recovery key you wrote "
         "down (64 characters) opens that file on this or any computer, and your technician "
         "can restore it from there.";
}

}  // namespace quorvel
