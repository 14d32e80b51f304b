#include "engine/FiniteResults.h"

#include <cmath>

#include "engine/SsaPipeline.h"

namespace vorel {

namespace {

bool Finite(const MaskedSeries& s, bool presentOnly) {
  for (int t = 1; t <= s.length(); ++t) {
    if ((!presentOnly || s.isValid(t)) && !std::isfinite(s.value(t))) return false;
  }
  return true;
}

}  // namespace

void CheckFiniteResults(const SsaPipeline& a, bool deviations) {
  if (!Finite(a.series(), true) || !Finite(a.reconstructed(), false) ||
      !Finite(a.residuals(), true) || !Finite(a.shares(), false) ||
      (deviations &&
       (!Finite(a.cadzowDeviationValid(), false) || !Finite(a.cadzowDeviationMissing(), false)))) {
    throw ExceptionResultsNotFinite();
  }
}

}  // namespace vorel
