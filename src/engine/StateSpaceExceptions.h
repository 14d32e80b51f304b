/*
 * Exception types for the structural fit. Each passes its static kMessage to AbstractException, so
 * FitAuto can catch them by type and rethrow one in a fixed order.
 */
#pragma once
// Failures of the state-space fill, each with its fixed message.

#include "engine/AbstractException.h"

namespace vorel {

// Fit throws this when the present values number at most the states plus the variances.
class ExceptionStateSpaceTooFewPoints : public AbstractException {
 public:
  static constexpr const char* kMessage =
      "Attention!\nToo few present values for the state-space model: it needs more present "
      "values than it has states and variances to estimate.";
  ExceptionStateSpaceTooFewPoints() : AbstractException(kMessage) {}
};

// Fit throws this when BOBYQA fails, uses up maxEvaluations, or ends without a finite likelihood.
class ExceptionStateSpaceNoConvergence : public AbstractException {
 public:
  static constexpr const char* kMessage =
      "Attention!\nThe maximum-likelihood fit of the state-space model did not converge.";
  ExceptionStateSpaceNoConvergence() : AbstractException(kMessage) {}
};

// Fit throws this when the period is not below the series length. StructuralModel's constructor
// throws it for a period below 2, or for harmonics outside 1..P/2.
class ExceptionStateSpacePeriod : public AbstractException {
 public:
  static constexpr const char* kMessage =
      "Attention!\nThe seasonal period of the state-space model must be at least 2 and less than "
      "the series length, with at least one harmonic and no more than half the period.";
  ExceptionStateSpacePeriod() : AbstractException(kMessage) {}
};

}  // namespace vorel
