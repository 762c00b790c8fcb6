// Stmt, Value and the StatementDriver: the one narrow interface through which every service
// reads and writes the database. A batch is all-or-nothing; rows are read by position.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace quorvel {

using Blob = std::vector<std::uint8_t>;

// One SQL value. Booleans bind as integers 1/0; structured values are bound as their JSON text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;
using Row = std::vector<Value>;
using Rows = std::vector<Row>;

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
};

// Method names as they cross the channel ("run", "all", "get", "values").
const char* methodName(Method m);
// Parses a method name; any text other than "run" reads rows, so unknown names map to All.
Method parseMethod(const std::string& name);

}  // namespace quorvel
