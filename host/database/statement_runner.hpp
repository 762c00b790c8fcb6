// Runs one Stmt on a connection: compiled-statement cache keyed by SQL text, parameter binding
// and result conversion. Not thread-safe by itself: the caller holds the connection lock.
// The cache is bounded by the memory its entries hold, not by their number: the application's
// statements are small and repeated, while one giant statement must not stay resident.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "host/database/connection.hpp"
#include "store/statement.hpp"

namespace quorvel {

class StatementRunner {
 public:
  // maxCachedBytes bounds the SQL text plus compiled size of every cached statement together;
  // a statement larger than maxStatementBytes is compiled, run and finalized without caching.
  explicit StatementRunner(sqlite3* db, std::size_t maxCachedBytes = 4u << 20,
                           std::size_t maxStatementBytes = 64u << 10)
      : db_(db), maxCachedBytes_(maxCachedBytes), maxStatementBytes_(maxStatementBytes) {}
  ~StatementRunner();
  StatementRunner(const StatementRunner&) = delete;
  StatementRunner& operator=(const StatementRunner&) = delete;

  // Runs the statement and answers its rows with their column names; throws DbError with the
  // engine's text.
  Rows run(const Stmt& stmt);
  // True when the statement only reads (compiling and caching it; throws DbError when it does
  // not compile).
  bool readOnly(const std::string& sql);
  // Runs SQL without parameters or rows (transaction control).
  void control(const char* sql);

  // What the cache holds now, for tests and diagnostics.
  std::size_t cachedStatements() const { return cache_.size(); }
  std::size_t cachedBytes() const { return cachedBytes_; }

 private:
  struct Entry {
    sqlite3_stmt* stmt;
    std::size_t bytes;
    std::list<std::string>::iterator lru;
    // Read once per compilation: the engine compiles a statement again after a schema
    // change, which may rename the columns of a SELECT *.
    std::shared_ptr<const ColumnNames> columns;
    int compilation;  // the engine's recompile count when columns were read
  };
  // A compiled statement: a cache entry, or (entry null) one that is not cached and is
  // finalized after the run.
  struct Prepared {
    sqlite3_stmt* stmt;
    Entry* entry;
  };
  Prepared prepared(const std::string& sql);
  void evictUntilFits(std::size_t incoming);
  // The column names of a compiled statement, kept with its cache entry.
  std::shared_ptr<const ColumnNames> columnNames(const Prepared& compiled);

  sqlite3* db_;
  std::size_t maxCachedBytes_;
  std::size_t maxStatementBytes_;
  std::size_t cachedBytes_ = 0;
  std::list<std::string> lru_;  // most recently used first
  std::unordered_map<std::string, Entry> cache_;
};

}  // namespace quorvel
