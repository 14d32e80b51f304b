// Timings of the fills beside the SSA reconstruction: the maximum-likelihood
// fit of a structural model (N = 3,000 monthly, the target being well under a
// second; daily data with a yearly period in trigonometric form with a few
// harmonics), one likelihood evaluation, and the AR residual fill.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/ArModel.h"
#include "engine/ResidualFill.h"
#include "engine/StructuralFit.h"
#include "engine/StructuralModel.h"

namespace vorel::bench {
namespace {

// Level random walk + a seasonal of `period` + noise, 10 % hidden in runs of 1-6.
MaskedSeries SeasonalSeries(int n, int period, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> z(0.0, 1.0);
  std::uniform_int_distribution<int> where(1, n), len(1, 6);
  MaskedSeries y(n);
  double level = 0.0;
  for (int t = 1; t <= n; ++t) {
    level += 0.2 * z(rng);
    y.set(t, level + 3.0 * std::sin(2.0 * M_PI * t / period) + z(rng), true);
  }
  int hidden = 0;
  while (hidden < n / 10) {
    const int s = where(rng);
    for (int t = s; t < s + len(rng) && t <= n; ++t) {
      if (y.isValid(t)) ++hidden;
      y.setValid(t, false);
    }
  }
  return y;
}

void BM_StructuralFitDummy(benchmark::State& state) {
  const bool trend = state.range(0) != 0;
  const MaskedSeries y = SeasonalSeries(3000, 12, 1);
  StructuralComponents components;
  components.trend = trend;
  components.seasonal = SeasonalForm::Dummy;
  components.period = 12;
  int evaluations = 0;
  for (auto _ : state) {
    const StructuralFitResult r = StructuralFit::Fit(y, components);
    evaluations = r.evaluations;
    benchmark::DoNotOptimize(r.logLikelihood);
  }
  state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_StructuralFitDummy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The automatic choice among the four candidates (level / trend, each with the
// monthly dummy seasonal), N = 3,000 with 10 % hidden: what one hidden sample of
// the cross-validated choice of a fill costs.
void BM_StructuralFitAuto(benchmark::State& state) {
  const MaskedSeries y = SeasonalSeries(3000, 12, 5);
  int evaluations = 0;
  for (auto _ : state) {
    const StructuralFitResult r = StructuralFit::FitAuto(y, 12);
    evaluations = r.evaluations;
    benchmark::DoNotOptimize(r.logLikelihood);
  }
  state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_StructuralFitAuto)->Unit(benchmark::kMillisecond);

// Daily data with a yearly period: h harmonics (2h + 1 states).
void BM_StructuralFitYearlyTrig(benchmark::State& state) {
  const MaskedSeries y = SeasonalSeries(3000, 365, 2);
  StructuralComponents components;
  components.seasonal = SeasonalForm::Trigonometric;
  components.period = 365;
  components.harmonics = static_cast<int>(state.range(0));
  int evaluations = 0;
  for (auto _ : state) {
    const StructuralFitResult r = StructuralFit::Fit(y, components);
    evaluations = r.evaluations;
    benchmark::DoNotOptimize(r.logLikelihood);
  }
  state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_StructuralFitYearlyTrig)->Arg(2)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

// One likelihood evaluation by the number of states.
void BM_StructuralLogLikelihood(benchmark::State& state) {
  const int period = static_cast<int>(state.range(0));
  const MaskedSeries y = SeasonalSeries(3000, std::max(period, 2), 3);
  StructuralComponents components;
  components.trend = true;
  if (period > 1) {
    components.seasonal = SeasonalForm::Dummy;
    components.period = period;
  }
  const StructuralModel model(components);
  StructuralVariances v{1.0, 0.04, 0.001, 0.01};
  for (auto _ : state) benchmark::DoNotOptimize(model.LogLikelihood(y, v));
  state.counters["states"] = model.stateDimension();
}
BENCHMARK(BM_StructuralLogLikelihood)
    ->Arg(0)
    ->Arg(4)
    ->Arg(12)
    ->Arg(52)
    ->Unit(benchmark::kMicrosecond);

// The AR residual fill (fit up to order 20 and conditional mean).
void BM_ResidualFillAr(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 rng(4);
  std::normal_distribution<double> z(0.0, 1.0);
  std::uniform_int_distribution<int> where(1, n), len(1, 6);
  MaskedSeries r(n);
  double a = 0.0, b = 0.0;
  for (int t = 1; t <= n; ++t) {
    const double x = 0.6 * a - 0.2 * b + z(rng);
    b = a;
    a = x;
    r.set(t, x, true);
  }
  for (int i = 0; i < n / 35; ++i) {
    const int s = where(rng);
    for (int t = s; t < s + len(rng) && t <= n; ++t) r.setValid(t, false);
  }
  ResidualFillOptions options;
  int order = 0;
  for (auto _ : state) {
    const ResidualFillResult f = ResidualFill::Fill(r, options);
    order = f.model.order();
    benchmark::DoNotOptimize(f.filled.data());
  }
  state.counters["order"] = order;
}
BENCHMARK(BM_ResidualFillAr)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorel::bench
