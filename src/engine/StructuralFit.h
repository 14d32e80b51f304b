#pragma once

#include "engine/MaskedSeries.h"
#include "engine/StructuralModel.h"

namespace vorel {

struct StructuralFitOptions {
  // Most likelihood evaluations one optimisation may take; reaching it is a
  // failure to converge.
  int maxEvaluations = 4000;
  // Relative tolerance on the angles of the variances' direction at which
  // the optimiser stops.
  double relativeTolerance = 1e-7;
  // Starting points the optimiser runs from (1 or 2); the best optimum wins.
  // The likelihood of a trend with a seasonal can have several optima.
  int starts = 2;
};

// The maximum-likelihood fit of a structural model to a series with gaps, and
// the fill it gives.
struct StructuralFitResult {
  StructuralComponents components;
  StructuralVariances variances;
  double logLikelihood = 0.0;
  // -2 logLikelihood + 2 (variances + states): the states count as the
  // parameters the diffuse start estimates.
  double aic = 0.0;
  int evaluations = 0;
  // The series with its gaps filled by the smoothed signal; present values
  // are copied to the bit.
  Vector filled;
  // The smoothed signal, level, slope (empty without trend) and seasonal
  // (empty without seasonal) at every time point.
  Vector signal;
  Vector level;
  Vector slope;
  Vector seasonal;
};

// Estimates the variances of a StructuralModel by maximum likelihood and
// smooths the series at the optimum. Their common scale is profiled out in
// closed form (StructuralModel::ProfileLogLikelihood); NLopt's BOBYQA, a
// bounded derivative-free optimiser, searches the direction of their square
// roots on the unit sphere, as k - 1 angles in [0, pi/2], so that variances
// many orders apart, and variances of 0, are equally easy to place.
class StructuralFit {
 public:
  // The fit of one model. O(evaluations N m^2); at N = 3,000 with a monthly
  // dummy seasonal one to two hundred evaluations. Throws
  // ExceptionStateSpaceTooFewPoints when the present values do not outnumber
  // the states plus the variances, ExceptionStateSpacePeriod for a period not
  // below N (or bad components), ExceptionStateSpaceNoConvergence when the
  // optimiser fails or runs out of evaluations.
  static StructuralFitResult Fit(const MaskedSeries& y, const StructuralComponents& components,
                                 const StructuralFitOptions& options = {});

  // The model chosen by AIC: level with and without trend, each with the
  // seasonal of period `period` when period >= 2 (0: the period found by
  // SeasonalPeriod::Detect, none when it finds none; -1: no seasonal). The
  // seasonal is the dummy form up to period kLongestDummyPeriod and the
  // trigonometric one with at most kLongPeriodHarmonics harmonics above it.
  // Candidates that cannot be fitted are skipped; when no seasonal one can
  // be, the two without a seasonal are tried; throws (too few points before a
  // bad period before no convergence) when none can. O(4 fits) at most.
  static StructuralFitResult FitAuto(const MaskedSeries& y, int period = 0,
                                     const StructuralFitOptions& options = {});

  static constexpr int kLongestDummyPeriod = 24;
  static constexpr int kLongPeriodHarmonics = 6;
};

}  // namespace vorel
