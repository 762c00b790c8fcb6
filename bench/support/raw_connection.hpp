// The comparison side of the benchmarks: a bare SQLCipher connection on the same file, keyed
// with the same key, that runs a Stmt and reads every column of every row, with none of our
// layers (no statement cache, no Value rows, no locks) in between.
#pragma once

#include <sqlcipher/sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "store/statement.hpp"

namespace quorvel::bench {

class RawConnection {
 public:
  RawConnection(const std::string& path, const std::string& keyHex) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("raw open failed");
    exec("PRAGMA key = \"x'" + keyHex + "'\"");
    exec("PRAGMA cache_size = -262144");
    exec("PRAGMA busy_timeout = 5000");
  }
  ~RawConnection() { sqlite3_close_v2(db_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  void exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
  }

  // Every row of a query as tab-separated text, one line per row.
  std::string text(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
    std::string out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const auto* v = sqlite3_column_text(st, c);
        out += c ? "\t" : "";
        out += v ? reinterpret_cast<const char*>(v) : "NULL";
      }
      out += "\n";
    }
    sqlite3_finalize(st);
    return out;
  }

  // Rows read.
  std::size_t run(const Stmt& stmt) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, stmt.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
    for (std::size_t i = 0; i < stmt.params.size(); ++i) {
      const int at = static_cast<int>(i) + 1;
      const Value& v = stmt.params[i];
      if (auto* n = std::get_if<std::int64_t>(&v))
        sqlite3_bind_int64(st, at, *n);
      else if (auto* d = std::get_if<double>(&v))
        sqlite3_bind_double(st, at, *d);
      else if (auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(st, at, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(st, at);
    }
    std::size_t rows = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (sqlite3_column_type(st, c) == SQLITE_TEXT) sqlite3_column_text(st, c);
      }
      ++rows;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace quorvel::bench
