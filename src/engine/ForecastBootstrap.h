#pragma once
// Intervals around a forecast by the bootstrap: the analysis and forecast
// repeated on series made of the reconstruction and resampled residuals.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/EigenTypes.h"
#include "engine/MaskedSeries.h"
#include "engine/ProgressSink.h"

namespace vorel {

struct BootstrapSettings {
  // B, the number of bootstrap series (at least 2).
  int replicates = 100;
  // The band's level, strictly between 0 and 1.
  double level = 0.95;
  // Equal seeds give equal series on every run and platform.
  std::uint64_t seed = 1;
  // true: a prediction interval, each bootstrap forecast plus a residual
  // drawn anew for each step (the noise the future values will carry);
  // false: a confidence band of the signal's forecast alone.
  bool prediction = true;
};

// Bootstrap series b (b = 0..B-1) holds, at each present point t of the
// series, the reconstruction plus a residual x(s) - reconstruction(s) of a
// present point s drawn uniformly with replacement; its missing points stay
// missing (value: the reconstruction). `forecast` analyses it as the original
// was analysed and returns its forecast (the same number of values, M, every
// time); with `prediction` a drawn residual is added to each value. The band
// at each forecast step is the empirical (1 - level)/2 and (1 + level)/2
// quantiles of the B values (linear between order statistics: the h-th
// smallest with h = (B - 1) p + 1).
//
// The draws come from SplitMix64 streams, one per series, seeded from (seed,
// b): fixed integer arithmetic, whence the same series on every run and
// platform; a series' draws do not depend on the others'. The series are
// analysed one after another (forecast may itself use every core).
class ForecastBootstrap {
 public:
  using Forecaster = std::function<Vector(const MaskedSeries&)>;

  // Runs the B analyses. ExceptionBootstrapCount for B < 2,
  // ExceptionIntervalLevel for a level outside (0, 1),
  // ExceptionForecastNotFinite when a forecast holds a value that is not
  // finite; the exceptions of
  // `forecast` pass through. progress: begin(0, B) and show() first, one
  // step() per series, hide() last; cancelled() is asked after each series
  // and WorkCancelled thrown when it answers true.
  // Cost: B calls of forecast, plus O(B (N + M log B)).
  ForecastBootstrap(const MaskedSeries& series, const Vector& reconstructed,
                    const Forecaster& forecast, const BootstrapSettings& settings,
                    ProgressSink& progress);

  // The band at the settings' level, one value per forecast step.
  const Vector& lower() const { return lower_; }
  const Vector& upper() const { return upper_; }
  // The band at another level in (0, 1), from the same forecasts. O(B M log B).
  std::pair<Vector, Vector> Band(double level) const;
  // B x M: the bootstrap forecasts (with their drawn noise for a prediction
  // interval), row b from series b.
  const Matrix& forecasts() const { return forecasts_; }

  // Bootstrap series b as described above. O(N).
  static MaskedSeries Resample(const MaskedSeries& series, const Vector& reconstructed,
                               std::uint64_t seed, int b);
  // The p-quantile of values (any order), linear between order statistics.
  // O(n log n).
  static double Quantile(std::vector<double> values, double p);

 private:
  Matrix forecasts_;
  Vector lower_;
  Vector upper_;
};

}  // namespace vorel
