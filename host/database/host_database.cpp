// The program's database connection: locking, poisoning, statements, batches and exports.
#include "host/database/host_database.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "host/database/db_error.hpp"
#include "host/database/engine_file.hpp"

namespace quorvel {

// The watched tables and the row ids changed since the last dispatch. Shared with the watch
// tokens, so a token dropped after the database is gone finds nothing to unregister from.
struct HostDatabase::Watchers {
  std::mutex mutex;
  std::uint64_t nextId = 1;
  std::map<std::uint64_t, std::pair<std::string, RowsChanged>> byId;
  std::map<std::string, std::vector<std::int64_t>, std::less<>> changed;
};

namespace {

// Unregisters its watcher when the last copy of the token goes.
struct WatchToken {
  std::function<void()> drop;
  ~WatchToken() { drop(); }
};

}  // namespace

HostDatabase::HostDatabase(std::filesystem::path dataDir, OpenedDatabase opened)
    : dataDir_(std::move(dataDir)),
      key_(std::move(opened.key)),
      connection_(std::move(opened.connection)),
      runner_(std::make_unique<StatementRunner>(connection_.handle())) {
  watchers_ = std::make_shared<Watchers>();
  sqlite3_update_hook(connection_.handle(), &HostDatabase::onRowChange, this);
}

void HostDatabase::onRowChange(void* self, int /*op*/, const char* database, const char* table,
                               sqlite3_int64 rowid) {
  // Copies written by a backup export land in an attached database, not in ours.
  if (std::strcmp(database, "main") != 0) return;
  Watchers& w = *static_cast<HostDatabase*>(self)->watchers_;
  std::lock_guard lock(w.mutex);
  for (const auto& [id, watcher] : w.byId) {
    if (watcher.first == table) {
      w.changed[watcher.first].push_back(rowid);
      return;
    }
  }
}

// VACUUM renumbers the rows of tables without an integer key and tells no hook about it.
bool HostDatabase::rewritesRowids(std::string_view sql) {
  const auto start = sql.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || sql.size() - start < 6) return false;
  std::string word(sql.substr(start, 6));
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word == "VACUUM";
}

void HostDatabase::dispatchEverythingChanged() {
  std::lock_guard lock(watchers_->mutex);
  for (const auto& [id, watcher] : watchers_->byId) watcher.second({});
}

void HostDatabase::dispatchChanges() {
  std::lock_guard lock(watchers_->mutex);
  if (watchers_->changed.empty()) return;
  for (auto& [table, rowids] : watchers_->changed) {
    std::sort(rowids.begin(), rowids.end());
    rowids.erase(std::unique(rowids.begin(), rowids.end()), rowids.end());
    for (const auto& [id, watcher] : watchers_->byId) {
      if (watcher.first == table) watcher.second(rowids);
    }
  }
  watchers_->changed.clear();
}

std::shared_ptr<void> HostDatabase::watchTable(std::string table, RowsChanged onChange) {
  std::lock_guard lock(watchers_->mutex);
  const std::uint64_t id = watchers_->nextId++;
  watchers_->byId.emplace(id, std::pair{std::move(table), std::move(onChange)});
  auto token = std::make_shared<WatchToken>();
  token->drop = [weak = std::weak_ptr<Watchers>(watchers_), id] {
    if (auto w = weak.lock()) {
      std::lock_guard lock(w->mutex);
      w->byId.erase(id);
    }
  };
  return token;
}

HostDatabase::~HostDatabase() {
  // Finalize cached statements before their connections close.
  for (auto& reader : readers_) reader.runner.reset();
  runner_.reset();
}

template <typename F>
auto HostDatabase::locked(F&& body) -> decltype(body()) {
  std::lock_guard lock(mutex_);
  if (poisoned_) throw DbError(kPoisonedLock);
  try {
    if (faultHook_) faultHook_();
    return body();
  } catch (const DbError&) {
    throw;
  } catch (...) {
    poisoned_ = true;
    throw;
  }
}

bool HostDatabase::looksLikeRead(std::string_view sql) {
  const auto start = sql.find_first_not_of(" \t\r\n(");
  if (start == std::string_view::npos) return false;
  std::string word(sql.substr(start, 6));
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word == "SELECT" || word.starts_with("WITH");
}

HostDatabase::Reader* HostDatabase::takeReader(ReadLane lane) {
  const std::size_t first = lane == ReadLane::Till ? kTillReader : kTillReader + 1;
  Reader* taken = nullptr;
  std::unique_lock lock(readersMutex_);
  readerFreed_.wait(lock, [&] {
    bool usable = false;
    for (std::size_t i = first; i < kReaders; ++i) {
      Reader& r = readers_[i];
      if (r.unavailable) continue;
      usable = true;
      if (!r.busy) {
        taken = &r;
        return true;
      }
    }
    return !usable;
  });
  if (taken) taken->busy = true;
  return taken;
}

void HostDatabase::releaseReader(Reader& reader, bool unavailable) {
  {
    std::lock_guard lock(readersMutex_);
    reader.busy = false;
    if (unavailable) reader.unavailable = true;
  }
  readerFreed_.notify_all();
}

std::optional<Rows> HostDatabase::readBeside(const Stmt& stmt, const Cancelled* cancelled) {
  Reader* reader = takeReader(currentReadLane());
  if (!reader) return std::nullopt;
  struct Release {
    HostDatabase* db;
    Reader* reader;
    bool unavailable = false;
    ~Release() { db->releaseReader(*reader, unavailable); }
  } release{this, reader};
  if (poisoned_) throw DbError(kPoisonedLock);
  try {
    if (faultHook_) faultHook_();
    if (readHook_) readHook_(stmt);
    if (!reader->runner) {
      try {
        const char* file = sqlite3_db_filename(connection_.handle(), "main");
        if (file == nullptr || *file == '\0') throw DbError("no file to read beside");
        Connection connection{std::filesystem::path(file)};
        keyConnection(connection, key_);
        // Reads only; for the back office a larger page cache than the writer's, since the
        // catalogue's pages are read far more than written (decrypting a page costs more
        // than reading it). The till's reads look up a few rows each.
        const bool till = reader == &readers_[kTillReader];
        connection.exec(std::string("PRAGMA query_only = ON;"
                                    "PRAGMA busy_timeout = 5000;"
                                    "PRAGMA cache_size = ") +
                        (till ? "-65536;" : "-262144;") + "PRAGMA temp_store = MEMORY;");
        reader->connection = std::move(connection);
        reader->runner = std::make_unique<StatementRunner>(reader->connection.handle());
      } catch (const DbError&) {
        release.unavailable = true;
        return std::nullopt;
      }
    }
    if (!reader->runner->readOnly(stmt.sql)) return std::nullopt;
    if (!cancelled || !*cancelled) return reader->runner->run(stmt);
    // A non-zero answer of the handler interrupts the statement (SQLITE_INTERRUPT).
    sqlite3* handle = reader->connection.handle();
    sqlite3_progress_handler(
        handle, 4096, [](void* asked) { return (*static_cast<const Cancelled*>(asked))() ? 1 : 0; },
        const_cast<Cancelled*>(cancelled));
    struct Clear {
      sqlite3* handle;
      ~Clear() { sqlite3_progress_handler(handle, 0, nullptr, nullptr); }
    } clear{handle};
    return reader->runner->run(stmt);
  } catch (const DbError&) {
    throw;
  } catch (...) {
    poisoned_ = true;
    throw;
  }
}

Rows HostDatabase::execute(const Stmt& stmt) {
  if (looksLikeRead(stmt.sql)) {
    if (auto rows = readBeside(stmt)) return std::move(*rows);
  }
  return readForWrite(stmt);
}

Rows HostDatabase::executeCancellable(const Stmt& stmt, const Cancelled& cancelled) {
  if (looksLikeRead(stmt.sql)) {
    if (auto rows = readBeside(stmt, &cancelled)) return std::move(*rows);
  }
  return readForWrite(stmt);
}

Rows HostDatabase::readForWrite(const Stmt& stmt) {
  return locked([&] {
    struct Dispatch {
      HostDatabase* db;
      ~Dispatch() { db->dispatchChanges(); }
    } dispatch{this};
    if (rewritesRowids(stmt.sql)) dispatchEverythingChanged();
    return runner_->run(stmt);
  });
}

std::vector<Rows> HostDatabase::executeBatch(const std::vector<Stmt>& stmts) {
  return locked([&] {
    struct Dispatch {
      HostDatabase* db;
      ~Dispatch() { db->dispatchChanges(); }
    } dispatch{this};
    runner_->control("BEGIN IMMEDIATE");
    std::vector<Rows> results;
    try {
      results.reserve(stmts.size());
      for (const auto& stmt : stmts) results.push_back(runner_->run(stmt));
      runner_->control("COMMIT");
    } catch (...) {
      // A failed COMMIT may already have ended the transaction; only roll back an open one.
      if (!sqlite3_get_autocommit(connection_.handle())) {
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
      }
      throw;
    }
    return results;
  });
}

void HostDatabase::exportTo(const std::filesystem::path& target) {
  locked([&] {
    try {
      connection_.exec("ATTACH DATABASE " + sqlQuote(target.string()) + " AS backup_db KEY " +
                       rawKeyLiteral(key_) +
                       "; SELECT sqlcipher_export('backup_db'); DETACH DATABASE backup_db;");
    } catch (const DbError&) {
      // Leave no half-attached copy behind, or every later backup would fail too.
      sqlite3_exec(connection_.handle(), "DETACH DATABASE backup_db", nullptr, nullptr, nullptr);
      throw;
    }
  });
}

Connection HostDatabase::openBeside() const {
  const char* file = sqlite3_db_filename(connection_.handle(), "main");
  if (file == nullptr || *file == '\0') throw DbError("the database has no file to open beside");
  Connection connection{std::filesystem::path(file)};
  keyConnection(connection, key_);
  connection.exec("PRAGMA busy_timeout = 5000;");
  return connection;
}

bool HostDatabase::copyFileTo(const std::filesystem::path& target) {
  Connection pin = openBeside();
  const bool pinned = locked([&] {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(connection_.handle(), "PRAGMA wal_checkpoint(TRUNCATE)", -1, &st,
                           nullptr) != SQLITE_OK) {
      throw DbError(connection_.lastError());
    }
    // One row: busy, frames in the log, frames checkpointed. Busy means a reader kept part
    // of the log alive, and the file alone is not the last commit.
    const int rc = sqlite3_step(st);
    const bool emptied = rc == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
    sqlite3_finalize(st);
    if (!emptied) return false;
    // With the log empty this read takes the file-only read slot, which no checkpoint can
    // write past while it is held.
    pin.exec("BEGIN");
    pin.queryInt("SELECT count(*) FROM sqlite_master");
    return true;
  });
  if (!pinned) return false;
  struct EndRead {
    Connection& pin;
    ~EndRead() { sqlite3_exec(pin.handle(), "COMMIT", nullptr, nullptr, nullptr); }
  } endRead{pin};
  // The pages are read through the pin's own engine handle: a descriptor of ours on the live
  // file would release the engine's locks when closed.
  copyEngineFile(EngineFile(pin.handle()), target);
  return true;
}

void HostDatabase::verifyCopy(const std::filesystem::path& copy) const {
  std::string problem;
  try {
    Connection db(copy);
    keyConnection(db, key_);
    problem = db.queryText("PRAGMA quick_check");
  } catch (const DbError& e) {
    problem = e.what();
  }
  if (problem != "ok") throw DbError("backup copy failed its check: " + problem);
}

std::string HostDatabase::quickCheck() {
  if (poisoned_) throw DbError(kPoisonedLock);
  std::string found;
  try {
    Connection reader = openBeside();
    found = reader.queryText("PRAGMA quick_check");
  } catch (const DbError& e) {
    found = e.what();
  }
  // A badly damaged file lists every page it could not read; the first says enough.
  if (auto newline = found.find('\n'); newline != std::string::npos) {
    found = found.substr(0, newline) + " (and more)";
  }
  return found;
}

std::vector<StartupNotice> HostDatabase::notices() const {
  std::lock_guard lock(noticesMutex_);
  return notices_;
}

void HostDatabase::addNotice(StartupNotice notice) {
  std::lock_guard lock(noticesMutex_);
  notices_.push_back(std::move(notice));
}

std::string HostDatabase::recoveryKey() const {
  return toHex(key_);
}

}  // namespace quorvel
