#pragma once

#include "engine/ArModel.h"
#include "engine/MaskedSeries.h"

namespace vorel {

// How the gaps of a residual series are filled.
enum class ResidualFillMethod {
  None,    // 0 at every gap: the signal alone fills
  Linear,  // straight line across each gap between its two neighbours
  Ar       // conditional mean under an autoregressive model of the residual
};

struct ResidualFillOptions {
  ResidualFillMethod method = ResidualFillMethod::Ar;
  // Highest AR order AIC may choose (further bounded by the data, see ArModel::FitBurg).
  int maxOrder = 20;
  // Whether the AR model has a mean of its own (the mean of the present
  // residuals) or is centred on 0.
  bool subtractMean = true;
};

struct ResidualFillResult {
  // The residual at every t: present values copied to the bit, gaps filled.
  Vector filled;
  // The model behind `Ar` (order 0 for the other methods).
  ArModel model;
};

// Fills the gaps of a residual series (present at the observed points, missing
// at the gaps).
//
// `Linear` draws a straight line between the present values on either side of
// each interior gap. A gap at either end has only one neighbour; it is filled
// with 0, not with that neighbour held: the residual of a good signal has mean
// near 0, and holding one noisy value across a whole end gap adds its error to
// every point (twice the variance of a white residual), while 0 costs one
// variance. Where the residual is correlated, `Ar` uses it.
//
// `Ar` fits ArModel::FitBurg to the present residuals and returns the
// conditional mean of the missing ones given all present ones.
class ResidualFill {
 public:
  // The filled residual. O(N) for None / Linear; O(N maxOrder + M p^2) for Ar
  // with M missing values and chosen order p. Never throws on data: no gap,
  // no present value (all 0, or the mean), a constant residual are all filled.
  static ResidualFillResult Fill(const MaskedSeries& residual, const ResidualFillOptions& options);
  // Linear interpolation across each interior gap, 0 in end gaps. O(N).
  static Vector Linear(const MaskedSeries& residual);
};

}  // namespace vorel
