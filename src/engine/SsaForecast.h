#pragma once
// Continuing the reconstructed series past its end (or before its start) by
// the chosen eigentriples.

#include "engine/EigenTypes.h"
#include "engine/ForecastMethod.h"

namespace vorel {

class SsaForecast {
 public:
  // The `steps` values that continue signal (the reconstructed series, length
  // N >= L, all finite) by the span of U (L x r, orthonormal columns, the
  // selected eigenvectors): forward the values at N+1..N+steps, backward those
  // at 1-steps..0, both in time order.
  // ExceptionForecastSteps for steps < 1; ExceptionForecasting when the
  // formula cannot be used (r >= L, or the row of U that the formula divides
  // by has unit length: nu^2 = 1); ExceptionForecastNotFinite when its values
  // overflow.
  // Cost O(L r + steps L) recurrent, O((steps + L) L r) vector.
  static Vector Continue(const Vector& signal, const Matrix& U, int steps, ForecastMethod method,
                         ForecastDirection direction = ForecastDirection::kForward);
};

}  // namespace vorel
