// Speed of the domain core's hot paths: what a till screen does for every amount it shows.
#include <benchmark/benchmark.h>

#include "core/money_format.hpp"

namespace {

void BM_FormatMoney(benchmark::State& state) {
  quorvel::Money amount = 150050;  // 1 500,50 DA
  for (auto _ : state) {
    benchmark::DoNotOptimize(quorvel::formatMoney(amount, "DZD", "fr-DZ"));
    amount += 1;  // a different amount each call, as on a screen of lines
  }
}
BENCHMARK(BM_FormatMoney);

}  // namespace
