// Timings of the iterative gap fill and its cross-validation: one iteration
// at N = 100,000, L = 1,000 (covariance of the completed series, leading
// eigenvectors, diagonal averaging; the target is under 0.3 s), a whole fill,
// a daily record with long gaps (plain and accelerated), a grid of 5 window
// lengths x 10 ranks at N = 10,000, and the automatic choice at N = 3,000.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/FillChoice.h"
#include "engine/FillCrossValidation.h"
#include "engine/IterativeFill.h"
#include "engine/LeadingEigenStep.h"

namespace vorel::bench {
namespace {

// Two harmonics, a trend and noise, 5 % missing in runs of 1-6.
MaskedSeries GappySeries(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> z(0.0, 1.0);
  std::uniform_int_distribution<int> where(1, n), len(1, 6);
  MaskedSeries y(n);
  for (int t = 1; t <= n; ++t) {
    y.set(t,
          10.0 + 0.001 * t + 3.0 * std::sin(2 * M_PI * t / 12) + std::cos(2 * M_PI * t / 7.5) +
              0.5 * z(rng),
          true);
  }
  int hidden = 0;
  while (hidden < n / 20) {
    const int s = where(rng);
    for (int t = s; t < s + len(rng) && t <= n; ++t) {
      if (y.isValid(t)) ++hidden;
      y.set(t, 0.0, false);
    }
  }
  return y;
}

// One iteration's pieces on a complete series of N = 100,000 at L = 1,000, r = 10.
void BM_IterativeFillOneIteration(benchmark::State& state) {
  const int N = 100000, L = 1000, r = 10;
  const MaskedSeries s = GappySeries(N, 1);
  Vector z = s.values();
  for (int t = 1; t <= N; ++t) {
    if (!s.isValid(t)) z(t - 1) = 10.0;
  }
  for (auto _ : state) {
    const Matrix C = IterativeFill::LagCovariance(z, L);
    const Matrix U = LeadingEigenStep::Compute(C, r).vectors;
    benchmark::DoNotOptimize(IterativeFill::DiagonalAverage(z, U));
  }
}
BENCHMARK(BM_IterativeFillOneIteration)->Unit(benchmark::kMillisecond);

// A whole fill with the leading 4 (growing, warm-started eigenvectors).
void BM_IterativeFillWhole(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  const int L = static_cast<int>(state.range(1));
  const MaskedSeries s = GappySeries(N, 2);
  int iterations = 0;
  for (auto _ : state) {
    const IterativeFillResult r = IterativeFill::Run(s, L, {1, 2, 3, 4}, IterativeFillOptions{});
    iterations = r.iterations;
  }
  state.counters["iterations"] = iterations;
}
BENCHMARK(BM_IterativeFillWhole)
    ->Args({3000, 500})
    ->Args({100000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A daily record of three years (N = 1,096) with two long gaps (90 and 150
// points), filled at L = 365 with the leading 8, plain (0) or accelerated (1):
// the case where the plain steps crawl.
void BM_IterativeFillLongGaps(benchmark::State& state) {
  const int N = 1096;
  std::mt19937 rng(5);
  std::normal_distribution<double> z(0.0, 1.0);
  MaskedSeries s(N);
  double noise = 0.0;
  for (int t = 1; t <= N; ++t) {
    noise = 0.7 * noise + 0.5 * z(rng);
    s.set(
        t,
        20.0 + 8.0 * std::sin(2 * M_PI * t / 365.25) + 2.0 * std::cos(2 * M_PI * t / 29.5) + noise,
        true);
  }
  for (int t = 300; t < 390; ++t) s.set(t, 0.0, false);
  for (int t = 700; t < 850; ++t) s.set(t, 0.0, false);
  IterativeFillOptions o;
  o.accelerate = state.range(0) != 0;
  IterativeFillResult r;
  for (auto _ : state) r = IterativeFill::Run(s, 365, {1, 2, 3, 4, 5, 6, 7, 8}, o);
  state.counters["iterations"] = r.iterations;
  state.counters["converged"] = r.converged ? 1 : 0;
}
BENCHMARK(BM_IterativeFillLongGaps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Cross-validation over 5 window lengths x 10 leading ranks at N = 10,000, 3 seeds.
void BM_CrossValidationGrid(benchmark::State& state) {
  const MaskedSeries s = GappySeries(10000, 3);
  AnalysisSettings settings;
  settings.reconstructionMethod = ReconstructionMethod::kIterative;
  CrossValidationOptions o;
  o.windows = {24, 60, 120, 240, 480};
  o.ranks = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (auto _ : state) benchmark::DoNotOptimize(FillCrossValidation::Run(s, settings, o));
}
BENCHMARK(BM_CrossValidationGrid)->Unit(benchmark::kMillisecond)->Iterations(1);

// The automatic choice (--method auto) at N = 3,000: the table of every
// candidate and the confirmation on fresh samples.
void BM_AutoChoice(benchmark::State& state) {
  const MaskedSeries s = GappySeries(3000, 4);
  FillChoiceRequest request;
  request.method = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FillChoice::Run(s, AnalysisSettings{}, request));
  }
}
BENCHMARK(BM_AutoChoice)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vorel::bench
