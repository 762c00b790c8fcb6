// Statement cache, binding and row reading for db_execute and db_batch.
#include "host/database/statement_runner.hpp"

#include <cmath>

#include "host/database/db_error.hpp"
#include "host/util/utf8.hpp"

namespace quorvel {
namespace {

// Text and blobs are bound with SQLITE_STATIC, so the engine keeps a pointer to the caller's bytes
// instead of copying them. The Value must therefore stay alive and unchanged until the bindings
// are cleared, which ResetGuard does before run returns.
void bind(sqlite3* db, sqlite3_stmt* st, int index, const Value& v) {
  int rc = std::visit(
      [&](const auto& x) -> int {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return sqlite3_bind_null(st, index);
        else if constexpr (std::is_same_v<T, std::int64_t>)
          return sqlite3_bind_int64(st, index, x);
        else if constexpr (std::is_same_v<T, double>)
          return sqlite3_bind_double(st, index, x);
        else if constexpr (std::is_same_v<T, std::string>)
          return sqlite3_bind_text64(st, index, x.data(), x.size(), SQLITE_STATIC, SQLITE_UTF8);
        else
          return sqlite3_bind_blob64(st, index, x.data(), x.size(), SQLITE_STATIC);
      },
      v);
  if (rc != SQLITE_OK) throw DbError(sqlite3_errmsg(db));
}

Value column(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: {
      double d = sqlite3_column_double(st, i);
      // An infinity, as SELECT 9e999 yields, is answered as null, so callers only meet finite
      // doubles.
      if (!std::isfinite(d)) return std::monostate{};
      return d;
    }
    case SQLITE_TEXT: {
      // The text is fetched before its length is asked for: the fetch may convert the value to
      // UTF-8, and the byte count must be that of the converted text.
      auto* s = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      return toValidUtf8(
          std::string_view(s, static_cast<std::size_t>(sqlite3_column_bytes(st, i))));
    }
    case SQLITE_BLOB: {
      auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, i));
      // A zero-length blob comes back as a null pointer with length 0, which makes an empty Blob,
      // not a null value.
      return Blob(p, p + sqlite3_column_bytes(st, i));
    }
    default:
      return std::monostate{};
  }
}

std::shared_ptr<const ColumnNames> readColumnNames(sqlite3_stmt* st) {
  auto names = std::make_shared<ColumnNames>();
  const int count = sqlite3_column_count(st);
  names->reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(st, i);
    if (!name) throw DbError("out of memory");
    names->emplace_back(name);
  }
  return names;
}

int compilations(sqlite3_stmt* st) {
  return sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
}

// Clears bindings and resets on every exit so a cached statement never holds a read open; an
// uncached one is finalized instead.
struct ResetGuard {
  sqlite3_stmt* st;
  bool finalize;
  ~ResetGuard() {
    if (finalize) {
      sqlite3_finalize(st);
      return;
    }
    sqlite3_reset(st);
    // sqlite3_reset keeps the bindings, and they point into a Stmt that may be gone by the next
    // run.
    sqlite3_clear_bindings(st);
  }
};

}  // namespace

StatementRunner::~StatementRunner() {
  for (auto& [sql, entry] : cache_) sqlite3_finalize(entry.stmt);
}

// Answers the cached statement for this exact text, or compiles it. When entry is null the caller
// owns the statement and must finalize it; otherwise the cache does, and both pointers hold only
// until a later call evicts the entry.
StatementRunner::Prepared StatementRunner::prepared(const std::string& sql) {
  if (auto it = cache_.find(sql); it != cache_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return {it->second.stmt, &it->second};
  }
  // The engine reads the text up to a NUL: whatever followed would silently not run.
  if (sql.find('\0') != std::string::npos) throw DbError("SQL text holds a NUL byte");
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()) + 1,
                         SQLITE_PREPARE_PERSISTENT, &st, &tail) != SQLITE_OK) {
    throw DbError(sqlite3_errmsg(db_));
  }
  // Anything but white space and comments after the first statement is a second statement.
  if (tail && *tail) {
    sqlite3_stmt* next = nullptr;
    const char* rest = nullptr;
    // Compiling the tail tells the cases apart: for "SELECT 1; -- note" it succeeds with next
    // null, while "SELECT 1; SELECT 2" yields a statement and a tail with a syntax error fails;
    // both of those are refused.
    int rc = sqlite3_prepare_v2(db_, tail, -1, &next, &rest);
    bool more = rc != SQLITE_OK || next != nullptr;
    sqlite3_finalize(next);
    if (more) {
      sqlite3_finalize(st);
      throw DbError("Multiple statements provided");
    }
  }
  if (!st) throw DbError("Empty statement");
  std::size_t bytes =
      sql.size() + static_cast<std::size_t>(sqlite3_stmt_status(st, SQLITE_STMTSTATUS_MEMUSED, 0));
  // The second test keeps a statement bigger than the whole cache from evicting every other entry
  // for nothing.
  if (bytes > maxStatementBytes_ || bytes > maxCachedBytes_) return {st, nullptr};
  std::shared_ptr<const ColumnNames> columns;
  try {
    columns = readColumnNames(st);
  } catch (...) {
    sqlite3_finalize(st);
    throw;
  }
  for (const std::string& name : *columns) bytes += name.size();
  // Room is made before the new text joins lru_, so the newcomer cannot be chosen for eviction.
  evictUntilFits(bytes);
  lru_.push_front(sql);
  auto it =
      cache_.emplace(sql, Entry{st, bytes, lru_.begin(), std::move(columns), compilations(st)})
          .first;
  cachedBytes_ += bytes;
  return {st, &it->second};
}

// Drops the least recently used entries first. With a bound of 65536, 65000 bytes cached and 1000
// incoming, the sum of 66000 is too much; dropping an oldest entry of 700 leaves 64300, and 65300
// fits.
void StatementRunner::evictUntilFits(std::size_t incoming) {
  while (!lru_.empty() && cachedBytes_ + incoming > maxCachedBytes_) {
    auto it = cache_.find(lru_.back());
    sqlite3_finalize(it->second.stmt);
    cachedBytes_ -= it->second.bytes;
    cache_.erase(it);
    lru_.pop_back();
  }
}

std::shared_ptr<const ColumnNames> StatementRunner::columnNames(const Prepared& compiled) {
  if (!compiled.entry) return readColumnNames(compiled.stmt);
  Entry& entry = *compiled.entry;
  // An entry cached at count 0 shows 1 after a table change forced a recompile, so its names are
  // read again; rows answered earlier keep the old list through their shared pointer.
  if (const int now = compilations(entry.stmt); now != entry.compilation) {
    entry.columns = readColumnNames(entry.stmt);
    entry.compilation = now;
  }
  return entry.columns;
}

bool StatementRunner::readOnly(const std::string& sql) {
  Prepared compiled = prepared(sql);
  const bool answer = sqlite3_stmt_readonly(compiled.stmt) != 0;
  if (!compiled.entry) sqlite3_finalize(compiled.stmt);
  return answer;
}

Rows StatementRunner::run(const Stmt& stmt) {
  Prepared compiled = prepared(stmt.sql);
  sqlite3_stmt* st = compiled.stmt;
  // Set up before the parameter check and the binding, so a throw from either also resets or
  // finalizes the statement.
  ResetGuard guard{st, compiled.entry == nullptr};
  int expected = sqlite3_bind_parameter_count(st);
  if (static_cast<int>(stmt.params.size()) != expected) {
    throw DbError("Wrong number of parameters passed to query. Got " +
                  std::to_string(stmt.params.size()) + ", needed " + std::to_string(expected));
  }
  for (int i = 0; i < expected; ++i) bind(db_, st, i + 1, stmt.params[static_cast<std::size_t>(i)]);

  int columns = sqlite3_column_count(st);
  Rows rows;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (stmt.method == Method::Run && columns == 0) continue;
    Row row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) row.push_back(column(st, i));
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) throw DbError(sqlite3_errmsg(db_));
  // After the steps: a schema change recompiles the statement on its first step.
  rows.columns = columnNames(compiled);
  return rows;
}

void StatementRunner::control(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // The text is copied into a std::string before sqlite3_free releases it; when the engine gave
    // none, the connection's last message stands in.
    std::string text = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    throw DbError(text);
  }
}

}  // namespace quorvel
