/*
 * Runs the point forecast and, when asked, the bootstrap interval. BothWays stacks the backward
 * values before the forward ones, so each analysis yields one vector and the bootstrap's band
 * columns split by head and tail into the two directions. The residuals are inflated by
 * ResidualScale before resampling. Each bootstrap series is reanalysed through the caller's
 * function and continued with the same settings.
 */
#include "engine/ForecastStep.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Exceptions.h"
#include "engine/ForecastBootstrap.h"
#include "engine/SsaForecast.h"

namespace vorel {

namespace {

// The backward values (when asked) followed by the forward ones.
Vector BothWays(const Vector& signal, const Matrix& U, const AnalysisSettings& s) {
  const Vector forward = SsaForecast::Continue(signal, U, s.forecastSteps, s.forecastMethod,
                                               ForecastDirection::kForward);
  if (!s.forecastBackward) return forward;
  const Vector backward = SsaForecast::Continue(signal, U, s.forecastSteps, s.forecastMethod,
                                                ForecastDirection::kBackward);
  // With M = 3, entries 0..2 are backward and 3..5 forward; without the backward forecast, only
  // the forward part is returned.
  Vector both(backward.size() + forward.size());
  both << backward, forward;
  return both;
}

}  // namespace

void ForecastStep::CheckSettings(const AnalysisSettings& s) {
  if (s.forecastSteps < 1) throw ExceptionForecastSteps();
  if (s.forecastSteps > kMaxSteps) throw ExceptionForecastTooManySteps();
  if (!s.forecastInterval) return;
  if (!(s.forecastLevel > 0.0 && s.forecastLevel < 1.0)) throw ExceptionIntervalLevel();
  if (s.forecastReplicates < 2) throw ExceptionBootstrapCount();
  if (s.forecastReplicates > kMaxReplicates) throw ExceptionBootstrapTooMany();
  // The product is formed in long long. B = 10000 with M = 1000 gives 1e7, which is allowed; M =
  // 1001 throws.
  if (static_cast<long long>(s.forecastReplicates) * s.forecastSteps > kMaxBootstrapValues) {
    throw ExceptionBootstrapTooLarge();
  }
}

double ForecastStep::SmootherDegreesOfFreedom(const MaskedSeries& series, const Matrix& U) {
  const Eigen::Index L = U.rows();
  const Eigen::Index N = series.length();
  // With no lagged vectors the result is 0, and ResidualScale then returns 1.
  if (L < 1 || N < L) return 0.0;
  const Eigen::Index K = N - L + 1;
  // prefix(i) = sum of |U(row, :)|^2 over rows 0..i-1.
  std::vector<double> prefix(static_cast<size_t>(L) + 1, 0.0);
  for (Eigen::Index i = 0; i < L; ++i) {
    prefix[static_cast<size_t>(i) + 1] = prefix[static_cast<size_t>(i)] + U.row(i).squaredNorm();
  }
  double df = 0.0;
  for (Eigen::Index t = 0; t < N; ++t) {
    if (!series.isValid(static_cast<int>(t) + 1)) continue;
    // The rows i (0-based) of the lagged vectors j = t - i that hold t: 0 <= j < K.
    const Eigen::Index first = std::max<Eigen::Index>(0, t - K + 1);
    const Eigen::Index last = std::min<Eigen::Index>(L - 1, t);
    df += (prefix[static_cast<size_t>(last) + 1] - prefix[static_cast<size_t>(first)]) /
          static_cast<double>(last - first + 1);
  }
  return df;
}

double ForecastStep::ResidualScale(const MaskedSeries& series, const Matrix& U) {
  const double n = series.CountValid();
  const double df = SmootherDegreesOfFreedom(series, U);
  // The negated test also catches a NaN df. n = 100 with df = 20 gives sqrt(100 / 80), about
  // 1.118.
  if (!(n - df >= 1.0)) return 1.0;
  return std::sqrt(n / (n - df));
}

ForecastResult ForecastStep::Run(const MaskedSeries& series, const Vector& reconstructed,
                                 const Matrix& U, const AnalysisSettings& s,
                                 const Reanalysis& reanalyse, ProgressSink& progress,
                                 std::optional<double> residualScale) {
  CheckSettings(s);
  ForecastResult r;
  const int M = s.forecastSteps;
  const Vector both = BothWays(reconstructed, U, s);
  // The point forecast is the tail of the stacked vector and the backward one its head.
  r.forward = both.tail(M);
  if (s.forecastBackward) r.backward = both.head(M);
  if (!s.forecastInterval) return r;

  // The residuals scaled about the reconstruction: the bootstrap series are
  // the reconstruction plus residuals drawn from these.
  r.residualScale = residualScale ? *residualScale : ResidualScale(series, U);
  MaskedSeries scaled = series;
  for (int t = 1; t <= series.length(); ++t) {
    if (!series.isValid(t)) continue;
    const double fitted = reconstructed(t - 1);
    // Only the present points move. With fitted = 10, value = 12 and scale 1.118, the result is 10
    // + 1.118 x 2 = 12.236.
    scaled.value(t) = fitted + r.residualScale * (series.value(t) - fitted);
  }
  BootstrapSettings b;
  b.replicates = s.forecastReplicates;
  b.level = s.forecastLevel;
  b.seed = s.forecastSeed;
  // The step always asks for a prediction interval, so each bootstrap forecast carries drawn
  // noise.
  b.prediction = true;
  const auto forecast = [&](const MaskedSeries& resampled) {
    const Analysis a = reanalyse(resampled);
    // Each replicate returns both directions, so its length matches the first replicate's.
    return BothWays(a.reconstructed, a.U, s);
  };
  // The bootstrap takes the residuals as scaled minus reconstructed, which are the inflated
  // residuals.
  const ForecastBootstrap bootstrap(scaled, reconstructed, forecast, b, progress);
  r.lower = bootstrap.lower().tail(M);
  r.upper = bootstrap.upper().tail(M);
  if (s.forecastBackward) {
    r.backwardLower = bootstrap.lower().head(M);
    r.backwardUpper = bootstrap.upper().head(M);
  }
  return r;
}

}  // namespace vorel
