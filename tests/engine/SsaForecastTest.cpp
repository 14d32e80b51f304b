/*
 * Tests SsaForecast::Continue for every pairing of forecast method and direction. One test uses a
 * signal of known rank, one compares against the reference formulas on a noisy series with gaps,
 * and two cover refusals and overflow. Most tests first run SsaPipeline through Analyse and
 * forecast from its reconstruction and selected eigenvectors. The refusal and overflow tests pass
 * hand-built values and eigenvectors to Continue directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSeries.h"
#include "engine/Exceptions.h"
#include "engine/SsaPipeline.h"
#include "engine/SsaForecast.h"
#include "engine/reference/DenseSsa.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;

constexpr ForecastMethod kMethods[] = {ForecastMethod::kRecurrent, ForecastMethod::kVector};
constexpr ForecastDirection kDirections[] = {ForecastDirection::kForward,
                                             ForecastDirection::kBackward};

// Builds the SCOPED_TRACE label for a method and direction, e.g. "recurrent backward", so a
// failure names the combination.
std::string Name(ForecastMethod m, ForecastDirection d) {
  return std::string(m == ForecastMethod::kRecurrent ? "recurrent" : "vector") +
         (d == ForecastDirection::kForward ? " forward" : " backward");
}

// An exponential trend and two sines: rank 5.
double Signal(int t) {
  return 3.0 * std::exp(0.01 * t) + std::sin(2 * M_PI * t / 12.0) +
         0.5 * std::cos(2 * M_PI * t / 7.3 + 1.0);
}

// The analysis of x at window length L with eigentriples 1..r, reconstructed.
void Analyse(SsaPipeline& a, const std::vector<double>& x, int L, int r,
             ReconstructionMethod method) {
  // The second argument of test::Settings is the threshold, here equal to L.
  a.SetSeries(MakeSeries(x));
  AnalysisSettings s = test::Settings(L, L);
  s.eigentriples = test::Leading(L, r);
  s.reconstructionMethod = method;
  a.Run(s);
}

TEST(SsaForecast, SignalOfFiniteRankIsContinuedExactly) {
  struct Case {
    int N, L;
  };
  // The cases cover a window below N/2, a window of 70 above half of N = 100, and a short window
  // of 12.
  for (const Case c : {Case{200, 40}, Case{100, 70}, Case{60, 12}}) {
    std::vector<double> x(static_cast<size_t>(c.N));
    for (int t = 1; t <= c.N; ++t) x[t - 1] = Signal(t);
    SsaPipeline a;
    Analyse(a, x, c.L, 5, ReconstructionMethod::kPrincipalComponents);
    const Vector& y = a.reconstructed().values();
    const Matrix& U = a.selectedEigenvectors().values();
    const int M = 30;
    for (const ForecastMethod m : kMethods) {
      for (const ForecastDirection d : kDirections) {
        SCOPED_TRACE(Name(m, d) + " N=" + std::to_string(c.N) + " L=" + std::to_string(c.L));
        const Vector f = SsaForecast::Continue(y, U, M, m, d);
        ASSERT_EQ(f.size(), M);
        // Forward continues at t = N+1; backward ends at t = 0. With M = 30 the backward values
        // are for t = -29..0.
        const int first = d == ForecastDirection::kForward ? c.N + 1 : 1 - M;
        double largest = 0;
        // The tolerance scales with the largest true value over the horizon because the
        // exponential trend makes the values grow with t.
        for (int h = 0; h < M; ++h) largest = std::max(largest, std::abs(Signal(first + h)));
        for (int h = 0; h < M; ++h) {
          // The selected five eigenvectors span the signal's lagged vectors, so the continuation
          // should match Signal to rounding error.
          EXPECT_NEAR(f(h), Signal(first + h), 1e-8 * largest) << "t=" << first + h;
        }
      }
    }
  }
}

TEST(SsaForecast, NoisyGappyReconstructionMatchesTheTextbookFormulas) {
  // Nothing is exact here: the forecasts must follow the plain formulas with
  // explicit projections, from the same reconstruction and eigenvectors.
  std::vector<double> x(150);
  // The 0.3 sin(1.3 t²) term acts as irregular noise, so no rank-3 approximation is exact.
  for (int t = 1; t <= 150; ++t) x[t - 1] = Signal(t) + 0.3 * std::sin(1.3 * t * t);
  for (int t : {3, 4, 50, 51, 52, 120}) x[t - 1] = kNaN;
  for (const int L : {20, 90}) {
    SsaPipeline a;
    Analyse(a, x, L, 3, ReconstructionMethod::kProjection);
    const Vector& y = a.reconstructed().values();
    const Matrix& U = a.selectedEigenvectors().values();
    const int M = 25;
    // Rows follow kMethods and columns follow kDirections, so expected[mi][di] pairs with the loop
    // below.
    const Vector expected[2][2] = {
        {reference::RecurrentForecast(y, U, M), reference::BackwardRecurrentForecast(y, U, M)},
        {reference::VectorForecast(y, U, M), reference::BackwardVectorForecast(y, U, M)}};
    for (int mi = 0; mi < 2; ++mi) {
      for (int di = 0; di < 2; ++di) {
        SCOPED_TRACE(Name(kMethods[mi], kDirections[di]) + " L=" + std::to_string(L));
        const Vector f = SsaForecast::Continue(y, U, M, kMethods[mi], kDirections[di]);
        const Vector& e = expected[mi][di];
        // Tolerance is relative to the largest reference value.
        const double scale = e.cwiseAbs().maxCoeff();
        for (int h = 0; h < M; ++h) EXPECT_NEAR(f(h), e(h), 1e-10 * scale) << h;
      }
    }
    // The two methods are different forecasts.
    EXPECT_GT((expected[0][0] - expected[1][0]).cwiseAbs().maxCoeff(), 1e-6);
  }
}

TEST(SsaForecast, RefusesWhereTheFormulaCannotBeUsed) {
  std::vector<double> x(40);
  for (int t = 1; t <= 40; ++t) x[t - 1] = Signal(t);
  const Vector y = MakeSeries(x).values();
  // A return without throwing is a failure. An exception other than ExceptionForecasting escapes
  // and fails the test.
  auto expectRefusal = [&](const Matrix& U, ForecastMethod m, ForecastDirection d) {
    try {
      SsaForecast::Continue(y, U, 5, m, d);
      ADD_FAILURE() << "no refusal: " << Name(m, d);
    } catch (const ExceptionForecasting& e) {
      EXPECT_EQ(e.message(), ExceptionForecasting::kMessage);
    }
  };
  // All L eigentriples.
  const Matrix all = reference::LeadingVectors(y, 6, 6);
  for (const ForecastMethod m : kMethods) {
    for (const ForecastDirection d : kDirections) expectRefusal(all, m, d);
  }
  // A last row of unit length (nu^2 = 1) stops the forward formula only.
  Matrix vertical = Matrix::Zero(6, 1);
  vertical(5, 0) = 1.0;
  for (const ForecastMethod m : kMethods) {
    expectRefusal(vertical, m, ForecastDirection::kForward);
    // The same matrix must still give finite values when forecasting backward.
    EXPECT_TRUE(SsaForecast::Continue(y, vertical, 5, m, ForecastDirection::kBackward).allFinite());
  }
  // Zero steps is refused with its own exception, separate from ExceptionForecasting.
  EXPECT_THROW(
      SsaForecast::Continue(y, reference::LeadingVectors(y, 6, 2), 0, ForecastMethod::kRecurrent),
      ExceptionForecastSteps);
}

TEST(SsaForecast, OverflowIsRefusedNotReturned) {
  // A growth of e^0.5 per step from near the largest double.
  const int N = 30, L = 5;
  Vector y(N), u(L);
  // The last value, at t = N-1, is 1e300. Each earlier value is e^0.5 times smaller.
  for (int t = 0; t < N; ++t) y(t) = 1e300 * std::exp(0.5 * (t - N + 1));
  for (int i = 0; i < L; ++i) u(i) = std::exp(0.5 * i);
  // A single unit column, geometric with ratio e^0.5, so each forecast step multiplies by about
  // e^0.5. After 3 steps the value is about 4.5e300, still finite. It passes the largest double
  // after roughly 39 steps, so 40 steps must throw.
  const Matrix U = u.normalized();
  for (const ForecastMethod m : kMethods) {
    EXPECT_THROW(SsaForecast::Continue(y, U, 40, m), ExceptionForecasting);
    EXPECT_TRUE(SsaForecast::Continue(y, U, 3, m).allFinite());
  }
}

}  // namespace
}  // namespace vorel
