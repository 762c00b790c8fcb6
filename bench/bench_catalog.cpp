// Speed of the catalogue at the size of a real supermarket (100,000 products with their stock
// and a sales history, in the encrypted database): a scan at the till, a search as typed, a
// manual stock movement end to end, and the stock view's first page. Every figure is one call
// per repetition, so the median and p99 are those of single calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/catalog_generator.hpp"
#include "host/testing/temp_database.hpp"
#include "services/catalog/product_service.hpp"
#include "services/catalog/stock_view_service.hpp"
#include "store/migration_runner.hpp"

namespace {

using namespace quorvel;

constexpr std::int64_t kNow = 1'750'000'000'000;

// One generated catalogue for the whole program: building it takes far longer than any
// measured call.
struct Supermarket {
  testing::TempDatabase temp;
  Database db{*temp.db};
  bench::GeneratedCatalog catalog;
  ProductService products{db, [] { return kNow; }};
  StockViewService stockView{db, [] { return kNow; }};

  Supermarket() {
    migrate(*temp.db);
    catalog = bench::generateCatalog(db, {.now = kNow});
  }

  static Supermarket& get() {
    static Supermarket instance;
    return instance;
  }
};

// The 99th percentile of the repetitions' times.
double p99(const std::vector<double>& values) {
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
  return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

// One call per repetition, only the aggregates reported.
void singleCalls(benchmark::internal::Benchmark* b, int repetitions) {
  b->Iterations(1)
      ->Repetitions(repetitions)
      ->ComputeStatistics("p99", p99)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

void BM_FindByCode_100k(benchmark::State& state) {
  auto& shop = Supermarket::get();
  static std::size_t next = 0;
  for (auto _ : state) {
    const std::string& code = shop.catalog.barcodes[(next++ * 7919) % shop.catalog.barcodes.size()];
    auto found = shop.products.findByCode(shop.catalog.owner, code);
    if (!found) state.SkipWithError("a generated barcode was not found");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindByCode_100k)->Apply([](auto* b) { singleCalls(b, 500); });

void BM_Search_100k(benchmark::State& state) {
  auto& shop = Supermarket::get();
  // Two words as a cashier types them: a kind of goods and a brand or a size.
  static const std::vector<std::string> terms = {"lait soummam",  "eau 1,5l",   "cafe 250g",
                                                 "yaourt danone", "huile elio", "biscuits bimo",
                                                 "jus 33cl",      "the 100g"};
  static std::size_t next = 0;
  for (auto _ : state) {
    auto found = shop.products.search(shop.catalog.owner, terms[next++ % terms.size()]);
    if (found.empty()) state.SkipWithError("a search found nothing");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_Search_100k)->Apply([](auto* b) { singleCalls(b, 400); });

void BM_RecordMovement(benchmark::State& state) {
  auto& shop = Supermarket::get();
  static std::size_t next = 0;
  for (auto _ : state) {
    const std::string& id =
        shop.catalog.productIds[(next++ * 104729) % shop.catalog.productIds.size()];
    shop.products.recordMovement(shop.catalog.owner,
                                 {id, MovementType::Purchase, 1000, std::string("BL bench")});
  }
}
BENCHMARK(BM_RecordMovement)->Apply([](auto* b) { singleCalls(b, 300); });

void BM_StockViewPage_100k(benchmark::State& state) {
  auto& shop = Supermarket::get();
  for (auto _ : state) {
    auto page = shop.stockView.overview(shop.catalog.owner);
    if (page.rows.size() != 100) state.SkipWithError("the first page is not full");
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_StockViewPage_100k)->Apply([](auto* b) { singleCalls(b, 200); });

// For the record: the orders and the summary that weigh the whole store.
void BM_StockViewByValue_100k(benchmark::State& state) {
  auto& shop = Supermarket::get();
  for (auto _ : state) {
    auto page = shop.stockView.overview(shop.catalog.owner,
                                        {.sort = StockViewSort::Value, .descending = true});
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_StockViewByValue_100k)->Apply([](auto* b) { singleCalls(b, 20); });

void BM_StockSummary_100k(benchmark::State& state) {
  auto& shop = Supermarket::get();
  for (auto _ : state) {
    auto summary = shop.stockView.summary(shop.catalog.owner);
    benchmark::DoNotOptimize(summary);
  }
}
BENCHMARK(BM_StockSummary_100k)->Apply([](auto* b) { singleCalls(b, 20); });

}  // namespace
