#pragma once

#include "engine/EigenTypes.h"

namespace vorel {

// The eigen-decomposition of a symmetric matrix, in decreasing order.
class EigenStep {
 public:
  struct Result {
    Vector values;   // decreasing
    Matrix vectors;  // column i belongs to values(i)
  };
  // The solvers measured side by side in the benchmarks: LAPACK's
  // divide-and-conquer dsyevd (through LAPACKE, on OpenBLAS, which uses both
  // cores) and Eigen's SelfAdjointEigenSolver (tridiagonal QR, one core).
  enum class Solver { kLapackDivideAndConquer, kEigenSelfAdjoint };
  // The solver the analysis uses: the faster of the two at the window
  // lengths that matter.
  static constexpr Solver kDefaultSolver = Solver::kLapackDivideAndConquer;

  // The solver's eigenvalues and eigenvectors, then a selection sort to
  // decreasing order that moves the eigenvector columns alike (position i
  // takes the first of the largest remaining values), each eigenvector
  // oriented by Orient. Raises
  // ExceptionEigenDecomposition when the matrix is not finite or the solver
  // fails. O(L^3).
  static Result DecomposeDescending(const Matrix& symmetric, Solver solver = kDefaultSolver);
  // The selection sort alone, exposed for its tie rule.
  static void SortDescending(Vector& values, Matrix& vectors);
  // Gives every column the sign that makes its first element of at least half
  // the column's largest magnitude positive. Solvers leave the sign of an
  // eigenvector to chance; this makes it the same for every solver (up to
  // elements within rounding of that half, and within the freedom of repeated
  // eigenvalues). O(L) a column.
  static void Orient(Matrix& vectors);
};

}  // namespace vorel
