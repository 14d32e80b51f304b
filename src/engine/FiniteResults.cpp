/*
 * Checks an SsaPipeline's outputs for NaN or infinity and throws ExceptionResultsNotFinite at the
 * first series that fails, in the order of the condition.
 */
#include "engine/FiniteResults.h"

#include <cmath>

#include "engine/SsaPipeline.h"

namespace vorel {

namespace {

// presentOnly skips the missing points, whose stored values are not results; with false every
// point must be finite.
bool Finite(const MaskedSeries& s, bool presentOnly) {
  for (int t = 1; t <= s.length(); ++t) {
    if ((!presentOnly || s.isValid(t)) && !std::isfinite(s.value(t))) return false;
  }
  return true;
}

// The present residuals point by point (a long series need not hold them).
bool ResidualsFinite(const MaskedSeries& x, const MaskedSeries& r) {
  for (int t = 1; t <= x.length(); ++t) {
    // The difference is formed here because two finite values can still subtract to infinity, as
    // values near plus and minus the largest double do.
    if (x.isValid(t) && !std::isfinite(x.value(t) - r.value(t))) return false;
  }
  return true;
}

}  // namespace

void CheckFiniteResults(const SsaPipeline& a, bool deviations) {
  if (!Finite(a.series(), true) || !Finite(a.reconstructed(), false) ||
      !ResidualsFinite(a.series(), a.reconstructed()) || !Finite(a.shares(), false) ||
      (deviations &&
       (!Finite(a.cadzowDeviationValid(), false) || !Finite(a.cadzowDeviationMissing(), false)))) {
    throw ExceptionResultsNotFinite();
  }
}

}  // namespace vorel
