#pragma once
// The forecast of an analysis: the chosen signal continued past the end of
// the series (and before its start when asked), with a prediction interval by
// the bootstrap when asked.

#include <functional>
#include <optional>

#include "engine/AnalysisSettings.h"
#include "engine/EigenTypes.h"
#include "engine/MaskedSeries.h"
#include "engine/ProgressSink.h"

namespace vorel {

// What the forecast step gives. Forward values stand for the times
// N+1..N+M, backward ones for 1-M..0, both in time order.
struct ForecastResult {
  Vector forward;
  // Empty unless the backward forecast was asked for.
  Vector backward;
  // The prediction interval at the level asked for; empty without one.
  Vector lower;
  Vector upper;
  Vector backwardLower;
  Vector backwardUpper;
  // The factor by which the residuals were scaled before they were
  // resampled (1 without an interval).
  double residualScale = 1.0;

  bool hasInterval() const { return lower.size() > 0; }
  bool hasBackward() const { return backward.size() > 0; }
};

class ForecastStep {
 public:
  // The largest number of steps and of bootstrap series the step takes: a
  // forecast further out says nothing, and B x M values must fit in memory.
  static constexpr int kMaxSteps = 100000;
  static constexpr int kMaxReplicates = 10000;
  static constexpr long long kMaxBootstrapValues = 10000000;

  // What the analysis of one bootstrap series gives back: its reconstruction
  // (length N) and its chosen eigenvectors (L x r).
  struct Analysis {
    Vector reconstructed;
    Matrix U;
  };
  using Reanalysis = std::function<Analysis(const MaskedSeries&)>;

  // The checks of the forecast's settings, in order: 1 <= steps
  // (ExceptionForecastSteps) <= kMaxSteps (ExceptionForecastTooManySteps);
  // with an interval, a level strictly between 0 and 1 (ExceptionIntervalLevel)
  // and 2 <= B (ExceptionBootstrapCount) <= kMaxReplicates
  // (ExceptionBootstrapTooMany), B M <= kMaxBootstrapValues
  // (ExceptionBootstrapTooLarge). O(1).
  static void CheckSettings(const AnalysisSettings& settings);

  // The forecast of the reconstruction of series (every value finite) by the
  // span of U (L x r, orthonormal), with the forecast settings of settings
  // (SsaForecast::Continue; ExceptionForecasting when the formula cannot be
  // used). With an interval, ForecastBootstrap makes B series of the
  // reconstruction plus residuals scaled by residualScale (by default
  // ResidualScale(series, U)); reanalyse analyses each as the series was
  // analysed, and its result is forecast in the same way (backward values,
  // then forward ones). progress and cancel as ForecastBootstrap
  // (WorkCancelled). Cost: O(L r + M L) for the point forecast, B analyses
  // and forecasts for the interval.
  static ForecastResult Run(const MaskedSeries& series, const Vector& reconstructed,
                            const Matrix& U, const AnalysisSettings& settings,
                            const Reanalysis& reanalyse, ProgressSink& progress,
                            std::optional<double> residualScale = std::nullopt);

  // The degrees of freedom of the reconstruction taken as a linear smoother
  // of the series with U fixed: the trace of the map from the series to its
  // rank-r diagonal average, sum over the present points t of the mean of
  // |U(i, :)|^2 over the rows i of the lagged vectors that hold t. About
  // N r / L. O(N + L r).
  static double SmootherDegreesOfFreedom(const MaskedSeries& series, const Matrix& U);
  // sqrt(n / (n - df)) with n the present points and df the degrees of
  // freedom above: fitted residuals are smaller than the noise by about that
  // factor. 1 when n - df < 1.
  static double ResidualScale(const MaskedSeries& series, const Matrix& U);
};

}  // namespace vorel
