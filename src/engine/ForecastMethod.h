#pragma once
// The kinds of forecast, named apart from SsaForecast so that the settings of
// an analysis can hold them without the engine's numerics.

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

}  // namespace vorel
