// Timings of the forecasts: 1,000 steps at L = 1,000 with r = 10 from a series
// of 100,000 points, by each method.

#include <benchmark/benchmark.h>

#include <Eigen/QR>
#include <cmath>

#include "engine/SsaForecast.h"

namespace vorel::bench {
namespace {

void BM_Forecast(benchmark::State& state) {
  const auto method = static_cast<ForecastMethod>(state.range(0));
  const int L = 1000, r = 10, steps = 1000, N = 100000;
  // Five harmonics: their span and their sum, so that the recurrence stays
  // bounded over the steps.
  Matrix A(L, r);
  for (int i = 0; i < L; ++i) {
    for (int k = 0; k < r / 2; ++k) {
      A(i, 2 * k) = std::cos(0.05 * (k + 1) * i);
      A(i, 2 * k + 1) = std::sin(0.05 * (k + 1) * i);
    }
  }
  Eigen::HouseholderQR<Matrix> qr(A);
  const Matrix U = qr.householderQ() * Matrix::Identity(L, r);
  Vector y(N);
  for (int t = 0; t < N; ++t) {
    y(t) = 0;
    for (int k = 0; k < r / 2; ++k) y(t) += std::sin(0.05 * (k + 1) * t + k);
  }
  for (auto _ : state) {
    const Vector f = SsaForecast::Continue(y, U, steps, method);
    benchmark::DoNotOptimize(f.data());
  }
  state.SetLabel(method == ForecastMethod::kRecurrent ? "recurrent" : "vector");
}
BENCHMARK(BM_Forecast)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorel::bench
