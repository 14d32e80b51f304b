#pragma once
// Continuing the reconstructed series past its end (or before its start) by
// the chosen eigentriples.

#include "engine/EigenTypes.h"

namespace vorel {

enum class ForecastMethod {
  // The linear recurrence x(n) = sum_j R(j) x(n - L + j), j = 1..L-1, with
  // R = ProjectionReconstructor::ForecastCoefficients(U, L), run on from the
  // last L - 1 values of the reconstruction.
  kRecurrent,
  // The last lagged vector of the reconstruction carried on by the operator
  // Z -> (Pi Z_last, R^T Z_last), Z_last its last L - 1 components and Pi the
  // orthogonal projection onto the span of U without its last row, for
  // steps + L - 1 vectors; each forecast value is the mean of the L vector
  // components that stand for it (diagonal averaging).
  kVector,
};

// kBackward runs the same formulas with time reversed: the backward
// recurrence x(n) = sum_j R'(j) x(n + j) with R' = ForecastCoefficients(U, 1),
// which are the forward coefficients of U with its rows reversed.
enum class ForecastDirection { kForward, kBackward };

class SsaForecast {
 public:
  // The `steps` values that continue signal (the reconstructed series, length
  // N >= L, all finite) by the span of U (L x r, orthonormal columns, the
  // selected eigenvectors): forward the values at N+1..N+steps, backward those
  // at 1-steps..0, both in time order.
  // ExceptionForecastSteps for steps < 1; ExceptionForecasting when the
  // formula cannot be used (r >= L, or the row of U that the formula divides
  // by has unit length: nu^2 = 1) or its values overflow.
  // Cost O(L r + steps L) recurrent, O((steps + L) L r) vector.
  static Vector Continue(const Vector& signal, const Matrix& U, int steps, ForecastMethod method,
                         ForecastDirection direction = ForecastDirection::kForward);
};

}  // namespace vorel
