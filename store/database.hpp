// Database: the handle services receive. Runs single statements and batches through the one
// StatementDriver, and reads query-builder selects back as records.
#pragma once

#include <optional>
#include <vector>

#include "store/query.hpp"
#include "store/statement.hpp"

namespace quorvel {

class Database {
 public:
  explicit Database(StatementDriver& driver) : driver_(&driver) {}

  // The same database for an operation that reads what it then writes: its reads go where
  // its writes go (see StatementDriver::readForWrite).
  Database forWriting() const {
    Database db = *this;
    db.readsForWrite_ = true;
    return db;
  }

  // One statement on its own (atomic by itself).
  Rows execute(const Stmt& stmt) {
    return readsForWrite_ ? driver_->readForWrite(stmt) : driver_->execute(stmt);
  }
  // The statements as one all-or-nothing batch; one row list per statement.
  std::vector<Rows> executeBatch(const std::vector<Stmt>& stmts) {
    return driver_->executeBatch(stmts);
  }

  // The first row of a statement, or nothing when it yields none.
  std::optional<Row> first(const Stmt& stmt) {
    Rows rows = execute(stmt);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
  }

  // Every matching record.
  template <TableRecord R>
  std::vector<R> all(const Select<R>& query) {
    std::vector<R> records;
    for (const Row& row : execute(query.stmt())) records.push_back(recordFromRow<R>(row));
    return records;
  }

  // The first matching record (LIMIT 1, method get), or nothing.
  template <TableRecord R>
  std::optional<R> get(const Select<R>& query) {
    auto row = first(query.firstStmt());
    if (!row) return std::nullopt;
    return recordFromRow<R>(*row);
  }

  StatementDriver& driver() { return *driver_; }

 private:
  StatementDriver* driver_;
  bool readsForWrite_ = false;
};

}  // namespace quorvel
