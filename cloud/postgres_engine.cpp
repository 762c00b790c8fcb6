// libpq: parameters travel as text and the server infers their types from the statement;
// answers are read back by their column types (integers as numbers, everything else as text).
// Statements are prepared once per connection, keyed by their text.
#include "cloud/postgres_engine.hpp"

#include <libpq-fe.h>

#include <charconv>
#include <unordered_map>

namespace quorvel::cloud {
namespace {

// Type ids of PostgreSQL's integer types (pg_type.oid: int8, int2, int4).
constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23;

struct ResultFree {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

}  // namespace

struct PostgresEngine::Connection {
  PGconn* conn = nullptr;
  std::unordered_map<std::string, std::string> prepared;  // statement text -> its name
  // Set when a statement failed in a way that may have left the connection unusable.
  bool broken = false;

  explicit Connection(const std::string& uri) {
    conn = PQconnectdb(uri.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
      std::string message = PQerrorMessage(conn);
      PQfinish(conn);
      throw StorageError("cannot connect to PostgreSQL: " + message);
    }
    // Notices (an index that already exists) are not errors; keep them off stderr.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    // Statements are prepared once per connection, often while the tables are still small: a
    // plan cached then (a key list filtered along a business's rows rather than looked up) would
    // stay as the tables grow. Each execution is planned for its values and the tables' size.
    exec("SET plan_cache_mode = force_custom_plan");
    // Every statement of the cloud follows one index; pages follow it in change order. A bitmap
    // scan gives that order up and sorts what it read, which the planner takes for cheap when it
    // underestimates a business (no statistics yet, or a business far above the average): the
    // page would then cost the whole rest of the history.
    exec("SET enable_bitmapscan = off");
  }
  ~Connection() { PQfinish(conn); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  [[noreturn]] void fail(const PGresult* result, std::string_view sql) {
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
      message.pop_back();
    if (PQstatus(conn) != CONNECTION_OK) broken = true;
    message += " (in: " + std::string(sql.substr(0, 120)) + ")";
    // Deadlock detected, serialization failure.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state && (std::string_view(state) == "40P01" || std::string_view(state) == "40001")) {
      throw StorageConflict(message);
    }
    throw StorageError(message);
  }

  void exec(const char* sql) {
    Result result(PQexec(conn, sql));
    auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result.get(), sql);
  }

  const std::string& statementName(std::string_view sql) {
    std::string key(sql);
    if (auto it = prepared.find(key); it != prepared.end()) return it->second;
    if (prepared.size() > 256) {
      exec("DEALLOCATE ALL");
      prepared.clear();
    }
    std::string name("q");
    name += std::to_string(prepared.size() + 1);
    std::string numbered = numberedPlaceholders(sql);
    Result result(PQprepare(conn, name.c_str(), numbered.c_str(), 0, nullptr));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) fail(result.get(), sql);
    return prepared.emplace(std::move(key), std::move(name)).first->second;
  }

  SqlRows query(std::string_view sql, const std::vector<SqlValue>& params) {
    const std::string& name = statementName(sql);
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        texts[i] = std::to_string(*n);
        values[i] = texts[i].c_str();
      } else if (const auto* s = std::get_if<std::string>(&params[i])) {
        values[i] = s->c_str();
      }
    }
    Result result(PQexecPrepared(conn, name.c_str(), static_cast<int>(params.size()), values.data(),
                                 nullptr, nullptr, 0));
    auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result.get(), sql);
    SqlRows rows;
    const int n = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    rows.reserve(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
      SqlRow row;
      row.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result.get(), r, c)) {
          row.emplace_back(std::monostate{});
          continue;
        }
        const char* text = PQgetvalue(result.get(), r, c);
        const auto length = static_cast<std::size_t>(PQgetlength(result.get(), r, c));
        Oid type = PQftype(result.get(), c);
        if (type == kInt8 || type == kInt4 || type == kInt2) {
          std::int64_t value = 0;
          std::from_chars(text, text + length, value);
          row.emplace_back(value);
        } else {
          row.emplace_back(std::string(text, length));
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }
};

class PostgresTransaction : public SqlTransaction {
 public:
  PostgresTransaction(PostgresEngine& engine, Access access)
      : engine_(engine), connection_(engine.pool_->acquire()) {
    try {
      // Reads see one snapshot across their statements; writes read committed data and
      // serialise where it matters through row locks (FOR UPDATE).
      connection_->exec(access == Access::Read ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"
                                               : "BEGIN");
    } catch (...) {
      engine_.pool_->release(connection_);
      throw;
    }
  }
  ~PostgresTransaction() override {
    if (open_) {
      PGresult* result = PQexec(connection_->conn, "ROLLBACK");
      if (PQresultStatus(result) != PGRES_COMMAND_OK) connection_->broken = true;
      PQclear(result);
    }
    engine_.pool_->release(connection_);
  }

  SqlRows query(std::string_view sql, const std::vector<SqlValue>& params) override {
    return connection_->query(sql, params);
  }
  void commit() override {
    connection_->exec("COMMIT");
    open_ = false;
  }

 private:
  PostgresEngine& engine_;
  PostgresEngine::Connection* connection_;
  bool open_ = true;
};

std::string numberedPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  for (char c : sql) {
    if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

PostgresEngine::PostgresEngine(const std::string& uri, std::size_t connections)
    : pool_(std::make_unique<ConnectionPool<Connection>>(
          connections, [uri] { return std::make_unique<Connection>(uri); },
          [](const Connection& c) { return !c.broken && PQstatus(c.conn) == CONNECTION_OK; })) {}

PostgresEngine::~PostgresEngine() = default;

std::unique_ptr<SqlTransaction> PostgresEngine::begin(Access access) {
  return std::make_unique<PostgresTransaction>(*this, access);
}

}  // namespace quorvel::cloud
