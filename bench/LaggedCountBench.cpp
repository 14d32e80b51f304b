// The covariance dialog's live count at N = 10^6 (target: well under 50 ms a
// keystroke): the kept lagged vectors for a typed L and threshold, and the
// threshold "Smallest that keeps vectors" proposes. The prefix count of the
// missing values is built once when the dialog opens (also measured).
#include <benchmark/benchmark.h>

#include "BenchSeries.h"
#include "engine/LaggedVectorCounts.h"

namespace {

void BM_LaggedCountsBuild(benchmark::State& state) {
  const vorel::MaskedSeries series =
      vorel::bench::MakeGappySeries(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    vorel::LaggedVectorCounts counts(series);
    benchmark::DoNotOptimize(counts.length());
  }
}

void BM_LaggedCountsKept(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const vorel::LaggedVectorCounts counts(vorel::bench::MakeGappySeries(n));
  for (auto _ : state) benchmark::DoNotOptimize(counts.kept(n / 4, 3));
}

void BM_LaggedCountsSmallestThreshold(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const vorel::LaggedVectorCounts counts(vorel::bench::MakeGappySeries(n));
  const int L = n / 4;
  for (auto _ : state) benchmark::DoNotOptimize(counts.smallestThreshold(L, (n - L + 1) / 2));
}

BENCHMARK(BM_LaggedCountsBuild)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaggedCountsKept)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaggedCountsSmallestThreshold)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
