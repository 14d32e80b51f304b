#pragma once
// The check that an analysis gave numbers: a series of values near the
// largest double can reconstruct to values beyond it, which no caller may
// hand out as a result.

#include "engine/AbstractException.h"

namespace vorel {

class SsaPipeline;

class ExceptionResultsNotFinite : public AbstractException {
 public:
  static constexpr const char* kMessage =
      "Attention!\nThe analysis gave values beyond the range of numbers (the values of the series "
      "are too large).";
  ExceptionResultsNotFinite() : AbstractException(kMessage) {}
};

// Raises ExceptionResultsNotFinite unless the present values of the series,
// the reconstruction, the present residuals and the shares are finite, and,
// with deviations, both deviation series. Needs the reconstruction (the
// deviations when asked). The eigenvalues are left out: those of a series
// whose squares overflow lie beyond the largest double by nature, and the
// rest of the analysis is that of the series at scale 1. O(N + L).
void CheckFiniteResults(const SsaPipeline& analysis, bool deviations);

}  // namespace vorel
