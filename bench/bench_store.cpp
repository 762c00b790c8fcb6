// Speed of the data store at start-up: bringing a fresh encrypted database from nothing to
// the last migration, as the first start of a new installation does.
#include <benchmark/benchmark.h>

#include <memory>

#include "host/testing/temp_database.hpp"
#include "store/migration_runner.hpp"

namespace {

using namespace quorvel;

void BM_MigrateFresh(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto temp = std::make_unique<testing::TempDatabase>();
    state.ResumeTiming();
    auto result = migrate(*temp->db);
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    temp.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MigrateFresh)->Unit(benchmark::kMillisecond);

}  // namespace
