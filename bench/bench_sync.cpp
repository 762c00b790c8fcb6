// Cloud sync end to end against the cloud service program on this machine (SQLite engine):
// the first upload of a linked business of 100,000 products and 200,000 sales, a join that
// pulls all of it, a cycle with nothing to carry and a cycle carrying one sale.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "services/sync/testing/sync_fixture.hpp"

namespace quorvel {
namespace {

using testing::CloudProcess;
using testing::JoiningTill;
using testing::LinkedTill;

constexpr int kProducts = 100'000;
constexpr int kSales = 200'000;

// Rows made by the database itself, in batches of the size a bulk import writes.
void fill(LinkedTill& till) {
  till.db.execute(
      {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) INSERT INTO "
       "products (id, organization_id, sku, name, search_text, selling_price, purchase_price, "
       "created_at, updated_at) SELECT printf('p-%08d', i), 'org-1', printf('SKU%08d', i), "
       "printf('Article %d', i), printf('article %d', i), 10000 + i % 500, 6000, 1, 1 FROM n",
       {std::int64_t{kProducts}},
       Method::Run});
  till.db.execute(
      {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) INSERT INTO "
       "sales (id, organization_id, store_id, device_id, cashier_id, receipt_seq, "
       "receipt_number, currency, prices_include_tax, subtotal, total, paid, created_at) SELECT "
       "printf('s-%08d', i), 'org-1', 'store-1', 'device-1', 'user-1', i, printf('ALG1-POS1-%06d', "
       "i), 'DZD', 1, 12500, 12500, 12500, 1700000000000 + i FROM n",
       {std::int64_t{kSales}},
       Method::Run});
  // Receipt numbers go on after the generated sales'.
  till.db.execute(
      {"INSERT INTO device_counters (device_id, name, value) VALUES ('device-1', "
       "'receipt', ?) ON CONFLICT (device_id, name) DO UPDATE SET value = "
       "excluded.value",
       {std::int64_t{kSales}},
       Method::Run});
}

struct Business {
  CloudProcess cloud;
  LinkedTill till;
  std::unique_ptr<JoiningTill> joined;
};

// Made once for the whole run; its cloud process ends with the program.
Business& business() {
  static std::unique_ptr<Business> b = [] {
    auto made = std::make_unique<Business>();
    made->till.setStore(false, true);
    fill(made->till);
    made->till.link(made->cloud.url());
    return made;
  }();
  return *b;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_FirstUpload(benchmark::State& state) {
  Business& b = business();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    SyncResult r = b.till.engine.sync();
    double s = seconds(start);
    state.counters["rows"] = static_cast<double>(r.pushed);
    state.counters["rows_per_s"] = static_cast<double>(r.pushed) / s;
    state.counters["seconds"] = s;
  }
}
BENCHMARK(BM_FirstUpload)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_JoinPullingTheBusiness(benchmark::State& state) {
  Business& b = business();
  for (auto _ : state) {
    b.joined = std::make_unique<JoiningTill>();
    auto start = std::chrono::steady_clock::now();
    JoinResult r = b.joined->join(b.cloud.url());
    double s = seconds(start);
    state.counters["rows"] = static_cast<double>(r.rows);
    state.counters["rows_per_s"] = static_cast<double>(r.rows) / s;
    state.counters["seconds"] = s;
  }
}
BENCHMARK(BM_JoinPullingTheBusiness)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_EmptyCycle(benchmark::State& state) {
  Business& b = business();
  b.till.engine.sync();
  for (auto _ : state) b.till.engine.sync();
}
BENCHMARK(BM_EmptyCycle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneSaleCycle(benchmark::State& state) {
  Business& b = business();
  b.till.engine.sync();
  for (auto _ : state) {
    state.PauseTiming();
    // A sale as checkout records it: header, line, payment, movement, level, audit, outbox.
    CheckoutRequest cart;
    cart.lines = {{.productId = "p-00000001", .quantity = 1000}};
    cart.tenders = {{PaymentMethod::Cash, 20'000}};
    b.till.checkout.checkout(b.till.owner, cart);
    state.ResumeTiming();
    SyncResult r = b.till.engine.sync();
    state.counters["rows"] = static_cast<double>(r.pushed);
  }
}
BENCHMARK(BM_OneSaleCycle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvel
