// The cloud service on PostgreSQL (a private cluster, commits flushed to disk): pushes of
// 1,000 rows from 50 devices at once, for 50 businesses and for one business whose tills all
// push together, with their p50 and p99; and pulls of 1,000 rows by cursor as a business's
// history grows from 10,000 to 1,000,000 rows, in the middle of the history and in the middle
// of a first download.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

#include "cloud/cloud_service.hpp"
#include "cloud/cloud_store.hpp"
#include "cloud/http_server.hpp"
#include "cloud/postgres_engine.hpp"
#include "cloud/testing/cloud_client.hpp"
#include "cloud/testing/private_postgres.hpp"
#include "cloud/testing/wire_fixtures.hpp"
#include "cloud/tokens.hpp"

namespace quorvel::cloud {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kDevices = 50;
constexpr int kRowsPerPush = 1000;

// One cluster, one service, for the whole program.
struct Service {
  // QUORVEL_BENCH_DATABASE names an empty database of a server of one's own instead.
  std::unique_ptr<testing::PrivatePostgres> postgres;
  std::unique_ptr<PostgresEngine> engine;
  std::unique_ptr<CloudStore> store;
  std::unique_ptr<CloudService> service;
  std::unique_ptr<HttpServer> server;
  int port = 0;

  Service() {
    std::string uri;
    if (const char* own = std::getenv("QUORVEL_BENCH_DATABASE"); own && *own) {
      uri = own;
    } else {
      postgres = std::make_unique<testing::PrivatePostgres>(testing::Durability::Durable);
      uri = postgres->freshDatabase();
    }
    engine = std::make_unique<PostgresEngine>(uri, 32);
    store = std::make_unique<CloudStore>(*engine);
    store->createSchema();
    service = std::make_unique<CloudService>(*store);
    server = std::make_unique<HttpServer>(
        [this](const HttpRequest& r) { return service->handle(r); }, ServerOptions{});
    port = server->start();
  }

  // A device of the business (made when new), answered as its token; no password hashing.
  std::string device(const std::string& org, const std::string& deviceId) {
    Registration r;
    r.organizationId = org;
    r.organizationName = org;
    r.deviceId = deviceId;
    r.deviceName = deviceId;
    r.email = "owner@" + org;
    r.now = 1;
    std::string token = randomToken();
    r.tokenDigest = tokenDigest(token);
    if (!store->organizationExists(org)) r.newOwnerHash = "scrypt$bench";
    if (store->registerDevice(r) != RegisterOutcome::Registered) throw std::runtime_error("setup");
    return token;
  }
};

Service& service() {
  static Service s;
  return s;
}

json productRows(const std::string& org, const std::string& prefix) {
  json rows = json::array();
  for (int i = 0; i < kRowsPerPush; ++i) {
    rows.push_back(testing::wireRow(testing::product(org, prefix + "-" + std::to_string(i), 1,
                                                     "Produit " + std::to_string(i))));
  }
  return rows;
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  std::size_t at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// range(0): the number of businesses the 50 devices belong to (50, or 1).
void BM_PushFromFiftyDevicesAtOnce(benchmark::State& state) {
  Service& s = service();
  const int businesses = static_cast<int>(state.range(0));
  const std::string tag = "push" + std::to_string(businesses);
  std::vector<std::string> tokens, orgs;
  for (int d = 0; d < kDevices; ++d) {
    orgs.push_back(tag + "-org-" + std::to_string(d % businesses));
    tokens.push_back(s.device(orgs.back(), tag + "-dev-" + std::to_string(d)));
  }
  std::vector<double> latencies;
  int round = 0;
  for (auto _ : state) {
    std::vector<std::string> bodies;
    for (int d = 0; d < kDevices; ++d) {
      bodies.push_back(json{{"rows", productRows(orgs[d], tag + "-r" + std::to_string(round) +
                                                              "-d" + std::to_string(d))}}
                           .dump());
    }
    ++round;
    std::vector<double> times(kDevices);
    std::barrier start(kDevices + 1);
    std::vector<std::thread> threads;
    for (int d = 0; d < kDevices; ++d) {
      threads.emplace_back([&, d] {
        testing::CloudClient client(s.port);
        start.arrive_and_wait();
        auto t0 = Clock::now();
        testing::Answer a = client.postText("/v1/sync/push", bodies[d], tokens[d]);
        times[d] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (a.status != 200 || a.body["accepted"] != kRowsPerPush) times[d] = -1;
      });
    }
    auto t0 = Clock::now();
    start.arrive_and_wait();
    for (auto& t : threads) t.join();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (std::any_of(times.begin(), times.end(), [](double t) { return t < 0; })) {
      state.SkipWithError("a push was refused");
      return;
    }
    latencies.insert(latencies.end(), times.begin(), times.end());
  }
  state.counters["p50_ms"] = percentile(latencies, 0.50);
  state.counters["p99_ms"] = percentile(latencies, 0.99);
  state.counters["max_ms"] = percentile(latencies, 1.0);
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kDevices * kRowsPerPush,
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PushFromFiftyDevicesAtOnce)
    ->Arg(50)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A business whose history holds `rows` products, written straight into the store's table by one
// transaction (its number answered with the reader's token): the positions are (that number, 1),
// (that number, 2), ... in the same index a history of many pushes fills.
struct History {
  std::string token;
  std::int64_t tx = 0;
};

History historyOf(std::int64_t rows) {
  Service& s = service();
  const std::string org = "history-" + std::to_string(rows);
  static std::map<std::string, std::int64_t> made;
  if (!made.contains(org)) {
    s.device(org, org + "-writer");
    auto tx = s.engine->begin(Access::Write);
    const std::int64_t number = intAt(tx->query(s.engine->transactionNumberQuery()).front(), 0);
    tx->query(
        "INSERT INTO cloud_rows (organization_id, tbl, pk, tx, seq, created_tx, created_seq, "
        "deleted, updated_at, origin, content) SELECT ?, 'products', 'p-' || g, ?, g, ?, g, 0, 1, "
        "'writer', "
        "'{\"active\":1,\"barcode\":null,\"brand_id\":null,\"category_id\":\"c-1\","
        "\"created_at\":1,\"description\":null,\"family_id\":null,\"id\":\"p-' || g || '\","
        "\"minimum_stock\":5000,\"name\":\"Produit ' || g || '\",\"organization_id\":\"' || ? || "
        "'\",\"purchase_price\":7000,\"search_text\":\"produit ' || g || '\",\"selling_price\":"
        "11000,\"sku\":\"SKU-' || g || '\",\"supplier_id\":null,\"track_stock\":1,\"unit\":"
        "\"PCS\",\"updated_at\":1,\"variant_color\":null,\"variant_size\":null,\"vat_rate_bp\":"
        "1900}'"
        " FROM generate_series(1, ?::bigint) g",
        {org, number, number, org, rows});
    tx->commit();
    auto analyze = s.engine->begin(Access::Write);
    analyze->query("ANALYZE cloud_rows");
    analyze->commit();
    made.emplace(org, number);
  }
  return {s.device(org, org + "-reader-" + std::to_string(made.size())), made.at(org)};
}

// range(0): history size; range(1): 0 pulls changes from the middle of the history, 1 pulls
// the middle of a first download.
void BM_PullByCursor(benchmark::State& state) {
  const std::int64_t rows = state.range(0);
  const History history = historyOf(rows);
  const ChangePosition middle{history.tx, rows / 2};
  const std::string cursor =
      state.range(1) == 0
          ? PullCursor::changes(middle).text()
          : PullCursor::walk(history.tx + 1, syncedTableRank("products"), middle).text();
  testing::CloudClient client(service().port);
  for (auto _ : state) {
    testing::Answer a = client.pull(history.token, cursor, 1000);
    if (a.status != 200 || a.body["rows"].size() != 1000) {
      state.SkipWithError("the pull did not answer 1,000 rows");
      return;
    }
  }
  state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PullByCursor)
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel::cloud
