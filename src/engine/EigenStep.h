#pragma once

#include "engine/EigenTypes.h"
#include "engine/MaskedMatrix.h"
#include "engine/MaskedSeries.h"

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


  // What the covariance step keeps of the decomposition.
  struct Eigentriples {
    // lambda(1..L) in decreasing order, those not above 0 stored as 0; the
    // flags are the choice of eigentriples, all clear.
    MaskedSeries eigenvalues;
    // 100 lambda(i) / (sum of lambda); all 0 when no eigenvalue is positive.
    MaskedSeries shares;
    // Column i is the unit eigenvector of lambda(i), every flag present.
    MaskedMatrix eigenvectors;
  };
  // The eigentriples of a covariance matrix that is 2^-exponent times the
  // series' own (the trajectory's scaling, see HankelTrajectory): the
  // eigenvalues are given back at the series' scale, the shares come from the
  // scaled ones. ExceptionEigenDecomposition when the matrix or an eigenvalue
  // is not finite or the solver fails. O(L^3).
  static Eigentriples Decompose(const Matrix& covariance, int exponent = 0,
                                Solver solver = kDefaultSolver);
  // U: the columns of eigenvectors whose flag in choice is set, in increasing
  // order, every flag present. O(L r).
  static MaskedMatrix SelectedColumns(const MaskedMatrix& eigenvectors, const MaskedSeries& choice);
};

}  // namespace vorel
