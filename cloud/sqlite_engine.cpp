// SQLite through the same SQLCipher library the till links (no key: a plain database file).
// Prepared statements are kept per connection, keyed by their text.
#include "cloud/sqlite_engine.hpp"

#include <sqlite3.h>

#include <string>
#include <unordered_map>

namespace quorvel::cloud {

// Runs statements on SQLite and turns its result codes into exceptions. A transaction takes a
// connection when built, either the one writer under its mutex or a reader from the pool, and
// gives it back when destroyed. Each query goes through the connection's statement cache, binds
// the values, steps through the rows and copies them out. Connections are opened without SQLite's
// own mutex, so one must serve a single thread at a time, which the writer mutex and the pool
// provide for.
struct SqliteEngine::Connection {
  sqlite3* db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements;

  Connection(const std::filesystem::path& file, bool readOnly) {
    // Readers open read-write too (a WAL reader writes the shared-memory index) and are held to
    // reading by query_only.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // A failed open usually still yields a handle, which carries the message and has to be closed.
    // A null handle means SQLite could not allocate one, and closing null does nothing.
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
      std::string message = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw StorageError("cannot open " + file.string() + ": " + message);
    }
    // Readers may wait briefly for a checkpoint; the writer is never contended (one mutex).
    sqlite3_busy_timeout(db, 10000);
    if (readOnly) {
      exec("PRAGMA query_only = 1");
    } else {
      exec("PRAGMA journal_mode = WAL");
      exec("PRAGMA synchronous = NORMAL");
    }
    exec("PRAGMA foreign_keys = ON");
  }
  ~Connection() {
    // sqlite3_close refuses a connection that still has unfinalized statements, so they go first.
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  [[noreturn]] void fail(std::string_view sql) const {
    throw StorageError(std::string(sqlite3_errmsg(db)) +
                       " (in: " + std::string(sql.substr(0, 120)) + ")");
  }

  void exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }

  sqlite3_stmt* prepared(std::string_view sql) {
    std::string key(sql);
    if (auto it = statements.find(key); it != statements.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt, nullptr) != SQLITE_OK) {
      fail(sql);
    }
    // Statements of many shapes (multi-row inserts) would otherwise pile up.
    if (statements.size() > 256) {
      for (auto& [text, old] : statements) sqlite3_finalize(old);
      statements.clear();
    }
    // Added after the sweep, so the statement about to be returned is not finalized with the old
    // ones. With 257 kept, the next new text leaves only itself in the map.
    statements.emplace(std::move(key), stmt);
    return stmt;
  }

  SqlRows query(std::string_view sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* stmt = prepared(sql);
    // A cached statement must be reset before it can be bound again, and a reset alone keeps the
    // old bindings.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt)) != params.size()) {
      throw std::invalid_argument("statement takes " +
                                  std::to_string(sqlite3_bind_parameter_count(stmt)) +
                                  " values, given " + std::to_string(params.size()));
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
      int at = static_cast<int>(i + 1);
      int rc = SQLITE_OK;
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        rc = sqlite3_bind_int64(stmt, at, *n);
      } else if (const auto* s = std::get_if<std::string>(&params[i])) {
        // SQLITE_STATIC makes SQLite use the string's own memory without a copy, so params must
        // stay unchanged until the last step below.
        rc = sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
      } else {
        rc = sqlite3_bind_null(stmt, at);
      }
      if (rc != SQLITE_OK) fail(sql);
    }
    SqlRows rows;
    const int columns = sqlite3_column_count(stmt);
    while (true) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // Ends the failed run but keeps its error on the connection, where fail() reads it.
        sqlite3_reset(stmt);
        fail(sql);
      }
      SqlRow row;
      row.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_NULL:
            row.emplace_back(std::monostate{});
            break;
          case SQLITE_INTEGER:
            row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
            break;
          default: {
            // Floating-point values and blobs come here too and are read as text. The text is
            // fetched before the byte count, because a conversion can change the length.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row.emplace_back(std::string(text ? text : "",
                                         static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
          }
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rows;
  }
};

// Holds its connection until destroyed, not just until commit(), so a finished write transaction
// that is kept alive still blocks the next writer.
class SqliteTransaction : public SqlTransaction {
 public:
  SqliteTransaction(SqliteEngine& engine, Access access) : engine_(engine), access_(access) {
    if (access == Access::Write) {
      writerLock_ = std::unique_lock(engine.writerMutex_);
      connection_ = engine.writer_.get();
      // IMMEDIATE takes the write lock now instead of at the first write, so the transaction never
      // has to upgrade from reading halfway. If this throws, the writerLock_ member still frees
      // the mutex.
      connection_->exec("BEGIN IMMEDIATE");
    } else {
      connection_ = engine.readers_->acquire();
      // The destructor does not run for a constructor that throws, so the reader has to go back to
      // the pool here.
      try {
        connection_->exec("BEGIN");
      } catch (...) {
        engine.readers_->release(connection_);
        throw;
      }
    }
  }
  ~SqliteTransaction() override {
    // The result is ignored, since a destructor has no way to report it. writerLock_ is released
    // after this body, so the rollback is over before another writer can begin.
    if (open_) sqlite3_exec(connection_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (access_ == Access::Read) engine_.readers_->release(connection_);
  }

  SqlRows query(std::string_view sql, const std::vector<SqlValue>& params) override {
    return connection_->query(sql, params);
  }
  void commit() override {
    connection_->exec("COMMIT");
    // Not reached when COMMIT throws: open_ then stays true and the destructor rolls back.
    open_ = false;
  }

 private:
  SqliteEngine& engine_;
  Access access_;
  std::unique_lock<std::mutex> writerLock_;
  SqliteEngine::Connection* connection_ = nullptr;
  bool open_ = true;
};

SqliteEngine::SqliteEngine(const std::filesystem::path& dataDir, std::size_t readers) {
  std::filesystem::create_directories(dataDir);
  const auto file = dataDir / "cloud.sqlite";
  // The writer comes first because it creates the file and sets WAL mode, which the file itself
  // remembers for connections opened later.
  writer_ = std::make_unique<Connection>(file, false);
  readers_ = std::make_unique<ConnectionPool<Connection>>(
      readers, [file] { return std::make_unique<Connection>(file, true); });
}

SqliteEngine::~SqliteEngine() = default;

std::unique_ptr<SqlTransaction> SqliteEngine::begin(Access access) {
  return std::make_unique<SqliteTransaction>(*this, access);
}

}  // namespace quorvel::cloud
