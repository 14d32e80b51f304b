/*
 * Fills the gaps of a residual by one of three methods that Fill chooses. Linear copies the
 * series, then walks it once, treating each present value as a boundary and filling the run of
 * gaps just before it. None zeroes the gaps, and Ar fits a model and takes its conditional mean.
 */
#include "engine/ResidualFill.h"

namespace vorel {

Vector ResidualFill::Linear(const MaskedSeries& residual) {
  const int n = residual.length();
  Vector out = residual.values();
  int previous = -1;  // 0-based index of the last present value seen
  // t runs up to n so that a trailing gap is closed by a virtual boundary at n, which sends it to
  // the zero branch.
  for (int t = 0; t <= n; ++t) {
    if (t < n && !residual.flags()(t)) continue;
    // Fill previous+1 .. t-1.
    for (int g = previous + 1; g < t; ++g) {
      if (previous < 0 || t == n) {
        out(g) = 0.0;
      } else {
        // With previous = 1 holding 2, t = 4 holding 8 and g = 2: w = 1/3, so out(2) = 2 * 2/3 +
        // 8/3 = 4.
        const double w = static_cast<double>(g - previous) / (t - previous);
        out(g) = (1.0 - w) * residual.values()(previous) + w * residual.values()(t);
      }
    }
    previous = t;
  }
  return out;
}

ResidualFillResult ResidualFill::Fill(const MaskedSeries& residual,
                                      const ResidualFillOptions& options) {
  ResidualFillResult result;
  switch (options.method) {
    case ResidualFillMethod::None:
      result.filled = residual.values();
      for (int t = 0; t < residual.length(); ++t) {
        if (!residual.flags()(t)) result.filled(t) = 0.0;
      }
      break;
    case ResidualFillMethod::Linear:
      result.filled = Linear(residual);
      break;
    case ResidualFillMethod::Ar:
      // Only this branch sets result.model; the other methods leave it as default-constructed.
      result.model = ArModel::FitBurg(residual, options.maxOrder, options.subtractMean);
      result.filled = result.model.ConditionalMean(residual);
      break;
  }
  return result;
}

}  // namespace vorel
