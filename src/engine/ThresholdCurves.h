#pragma once
// The additional information of the covariance step: how many lagged vectors
// each threshold keeps, and how many of the covariance's products it distorts.

#include "engine/HankelTrajectory.h"
#include "engine/MaskedSeries.h"

namespace vorel {

struct ThresholdCurves {
  // Element t + 1, for the thresholds t = 0..L: the number of lagged vectors
  // with at most t missing components.
  MaskedSeries columnsAfterDeletion;
  // Element t + 1: d (2L - d) / L^2, d the number of rows with a missing
  // element in some kept lagged vector (the share of the L^2 products of the
  // covariance that involve such a row).
  MaskedSeries distortedRatio;

  // The curves of the full trajectory view (every column). O(N + L + M L)
  // for M missing elements: the L x K cells are never walked.
  static ThresholdCurves Of(const HankelTrajectory& trajectory);
};

}  // namespace vorel
