// The eigenvector periods: the time for all L = 1,000 eigenvectors, and the
// accuracy of each refinement step on sampled sines (periods 2.5 to 100, 2 to
// 20 cycles per vector, six phases), clean and with noise of a tenth of the
// sine's amplitude. The counters are the largest and the mean relative error
// of the period.

#include <benchmark/benchmark.h>

#include <Eigen/QR>
#include <algorithm>
#include <cmath>
#include <random>

#include "engine/EigenvectorPeriods.h"

namespace vorel::bench {
namespace {

using Refinement = EigenvectorPeriods::Refinement;

void BM_EigenvectorPeriods(benchmark::State& state) {
  const int L = static_cast<int>(state.range(0));
  const Matrix A = Matrix::Random(L, L);
  Eigen::HouseholderQR<Matrix> qr(A);
  const Matrix V = qr.householderQ();
  for (auto _ : state) {
    const EigenvectorPeriods periods(V, L);
    benchmark::DoNotOptimize(periods.periods().data());
  }
}
BENCHMARK(BM_EigenvectorPeriods)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PeriodAccuracy(benchmark::State& state) {
  const auto refinement = static_cast<Refinement>(state.range(0));
  const double noiseLevel = static_cast<double>(state.range(1)) / 10.0;
  double largest = 0, sum = 0;
  int count = 0;
  for (auto _ : state) {
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0.0, 1.0);
    largest = sum = 0;
    count = 0;
    for (const double period : {2.5, 5.5, 12.0, 37.3, 100.0}) {
      for (const int cycles : {2, 3, 5, 10, 20}) {
        const int L = static_cast<int>(std::ceil(cycles * period));
        for (const double phase : {0.0, 0.5, 1.1, 1.9, 2.6, 3.7}) {
          Vector u(L);
          for (int t = 0; t < L; ++t) {
            u(t) = std::sin(2 * M_PI * t / period + phase) + noiseLevel * noise(rng);
          }
          const auto T = EigenvectorPeriods::DominantPeriod(u, refinement);
          const double error = T ? std::abs(*T - period) / period : 1.0;
          largest = std::max(largest, error);
          sum += error;
          ++count;
        }
      }
    }
  }
  state.counters["max_rel_error"] = largest;
  state.counters["mean_rel_error"] = sum / count;
  const char* names[] = {"grid", "parabolic", "least squares"};
  state.SetLabel(std::string(names[state.range(0)]) + (noiseLevel > 0 ? ", noisy" : ", clean"));
}
BENCHMARK(BM_PeriodAccuracy)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace vorel::bench
