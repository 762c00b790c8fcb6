// The cost of writing one sale-sized batch into the program's own schema (its migrations, with
// their indexes and change-capture triggers): through the StatementDriver, straight on the
// SQLCipher C API with the same connection settings, and over the loopback channel as JSON.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <thread>

#include "host/app/database_commands.hpp"
#include "host/channel/json_values.hpp"
#include "host/channel/loopback_server.hpp"
#include "host/database/db_error.hpp"
#include "host/testing/temp_database.hpp"
#include "store/query.hpp"
#include "store/rows/selling.hpp"
#include "store/rows/stock.hpp"
#include "store/rows/sync.hpp"
#include "store/testing/seeded_database.hpp"

namespace quorvel {
namespace {

// Builds a UUID-shaped key from the sale number and the row's place in the sale: id(0, 12) gives
// 0190f3a2-7c1e-7112-8abc-100000000000. Adding 100 and 100000000000 keeps both groups at a fixed
// width, which holds while k stays below 900.
std::string id(std::int64_t n, int k) {
  return "0190f3a2-7c1e-7" + std::to_string(100 + k) + "-8abc-" + std::to_string(100000000000 + n);
}

// One sale on the program's own tables (every column, as checkout writes them): header, 10
// lines, 2 payments, 6 stock movements, audit record: 20 statements.
std::vector<Stmt> saleBatch(const Session& at, std::int64_t n) {
  // Each sale is stamped one millisecond after the one before it.
  const std::int64_t now = std::int64_t{1700000000000} + n;
  rows::Sale sale;
  sale.id = id(n, 0);
  sale.organizationId = at.organizationId;
  sale.storeId = at.storeId;
  sale.deviceId = at.deviceId;
  sale.cashierId = at.userId;
  sale.receiptSeq = n + 1;
  sale.receiptNumber = "ALG1-POS1-" + std::to_string(1000000 + n);
  sale.currency = "DZD";
  sale.pricesIncludeTax = true;
  sale.subtotal = 125000;
  // The tax is contained in the total: 125000 × 1900 / 11900 is 19957.98, rounded to 19958. A line
  // of 12500 gives 1995.8, rounded to 1996.
  sale.tax = 19958;
  sale.total = 125000;
  sale.paid = 130000;
  sale.changeGiven = 5000;
  sale.createdAt = now;
  // The header comes first, so the row whose id the lines and payments carry is already written
  // when they are inserted.
  std::vector<Stmt> b{insert(sale)};
  // The loops share one numbering for id(): 0 is the header, 1 to 10 the lines, 11 and 12 the
  // payments, 13 to 18 the movements and 19 the audit record. Ranges that overlap would give two
  // rows of a sale the same id.
  for (int k = 1; k <= 10; ++k) {
    rows::SaleLine line;
    line.id = id(n, k);
    line.organizationId = at.organizationId;
    line.saleId = sale.id;
    line.lineNo = k;
    line.productId = "product-" + std::to_string(k);
    line.sku = "SKU-" + std::to_string(k);
    // Twelve fixed digits plus one from k % 10 keep the code at 13 digits; the tenth line ends in
    // 0.
    line.barcode = "613000000000" + std::to_string(k % 10);
    line.productName = "Huile de table 1L " + std::to_string(k);
    line.unit = "PCS";
    line.quantity = 1000 * k;
    line.unitPrice = 12500;
    line.unitCost = 9800;
    line.vatRateBp = 1900;
    line.tax = 1996;
    line.total = 12500;
    b.push_back(insert(line));
  }
  for (int k = 11; k <= 12; ++k) {
    rows::Payment payment;
    payment.id = id(n, k);
    payment.organizationId = at.organizationId;
    payment.storeId = at.storeId;
    payment.saleId = sale.id;
    payment.method = k == 11 ? PaymentMethod::Cash : PaymentMethod::Card;
    payment.amount = 65000;
    // Tendered less change equals the amount in both cases: 70000 - 5000 for cash, 65000 - 0 for
    // card.
    payment.tendered = k == 11 ? 70000 : 65000;
    payment.change = k == 11 ? 5000 : 0;
    payment.createdAt = now;
    b.push_back(insert(payment));
  }
  for (int k = 13; k <= 18; ++k) {
    rows::StockMovement movement;
    movement.id = id(n, k);
    movement.organizationId = at.organizationId;
    movement.storeId = at.storeId;
    movement.productId = "product-" + std::to_string(k);
    movement.type = MovementType::Sale;
    movement.quantity = -1000;
    movement.unitCost = 9800;
    movement.referenceType = "sale";
    movement.referenceId = sale.id;
    movement.userId = at.userId;
    movement.deviceId = at.deviceId;
    movement.createdAt = now;
    b.push_back(insert(movement));
  }
  rows::AuditLog audit;
  audit.id = id(n, 19);
  audit.organizationId = at.organizationId;
  audit.storeId = at.storeId;
  audit.userId = at.userId;
  audit.deviceId = at.deviceId;
  audit.action = "SALE_COMPLETED";
  audit.entityType = "sale";
  audit.entityId = sale.id;
  audit.newValue = JsonText(R"({"total":125000,"lines":10})");
  audit.createdAt = now;
  b.push_back(insert(audit));
  return b;
}

// The library may call this function several times while it settles on an iteration count. Each
// call seeds its own database, so n can restart at 0 without repeating an id.
void BM_SaleBatch_Driver(benchmark::State& state) {
  testing::SeededDatabase seeded;  // the program's migrations, one business, store and device
  testing::TempDatabase& t = seeded.temp;
  std::int64_t n = 0;
  for (auto _ : state) {
    // Building the batch is kept off the clock; only executeBatch is timed.
    state.PauseTiming();
    auto batch = saleBatch(seeded.session, n++);
    state.ResumeTiming();
    t.db->executeBatch(batch);
  }
}
BENCHMARK(BM_SaleBatch_Driver)->Unit(benchmark::kMicrosecond);

// SQLITE_STATIC tells SQLite not to copy the text, so v must stay alive and unchanged until the
// statement has been stepped. The batch that holds it outlives the step.
void bindRaw(sqlite3_stmt* st, int i, const Value& v) {
  if (auto* x = std::get_if<std::int64_t>(&v))
    sqlite3_bind_int64(st, i, *x);
  else if (auto* d = std::get_if<double>(&v))
    sqlite3_bind_double(st, i, *d);
  else if (auto* s = std::get_if<std::string>(&v))
    sqlite3_bind_text64(st, i, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
  else
    sqlite3_bind_null(st, i);
}

void BM_SaleBatch_RawSqlite(benchmark::State& state) {
  testing::SeededDatabase seeded;  // the program's migrations, one business, store and device
  testing::TempDatabase& t = seeded.temp;
  // A second connection on the same file with the same key and settings, used directly.
  std::string hex = t.db->recoveryKey();
  Key key;
  // Two hex digits make one key byte: "1f" becomes 31.
  for (std::size_t i = 0; i < hex.size(); i += 2)
    key.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  Connection raw(t.dir.path() / kDatabaseFile);
  // SQLCipher needs the key before anything reads or writes the database, so the settings come
  // second.
  keyConnection(raw, key);
  applyConnectionSettings(raw);
  std::map<std::string, sqlite3_stmt*> cache;
  std::int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto batch = saleBatch(seeded.session, n++);
    state.ResumeTiming();
    sqlite3_exec(raw.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const auto& s : batch) {
      // A reference into the map: a new SQL text starts as a null pointer, which the prepare call
      // fills in place, so later sales reuse the compiled statement.
      auto& st = cache[s.sql];
      if (!st)
        sqlite3_prepare_v3(raw.handle(), s.sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st,
                           nullptr);
      // SQLite numbers parameters from 1, the vector from 0.
      for (std::size_t i = 0; i < s.params.size(); ++i)
        bindRaw(st, static_cast<int>(i + 1), s.params[i]);
      if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(raw.handle()));
      // A stepped statement must be reset before it can be bound again. Reset keeps the old
      // bindings, but every parameter is bound anew before the next step.
      sqlite3_reset(st);
    }
    sqlite3_exec(raw.handle(), "COMMIT", nullptr, nullptr, nullptr);
  }
  // SQLite cannot fully close a connection that still has prepared statements, so they go before
  // raw leaves scope.
  for (auto& [sql, st] : cache) sqlite3_finalize(st);
}
BENCHMARK(BM_SaleBatch_RawSqlite)->Unit(benchmark::kMicrosecond);

// Produces {"stmts": [{"sql": ..., "params": [...], "method": "run"}]}, with the statements and
// their parameters in batch order.
nlohmann::json batchJson(const std::vector<Stmt>& batch) {
  nlohmann::json stmts = nlohmann::json::array();
  for (const auto& s : batch) {
    nlohmann::json params = nlohmann::json::array();
    for (const auto& p : s.params) params.push_back(valueToJson(p));
    stmts.push_back({{"sql", s.sql}, {"params", params}, {"method", "run"}});
  }
  return {{"stmts", stmts}};
}

// The timed part is the HTTP round trip, with the batch run behind it, and the parsing of the
// reply. Building and serialising the request is not timed.
void BM_SaleBatch_Channel(benchmark::State& state) {
  testing::SeededDatabase seeded;  // the program's migrations, one business, store and device
  testing::TempDatabase& t = seeded.temp;
  CommandTable commands;
  RpcRouter rpc;
  // The statement commands are a developer path now; the bench measures the channel itself.
  registerStatementCommands(commands, *t.db);
  LoopbackServer server(commands, rpc, "bench-secret", {});
  // Port 0 lets the system pick a free port. Binding before the thread starts means the port is
  // known when the client is created.
  server.bind(0);
  std::thread thread([&] { server.run(); });
  httplib::Client client("127.0.0.1", server.port());
  // One connection carries all the sales, so connecting is not part of each figure; TCP_NODELAY
  // keeps small writes from being held back.
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  client.set_default_headers({{"x-quorvel-key", "bench-secret"}});
  while (!client.Get("/")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string body = batchJson(saleBatch(seeded.session, n++)).dump();
    state.ResumeTiming();
    auto res = client.Post("/cmd/db_batch", body, "application/json");
    if (!res || res->status != 200) state.SkipWithError("db_batch failed");
    benchmark::DoNotOptimize(nlohmann::json::parse(res->body));
  }
  // run() occupies the thread until the server is stopped, so stop comes before join, and both
  // before the server the thread refers to is destroyed.
  server.stop();
  thread.join();
}
BENCHMARK(BM_SaleBatch_Channel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel
