// Stmt, Value and the StatementDriver: the one narrow interface through which every service
// reads and writes the database. A batch is all-or-nothing; a result carries its column names,
// and rows are read into records by those names (store/read_records.hpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace quorvel {

using Blob = std::vector<std::uint8_t>;

// One SQL value. Booleans bind as integers 1/0; structured values are bound as their JSON text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;
using Row = std::vector<Value>;

// The names of a result's columns, in column order: each column's alias, else the name of the
// table column it reads ("count(*)" for an expression without one).
using ColumnNames = std::vector<std::string>;

// The rows of one result, each a list of values in column order, and the names of those
// columns: shared by every result of one compiled statement, null when the driver cannot tell
// them. Whoever only walks the rows treats it as the list it is.
struct Rows : std::vector<Row> {
  using std::vector<Row>::vector;
  std::shared_ptr<const ColumnNames> columns;
};

// How the caller reads the result. Only Run on a statement without result columns skips rows;
// every other method answers all rows and the caller picks what it needs.
enum class Method { Run, All, Get, Values };

struct Stmt {
  std::string sql;            // exactly one SQLite statement, positional '?' placeholders
  std::vector<Value> params;  // one value per placeholder, in order
  Method method = Method::All;
};

class StatementDriver {
 public:
  virtual ~StatementDriver() = default;
  // Runs one statement and answers its rows.
  virtual Rows execute(const Stmt& stmt) = 0;
  // Runs the statements in order inside one transaction: all take effect or none does.
  virtual std::vector<Rows> executeBatch(const std::vector<Stmt>& stmts) = 0;
  // A read whose answer decides a write that follows at once (a sale checks stock, then
  // records it). A driver with read connections beside its writer runs it on the writer:
  // that connection has seen the last commit, and its page cache is still warm where a read
  // connection drops its whole cache whenever another connection has committed.
  virtual Rows readForWrite(const Stmt& stmt) { return execute(stmt); }

  // Called after each statement or batch that inserted, updated or deleted rows of a watched
  // table (committed or rolled back: the watcher re-reads what it needs), with their row ids;
  // an empty list when any row may have changed or been renumbered (VACUUM).
  using RowsChanged = std::function<void(const std::vector<std::int64_t>& rowids)>;
  // Watches one table for as long as the answer is kept. A driver that cannot see row changes
  // answers null, and whatever would have relied on the watch must not be used.
  virtual std::shared_ptr<void> watchTable(std::string /*table*/, RowsChanged /*onChange*/) {
    return nullptr;
  }
};

// Method names as they cross the channel ("run", "all", "get", "values").
const char* methodName(Method m);
// Parses a method name; any text other than "run" reads rows, so unknown names map to All.
Method parseMethod(const std::string& name);

}  // namespace quorvel
