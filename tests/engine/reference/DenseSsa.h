#pragma once
// A plain SSA of a complete series with stored matrices, and the forecasts
// written as their textbook formulas with explicit projections: the
// references of the forecast and bootstrap tests.

#include "engine/EigenTypes.h"

namespace vorel::reference {

// The L x K Hankel matrix of x, K = N - L + 1.
Matrix HankelMatrix(const Vector& x, int L);
// The series whose elements are the means of the anti-diagonals of W.
Vector DiagonalAverage(const Matrix& W);
// The leading r left singular vectors of the trajectory of x.
Matrix LeadingVectors(const Vector& x, int L, int r);
// The diagonal average of the trajectory projected onto U.
Vector Reconstruction(const Vector& x, const Matrix& U);

// Forward: x(n) = sum_j R(j) x(n - L + j) with R = U_up pi / (1 - |pi|^2),
// U_up the first L - 1 rows of U and pi its last row. Values N+1..N+M.
Vector RecurrentForecast(const Vector& y, const Matrix& U, int M);
// Backward: x(n) = sum_j R'(j) x(n + j) with R' = U_down pi' / (1 - |pi'|^2),
// U_down the last L - 1 rows and pi' the first row. Values 1-M..0.
Vector BackwardRecurrentForecast(const Vector& y, const Matrix& U, int M);
// The trajectory of y extended by M + L - 1 vectors, each made of the
// orthogonal projection (from a QR factor) of the previous vector's last L - 1
// components onto the span of U_up followed by the recurrence's value, then
// diagonal-averaged whole. Values N+1..N+M.
Vector VectorForecast(const Vector& y, const Matrix& U, int M);
// The same with vectors prepended: the first L - 1 components of each vector
// projected onto the span of U_down become the next one's last L - 1. Values
// 1-M..0.
Vector BackwardVectorForecast(const Vector& y, const Matrix& U, int M);

}  // namespace vorel::reference
