/*
 * Builds the bootstrap band. The residuals at the present points are collected once. For each
 * replicate b, a DrawStream seeded from (seed, b) first resamples them onto the reconstruction,
 * the forecaster runs on that series, and the same stream then supplies the noise of a prediction
 * interval. The forecasts fill a B x M matrix row by row, and Band reduces each column to two
 * quantiles. Resample rebuilds one series alone with the same draws the constructor used.
 */
#include "engine/ForecastBootstrap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/Exceptions.h"

namespace vorel {

namespace {

// SplitMix64's output function: a bijection of 64-bit words.
std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// SplitMix64: the state advances by the golden-ratio constant, each output is
// Mix of the state. Plain unsigned arithmetic, the same everywhere.
class DrawStream {
 public:
  // The stream of series b: its start is Mix of the seed mixed with b, so
  // that streams of different b start far apart.
  DrawStream(std::uint64_t seed, int b)
      : state_(Mix(seed ^ Mix(static_cast<std::uint64_t>(b) + 0x632be59bd9b4e019ULL))) {}
  std::uint64_t Next() { return Mix(state_ += 0x9e3779b97f4a7c15ULL); }
  // Uniform on 0..n-1 (n >= 1): draws above the largest multiple of n are
  // drawn again, so that every value is equally likely.
  std::uint64_t Below(std::uint64_t n) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // The outer % n keeps excess at 0 when n divides 2^64. For example, with n = 3, max % 3 = 0,
    // so excess = 1 and only the value max is redrawn; for n = 4, excess = (3 + 1) % 4 = 0 and
    // nothing is redrawn.
    const std::uint64_t excess = (max % n + 1) % n;  // 2^64 mod n
    std::uint64_t v = Next();
    while (v > max - excess) v = Next();
    return v % n;
  }

 private:
  std::uint64_t state_;
};

// The residuals x - reconstruction at the present points, in time order.
std::vector<double> Residuals(const MaskedSeries& series, const Vector& reconstructed) {
  std::vector<double> e;
  for (int t = 1; t <= series.length(); ++t) {
    // The reconstruction is indexed from 0 and the series from 1.
    if (series.isValid(t)) e.push_back(series.value(t) - reconstructed(t - 1));
  }
  return e;
}

MaskedSeries ResampleFrom(const MaskedSeries& series, const Vector& reconstructed,
                          const std::vector<double>& residuals, DrawStream& draws) {
  MaskedSeries out(series.length());
  for (int t = 1; t <= series.length(); ++t) {
    double v = reconstructed(t - 1);
    // There is one draw per present point, in time order, so the noise draws that follow start at
    // a position fixed by the count of present points.
    if (series.isValid(t)) v += residuals[static_cast<size_t>(draws.Below(residuals.size()))];
    // Missing points take the reconstruction's value and stay flagged missing.
    out.set(t, v, series.isValid(t));
  }
  return out;
}

void CheckInputs(const MaskedSeries& series, const Vector& reconstructed,
                 const std::vector<double>& residuals) {
  if (reconstructed.size() != series.length()) {
    throw std::invalid_argument(
        "ForecastBootstrap: the reconstruction and the series differ in length");
  }
  // Below needs n >= 1, so a series without present values is refused here.
  if (residuals.empty()) {
    throw std::invalid_argument("ForecastBootstrap: the series has no present value");
  }
}

}  // namespace

ForecastBootstrap::ForecastBootstrap(const MaskedSeries& series, const Vector& reconstructed,
                                     const Forecaster& forecast, const BootstrapSettings& settings,
                                     ProgressSink& progress) {
  // Both settings are checked before any forecast runs, so a bad setting costs no analysis.
  if (settings.replicates < 2) throw ExceptionBootstrapCount();
  if (!(settings.level > 0.0 && settings.level < 1.0)) throw ExceptionIntervalLevel();
  const std::vector<double> residuals = Residuals(series, reconstructed);
  CheckInputs(series, reconstructed, residuals);

  ProgressBracket bracket(progress, settings.replicates);
  for (int b = 0; b < settings.replicates; ++b) {
    // A fresh stream per replicate makes series b the same whatever the other replicates drew.
    DrawStream draws(settings.seed, b);
    const MaskedSeries resampled = ResampleFrom(series, reconstructed, residuals, draws);
    Vector f = forecast(resampled);
    // The first forecast fixes M and sizes the matrix, and every later forecast must have that
    // length.
    if (b == 0) {
      if (f.size() < 1) throw std::logic_error("ForecastBootstrap: the forecast is empty");
      forecasts_.resize(settings.replicates, f.size());
    } else if (f.size() != forecasts_.cols()) {
      throw std::logic_error("ForecastBootstrap: forecasts of different lengths");
    }
    if (settings.prediction) {
      for (Eigen::Index h = 0; h < f.size(); ++h) {
        f(h) += residuals[static_cast<size_t>(draws.Below(residuals.size()))];
      }
    }
    // This check comes after the noise is added, so an overflow from the noise also throws.
    if (!f.allFinite()) throw ExceptionForecastNotFinite();
    forecasts_.row(b) = f.transpose();
    progress.step();
    // Cancellation is asked only after a whole replicate, so a cancel waits for the running
    // forecast.
    if (progress.cancelled()) throw WorkCancelled();
  }
  std::tie(lower_, upper_) = Band(settings.level);
}

std::pair<Vector, Vector> ForecastBootstrap::Band(double level) const {
  if (!(level > 0.0 && level < 1.0)) throw ExceptionIntervalLevel();
  const Eigen::Index M = forecasts_.cols();
  Vector lower(M), upper(M);
  std::vector<double> column(static_cast<size_t>(forecasts_.rows()));
  for (Eigen::Index h = 0; h < M; ++h) {
    for (Eigen::Index b = 0; b < forecasts_.rows(); ++b)
      column[static_cast<size_t>(b)] = forecasts_(b, h);
    // A level of 0.95 takes the 0.025 and 0.975 quantiles of each column of B values.
    lower(h) = Quantile(column, 0.5 * (1.0 - level));
    upper(h) = Quantile(column, 0.5 * (1.0 + level));
  }
  return {lower, upper};
}

MaskedSeries ForecastBootstrap::Resample(const MaskedSeries& series, const Vector& reconstructed,
                                         std::uint64_t seed, int b) {
  const std::vector<double> residuals = Residuals(series, reconstructed);
  CheckInputs(series, reconstructed, residuals);
  DrawStream draws(seed, b);
  return ResampleFrom(series, reconstructed, residuals, draws);
}

double ForecastBootstrap::Quantile(std::vector<double> values, double p) {
  if (values.empty()) throw std::invalid_argument("ForecastBootstrap::Quantile: no values");
  std::sort(values.begin(), values.end());
  // For values {1, 2, 3, 4, 5} and p = 0.025: h = 4 x 0.025 = 0.1, below = 0, above = 1, and the
  // result is 1 + 0.1 x (2 - 1) = 1.1.
  const double h = (static_cast<double>(values.size()) - 1.0) * std::clamp(p, 0.0, 1.0);
  const auto below = static_cast<size_t>(std::floor(h));
  // With p = 1, h = n - 1 and above is clamped to n - 1, so the largest value is returned without
  // reading past the end.
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (h - static_cast<double>(below)) * (values[above] - values[below]);
}

}  // namespace vorel
