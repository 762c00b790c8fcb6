// Benchmarks of single calls: one call per repetition, so that the median and the 99th
// percentile reported are those of single calls.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvel::bench {

// The 99th percentile of the repetitions' times.
inline double p99(const std::vector<double>& values) {
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
  return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

// One call per repetition, only the aggregates (with the p99) reported, in milliseconds.
inline void singleCalls(benchmark::internal::Benchmark* b, int repetitions) {
  b->Iterations(1)
      ->Repetitions(repetitions)
      ->ComputeStatistics("p99", p99)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace quorvel::bench
