// The cost of writing one sale-sized batch: through the StatementDriver, straight on the SQLCipher
// C API with the same connection settings, and over the loopback channel as JSON.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <thread>

#include "host/app/database_commands.hpp"
#include "host/channel/json_values.hpp"
#include "host/channel/loopback_server.hpp"
#include "host/database/db_error.hpp"
#include "host/testing/temp_database.hpp"

namespace quorvel {
namespace {

// Times the same sale over three routes, so the differences show what the driver and the channel
// add to bare SQLite. Each benchmark opens its own temporary database, creates these tables, then
// on each iteration builds a sale with saleBatch off the clock and writes it on the clock. The
// column order here must match the value order in saleBatch, whose INSERTs name no columns.
const char* kSchema[] = {
    "CREATE TABLE sales(id TEXT PRIMARY KEY, organization_id TEXT, store_id TEXT, device_id TEXT, "
    "user_id TEXT, "
    "receipt_number TEXT, subtotal INTEGER, discount INTEGER, tax INTEGER, total INTEGER, paid "
    "INTEGER, "
    "change_due INTEGER, status TEXT, created_at INTEGER)",
    "CREATE INDEX sales_store_created ON sales(store_id, created_at)",
    "CREATE TABLE sale_lines(id TEXT PRIMARY KEY, sale_id TEXT, product_id TEXT, name TEXT, sku "
    "TEXT, "
    "barcode TEXT, quantity INTEGER, unit_price INTEGER, discount INTEGER, tax_rate INTEGER, tax "
    "INTEGER, "
    "total INTEGER, cost INTEGER)",
    "CREATE INDEX sale_lines_sale ON sale_lines(sale_id)",
    "CREATE INDEX sale_lines_product ON sale_lines(product_id)",
    "CREATE TABLE payments(id TEXT PRIMARY KEY, sale_id TEXT, method TEXT, amount INTEGER, "
    "created_at INTEGER)",
    "CREATE INDEX payments_sale ON payments(sale_id)",
    "CREATE TABLE stock_movements(id TEXT PRIMARY KEY, store_id TEXT, product_id TEXT, type TEXT, "
    "quantity INTEGER, reference_id TEXT, created_at INTEGER)",
    "CREATE INDEX stock_movements_product ON stock_movements(store_id, product_id, created_at)",
    "CREATE TABLE audit_logs(id TEXT PRIMARY KEY, organization_id TEXT, action TEXT, entity_type "
    "TEXT, "
    "entity_id TEXT, new_value TEXT, created_at INTEGER)",
    "CREATE INDEX audit_logs_created ON audit_logs(organization_id, created_at)",
};

// Makes a UUID-shaped key from the sale number n and the row number k. With k from 0 to 19 the
// third group stays four characters long, and n fills the last 12 digits: id(5, 12) gives
// 0190f3a2-7c1e-7112-8abc-100000000005.
std::string id(std::int64_t n, int k) {
  return "0190f3a2-7c1e-7" + std::to_string(100 + k) + "-8abc-" + std::to_string(100000000000 + n);
}

// One sale: header, 10 lines, 2 payments, 6 stock movements, audit record: 20 statements.
std::vector<Stmt> saleBatch(std::int64_t n) {
  std::vector<Stmt> b;
  // The header takes k = 0 and the other rows 1 to 19, so no key repeats within a sale. Those rows
  // all carry this key as their link to the header.
  std::string sale = id(n, 0);
  Value org("org-1"), store("store-1"), now(std::int64_t{1700000000000} + n);
  b.push_back({"INSERT INTO sales VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
               {Value(sale), org, store, Value("dev-1"), Value("user-1"),
                Value("S1-D1-" + std::to_string(n)), Value(std::int64_t{125000}),
                Value(std::int64_t{0}), Value(std::int64_t{19958}), Value(std::int64_t{125000}),
                Value(std::int64_t{130000}), Value(std::int64_t{5000}), Value("COMPLETED"), now},
               Method::Run});
  for (int k = 1; k <= 10; ++k) {
    b.push_back(
        {"INSERT INTO sale_lines VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
         {Value(id(n, k)), Value(sale), Value("product-" + std::to_string(k)),
          Value("Huile de table 1L " + std::to_string(k)), Value("SKU-" + std::to_string(k)),
          Value("613000000000" + std::to_string(k % 10)), Value(std::int64_t{1000 * k}),
          Value(std::int64_t{12500}), Value(std::int64_t{0}), Value(std::int64_t{1900}),
          Value(std::int64_t{1996}), Value(std::int64_t{12500}), Value(std::int64_t{9800})},
         Method::Run});
  }
  // Two payments of 65000 make the 130000 paid in the header: the total of 125000 plus 5000
  // change.
  for (int k = 11; k <= 12; ++k) {
    b.push_back({"INSERT INTO payments VALUES (?,?,?,?,?)",
                 {Value(id(n, k)), Value(sale), Value(k == 11 ? "CASH" : "CARD"),
                  Value(std::int64_t{65000}), now},
                 Method::Run});
  }
  for (int k = 13; k <= 18; ++k) {
    b.push_back({"INSERT INTO stock_movements VALUES (?,?,?,?,?,?,?)",
                 {Value(id(n, k)), store, Value("product-" + std::to_string(k)), Value("SALE"),
                  Value(std::int64_t{-1000}), Value(sale), now},
                 Method::Run});
  }
  b.push_back({"INSERT INTO audit_logs VALUES (?,?,?,?,?,?,?)",
               {Value(id(n, 19)), org, Value("SALE_COMPLETED"), Value("sale"), Value(sale),
                Value(R"({"total":125000,"lines":10})"), now},
               Method::Run});
  return b;
}

// Runs the statements in array order, since an index can only be created after its table. Without
// IF NOT EXISTS, a second run on the same database would fail.
void createSchema(StatementDriver& db) {
  for (const char* sql : kSchema) db.execute({sql, {}, Method::Run});
}

void BM_SaleBatch_Driver(benchmark::State& state) {
  testing::TempDatabase t;
  createSchema(*t.db);
  // The library may call this function several times while it settles on an iteration count.
  // Restarting at 0 causes no key clash because each call has a new database, and n++ gives each
  // batch new primary keys.
  std::int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto batch = saleBatch(n++);
    state.ResumeTiming();
    t.db->executeBatch(batch);
  }
}
BENCHMARK(BM_SaleBatch_Driver)->Unit(benchmark::kMicrosecond);

// Binds one value at index i, which counts from 1 in SQLite. SQLITE_STATIC means the text is not
// copied, so the string inside v must stay alive and unchanged until the statement has been
// stepped; the caller's batch outlives that. A value that is neither integer nor text becomes
// NULL.
void bindRaw(sqlite3_stmt* st, int i, const Value& v) {
  if (auto* x = std::get_if<std::int64_t>(&v))
    sqlite3_bind_int64(st, i, *x);
  else if (auto* s = std::get_if<std::string>(&v))
    sqlite3_bind_text64(st, i, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
  else
    sqlite3_bind_null(st, i);
}

void BM_SaleBatch_RawSqlite(benchmark::State& state) {
  testing::TempDatabase t;
  createSchema(*t.db);
  // A second connection on the same file with the same key and settings, used directly.
  std::string hex = t.db->recoveryKey();
  Key key;
  for (std::size_t i = 0; i < hex.size(); i += 2)
    key.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  Connection raw(t.dir.path() / kDatabaseFile);
  // SQLCipher needs the key before the first read of the database, so keying comes ahead of the
  // settings.
  keyConnection(raw, key);
  applyConnectionSettings(raw);
  std::map<std::string, sqlite3_stmt*> cache;
  std::int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto batch = saleBatch(n++);
    state.ResumeTiming();
    sqlite3_exec(raw.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const auto& s : batch) {
      // A reference to the map slot, which is null for new SQL text, so prepare stores the
      // statement straight into the cache. A sale has five distinct texts: the first batch
      // prepares five statements and reuses them for the other 15 rows.
      auto& st = cache[s.sql];
      if (!st)
        sqlite3_prepare_v3(raw.handle(), s.sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st,
                           nullptr);
      for (std::size_t i = 0; i < s.params.size(); ++i)
        bindRaw(st, static_cast<int>(i + 1), s.params[i]);
      if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(raw.handle()));
      // SQLite refuses new bindings on a statement that was stepped and not reset, and the next
      // row often uses the same one.
      sqlite3_reset(st);
    }
    sqlite3_exec(raw.handle(), "COMMIT", nullptr, nullptr, nullptr);
  }
  for (auto& [sql, st] : cache) sqlite3_finalize(st);
}
BENCHMARK(BM_SaleBatch_RawSqlite)->Unit(benchmark::kMicrosecond);

nlohmann::json batchJson(const std::vector<Stmt>& batch) {
  nlohmann::json stmts = nlohmann::json::array();
  for (const auto& s : batch) {
    // An explicit array keeps a statement without parameters as [] and not null.
    nlohmann::json params = nlohmann::json::array();
    for (const auto& p : s.params) params.push_back(valueToJson(p));
    stmts.push_back({{"sql", s.sql}, {"params", params}, {"method", "run"}});
  }
  return {{"stmts", stmts}};
}

void BM_SaleBatch_Channel(benchmark::State& state) {
  testing::TempDatabase t;
  createSchema(*t.db);
  CommandTable commands;
  RpcRouter rpc;
  // The statement commands are a developer path now; the bench measures the channel itself.
  registerStatementCommands(commands, *t.db);
  LoopbackServer server(commands, rpc, "bench-secret", {});
  // Port 0 lets the system pick a free port, so port() has to be read after this call.
  server.bind(0);
  std::thread thread([&] { server.run(); });
  httplib::Client client("127.0.0.1", server.port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  client.set_default_headers({{"x-quorvel-key", "bench-secret"}});
  while (!client.Get("/")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Encoding the request is off the clock, while decoding the answer below is on it.
    std::string body = batchJson(saleBatch(n++)).dump();
    state.ResumeTiming();
    auto res = client.Post("/cmd/db_batch", body, "application/json");
    if (!res || res->status != 200) state.SkipWithError("db_batch failed");
    benchmark::DoNotOptimize(nlohmann::json::parse(res->body));
  }
  server.stop();
  thread.join();
}
BENCHMARK(BM_SaleBatch_Channel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel
