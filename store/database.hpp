// Database: the handle services receive. Runs single statements and batches through the one
// StatementDriver, and reads results back as records: query-builder selects by their table's
// columns, hand-written statements by column name (store/read_records.hpp).
#pragma once

#include <optional>
#include <vector>

#include "store/query.hpp"
#include "store/read_records.hpp"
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

  // Every row of a hand-written statement, read into R by column name.
  //   auto drifts = db.records<StockDrift>(Stmt{"SELECT product_id, ... AS projected, ...", ...});
  template <ReadableRecord R>
  std::vector<R> records(const Stmt& stmt) {
    return readRecords<R>(execute(stmt));
  }
  // The first row of a hand-written statement read into R, or nothing when it yields none.
  template <ReadableRecord R>
  std::optional<R> firstRecord(const Stmt& stmt) {
    return readFirstRecord<R>(execute(stmt));
  }
  // The one column of a statement's first row (a count, a sum), or nothing without a row.
  template <typename T>
  std::optional<T> scalar(const Stmt& stmt) {
    return readScalar<T>(execute(stmt));
  }
  // The one column of every row of a statement (a list of ids).
  template <typename T>
  std::vector<T> scalars(const Stmt& stmt) {
    return readScalars<T>(execute(stmt));
  }

  StatementDriver& driver() { return *driver_; }

 private:
  StatementDriver* driver_;
  bool readsForWrite_ = false;
};

}  // namespace quorvel
