// Raw SQLCipher handle operations shared by opening, conversion and backups.
#include "host/database/connection.hpp"

#include "host/database/db_error.hpp"

namespace quorvel {

// Owns one SQLite handle from opening to closing and turns SQLite failures into DbError. Scripts
// go through exec, while queryText and queryInt share queryFirst, which prepares, steps once and
// finalizes. Error text is copied before the handle or statement it came from is released. The
// free functions at the end build key and string literals for SQL text.
Connection::Connection(const std::filesystem::path& path, Mode mode) {
  const int access =
      mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(path.c_str(), &db_, access | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle, which holds the fuller message; without one, only
    // the code can be explained.
    std::string text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // The destructor does not run when a constructor throws, so the handle is released here.
    close();
    throw DbError(text);
  }
  sqlite3_extended_result_codes(db_, 1);
}

Connection::~Connection() {
  close();
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // Releases the handle held so far before taking the other's; without the self-check, this
    // would close the very handle being kept.
    close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

void Connection::close() {
  if (db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

std::string Connection::lastError() const {
  return db_ ? sqlite3_errmsg(db_) : "no connection";
}

void Connection::exec(const std::string& script) {
  char* err = nullptr;
  if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string text = err ? err : lastError();
    // SQLite allocated the message, so it is freed here once text holds a copy.
    sqlite3_free(err);
    throw DbError(text);
  }
}

namespace {
template <typename F>
auto queryFirst(sqlite3* db, const std::string& sql, F read) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    throw DbError(sqlite3_errmsg(db));
  }
  int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    std::string text = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    throw DbError(text);
  }
  // read gets null when there is no row, and must copy what it needs: column pointers die with the
  // finalize below.
  auto value = read(rc == SQLITE_ROW ? st : nullptr);
  sqlite3_finalize(st);
  return value;
}
}  // namespace

std::string Connection::queryText(const std::string& sql) {
  return queryFirst(db_, sql, [](sqlite3_stmt* st) {
    if (!st) return std::string();
    auto* text = sqlite3_column_text(st, 0);
    // An SQL NULL reads as empty text, just like a missing row.
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
  });
}

std::int64_t Connection::queryInt(const std::string& sql) {
  return queryFirst(db_, sql, [](sqlite3_stmt* st) -> std::int64_t {
    return st ? sqlite3_column_int64(st, 0) : 0;
  });
}

std::string toHex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    // High half first: byte 0x3f gives "3f".
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

std::string rawKeyLiteral(const std::vector<std::uint8_t>& key) {
  // SQLCipher takes this x'...' form as the key bytes themselves, not as a passphrase to derive
  // from.
  return "\"x'" + toHex(key) + "'\"";
}

std::string sqlQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out.push_back(c);
    // Doubling keeps a quote inside the literal: it's becomes 'it''s'.
    if (c == '\'') out.push_back('\'');
  }
  out.push_back('\'');
  return out;
}

}  // namespace quorvel
