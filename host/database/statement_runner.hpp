// Runs one Stmt on a connection: compiled-statement cache keyed by SQL text, parameter binding
// and result conversion. Not thread-safe by itself: the caller holds the connection lock.
#pragma once

#include <list>
#include <string>
#include <unordered_map>

#include "host/database/connection.hpp"
#include "store/statement.hpp"

namespace quorvel {

class StatementRunner {
 public:
  explicit StatementRunner(sqlite3* db, std::size_t capacity = 256)
      : db_(db), capacity_(capacity) {}
  ~StatementRunner();
  StatementRunner(const StatementRunner&) = delete;
  StatementRunner& operator=(const StatementRunner&) = delete;

  // Runs the statement and answers its rows; throws DbError with the engine's text.
  Rows run(const Stmt& stmt);
  // Runs SQL without parameters or rows (transaction control).
  void control(const char* sql);

 private:
  sqlite3_stmt* prepared(const std::string& sql);

  struct Entry {
    sqlite3_stmt* stmt;
    std::list<std::string>::iterator lru;
  };
  sqlite3* db_;
  std::size_t capacity_;
  std::list<std::string> lru_;  // most recently used first
  std::unordered_map<std::string, Entry> cache_;
};

}  // namespace quorvel
