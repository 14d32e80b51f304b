// Timings of the w-correlation matrix (k = 50 at L = 1,000 for N = 100,000
// and 1,000,000, with 5% missing and complete) and of the elementary components by FFTs against
// direct sums at small window lengths, where the crossover lies.

#include <benchmark/benchmark.h>

#include <Eigen/QR>
#include <algorithm>

#include "BenchSeries.h"
#include "engine/HankelTrajectory.h"
#include "engine/WCorrelation.h"

namespace vorel::bench {
namespace {

// L x k orthonormal columns; the timings do not depend on their values.
Matrix OrthonormalColumns(int L, int k) {
  const Matrix A = Matrix::Random(L, k);
  Eigen::HouseholderQR<Matrix> qr(A);
  return qr.householderQ() * Matrix::Identity(L, k);
}

// The whole matrix for k = 50 eigentriples at L = 1,000, 5% missing.
void BM_WCorrelation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int L = 1000, k = 50;
  const HankelTrajectory trajectory(MakeGappySeries(n), L);
  const Matrix U = OrthonormalColumns(L, k);
  for (auto _ : state) {
    const WCorrelation w(trajectory, U, k);
    benchmark::DoNotOptimize(w.matrix().data());
  }
}
BENCHMARK(BM_WCorrelation)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same without missing values: no lagged vector is scaled, so the
// correlation and the convolution are one filter.
void BM_WCorrelationComplete(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int L = 1000, k = 50;
  const HankelTrajectory trajectory(MakeGappySeries(n, 0.0), L);
  const Matrix U = OrthonormalColumns(L, k);
  for (auto _ : state) {
    const WCorrelation w(trajectory, U, k);
    benchmark::DoNotOptimize(w.matrix().data());
  }
}
BENCHMARK(BM_WCorrelationComplete)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// k = 8 components at N = 100,000 by each method: the direct sums cost O(L)
// per point, the FFTs O(log L); FftPays sets the crossover from these.
void BM_ElementaryComponents(benchmark::State& state) {
  const int L = static_cast<int>(state.range(0));
  const auto method =
      state.range(1) != 0 ? WCorrelation::Method::kFft : WCorrelation::Method::kDirect;
  const int k = std::min(8, L);
  NullProgress none;
  const HankelTrajectory trajectory(MakeGappySeries(100000), L);
  const Matrix U = OrthonormalColumns(L, k);
  for (auto _ : state) {
    const WCorrelation w(trajectory, U, k, none, method);
    benchmark::DoNotOptimize(w.matrix().data());
  }
  state.SetLabel(state.range(1) != 0 ? "fft" : "direct");
}
BENCHMARK(BM_ElementaryComponents)
    ->ArgsProduct({{4, 8, 16, 24, 32, 64, 128, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorel::bench
