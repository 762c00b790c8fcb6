// Connection: RAII owner of one SQLCipher handle, with the few raw operations the opening,
// conversion and backup code need (scripts, single-value queries, keying).
#pragma once

#include <sqlcipher/sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {

class Connection {
 public:
  enum class Mode { ReadWriteCreate, ReadOnly };

  Connection() = default;
  // Opens the file (creating it when missing, unless read-only); throws DbError with the
  // engine's text.
  explicit Connection(const std::filesystem::path& path, Mode mode = Mode::ReadWriteCreate);
  ~Connection();
  Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* handle() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  void close();

  // Runs a script of one or more statements, discarding rows; throws DbError on failure.
  void exec(const std::string& script);
  // First column of the first row as text (empty when there is no row).
  std::string queryText(const std::string& sql);
  std::int64_t queryInt(const std::string& sql);

  // The engine's message for the last failure on this handle.
  std::string lastError() const;

 private:
  sqlite3* db_ = nullptr;
};

// The SQLCipher raw-key literal: "x'<64 hex digits>'" including the double quotes.
std::string rawKeyLiteral(const std::vector<std::uint8_t>& key);
// Lower-case hexadecimal, two digits per byte, no separator.
std::string toHex(const std::vector<std::uint8_t>& bytes);
// A single-quoted SQL string literal with embedded quotes doubled.
std::string sqlQuote(const std::string& text);

}  // namespace quorvel
