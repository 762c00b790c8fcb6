// The storage engines under the cloud service: SQLite in a data folder or PostgreSQL, both
// reached through transactions that run statements written once, with '?' placeholders.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel::cloud {

// Statements of the cloud only ever bind and read integers, text and null.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;
using SqlRow = std::vector<SqlValue>;
using SqlRows = std::vector<SqlRow>;

// The engine could not be reached or refused a statement: the service answers 500/503.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The engine undid the transaction because it collided with concurrent ones (a deadlock between
// writers that lock the same rows): the same transaction may be tried again.
class StorageConflict : public StorageError {
 public:
  using StorageError::StorageError;
};

enum class Access { Read, Write };

// One transaction on one connection: rolled back when destroyed before commit().
// A Read transaction sees one snapshot of the database for all its statements.
class SqlTransaction {
 public:
  virtual ~SqlTransaction() = default;
  // Runs one statement ('?' placeholders, one value each) and answers its rows.
  virtual SqlRows query(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
  virtual void commit() = 0;
};

class SqlEngine {
 public:
  virtual ~SqlEngine() = default;
  // Waits for a free connection and begins a transaction on it.
  virtual std::unique_ptr<SqlTransaction> begin(Access access) = 0;
  // " FOR UPDATE" where the engine locks single rows; empty where a write transaction
  // already excludes every other writer (SQLite).
  virtual std::string_view lockRowsClause() const = 0;
  // A statement that makes concurrent schema set-ups of several processes wait for each other
  // inside their transactions; empty where write transactions already exclude each other.
  virtual std::string_view schemaLockStatement() const { return ""; }
  // How pushes number their changes so that no reader ever passes a change that commits late.
  // Where write transactions exclude each other (SQLite) both are empty, and each business's
  // counter row numbers its transactions in commit order. Otherwise (PostgreSQL) writers run
  // side by side: transactionNumberQuery answers the running transaction's number, unique and
  // growing with the time the transaction began, and endedBelowQuery, in a reading snapshot, the
  // number below which every transaction had ended when the snapshot was taken: changes below it
  // are final and all visible, and readers go no further.
  virtual std::string_view transactionNumberQuery() const { return ""; }
  virtual std::string_view endedBelowQuery() const { return ""; }
  // Whether the planner may answer a list of keys by scanning every row that shares their
  // leading key columns and filtering (PostgreSQL does, before it has statistics and for a
  // business larger than it estimates): lists of keys are then looked up one key at a time.
  virtual bool looksUpKeyListsOneByOne() const { return false; }
  // "sqlite" or "postgresql", for messages.
  virtual std::string_view name() const = 0;
};

// Helpers to read answered values.
std::int64_t intAt(const SqlRow& row, std::size_t i);
std::string textAt(const SqlRow& row, std::size_t i);
bool isNullAt(const SqlRow& row, std::size_t i);

}  // namespace quorvel::cloud
