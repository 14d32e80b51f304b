#include "engine/EigenStep.h"

#include <lapacke.h>

#include <Eigen/Eigenvalues>
#include <cmath>
#include <utility>

#include "engine/Exceptions.h"

namespace vorel {

namespace {

// dsyevd on the lower triangle: eigenvalues ascending, eigenvectors in the
// columns of the overwritten matrix. False when LAPACK reports a failure.
bool LapackDecompose(const Matrix& symmetric, Vector& values, Matrix& vectors) {
  const lapack_int n = static_cast<lapack_int>(symmetric.rows());
  vectors = symmetric;
  values.resize(n);
  if (n == 0) return true;
  const lapack_int info =
      LAPACKE_dsyevd(LAPACK_COL_MAJOR, 'V', 'L', n, vectors.data(), n, values.data());
  return info == 0;
}

}  // namespace

EigenStep::Result EigenStep::DecomposeDescending(const Matrix& symmetric, Solver solver) {
  if (!symmetric.allFinite()) throw ExceptionEigenDecomposition();
  Result result;
  if (solver == Solver::kLapackDivideAndConquer) {
    if (!LapackDecompose(symmetric, result.values, result.vectors)) {
      throw ExceptionEigenDecomposition();
    }
  } else {
    Eigen::SelfAdjointEigenSolver<Matrix> eigen(symmetric, Eigen::ComputeEigenvectors);
    if (eigen.info() != Eigen::Success) throw ExceptionEigenDecomposition();
    result.values = eigen.eigenvalues();
    result.vectors = eigen.eigenvectors();
  }
  // A finite matrix near the largest double can still give an eigenvalue beyond it.
  if (!result.values.allFinite() || !result.vectors.allFinite()) {
    throw ExceptionEigenDecomposition();
  }
  SortDescending(result.values, result.vectors);
  Orient(result.vectors);
  return result;
}

void EigenStep::SortDescending(Vector& values, Matrix& vectors) {
  const Eigen::Index n = values.size();
  for (Eigen::Index i = 0; i < n; ++i) {
    Eigen::Index best = i;
    for (Eigen::Index k = i + 1; k < n; ++k) {
      if (values(k) > values(best)) best = k;
    }
    if (best != i) {
      std::swap(values(i), values(best));
      vectors.col(i).swap(vectors.col(best));
    }
  }
}

void EigenStep::Orient(Matrix& vectors) {
  for (Eigen::Index j = 0; j < vectors.cols(); ++j) {
    auto v = vectors.col(j);
    const double half = 0.5 * v.cwiseAbs().maxCoeff();
    for (Eigen::Index i = 0; i < v.size(); ++i) {
      if (std::abs(v(i)) >= half) {
        if (v(i) < 0) v = -v;
        break;
      }
    }
  }
}

EigenStep::Eigentriples EigenStep::Decompose(const Matrix& covariance, int exponent,
                                             Solver solver) {
  const Eigen::Index L = covariance.rows();
  Result result = DecomposeDescending(covariance, solver);

  // The covariance is that of the series scaled by 2^-k: its eigenvalues
  // times 2^2k are the series' own. One beyond the largest double (a series
  // whose squares are) is stored as infinity, which is what it is to a double;
  // one below the smallest rounds to 0. The eigenvectors, the shares (from
  // the scaled eigenvalues) and so the reconstruction are those of the scaled
  // series, whatever the scale. (The solver's own eigenvalues are finite:
  // DecomposeDescending refuses the others.)
  Vector positive(L);
  Vector values(L);
  for (Eigen::Index i = 0; i < L; ++i) {
    const double d = result.values(i);
    positive(i) = d <= 0 ? 0.0 : d;
    values(i) = exponent == 0 ? positive(i) : std::ldexp(positive(i), exponent);
  }

  Eigentriples out;
  const int n = static_cast<int>(L);
  out.eigenvalues.Resize(n);
  out.eigenvalues.values() = std::move(values);
  out.eigenvalues.SetAllValid(false);
  out.eigenvectors = MaskedMatrix(std::move(result.vectors));

  double sum = 0.0;
  for (Eigen::Index i = 0; i < L; ++i) sum += positive(i);
  out.shares.Resize(n);
  // Finite eigenvalues near the largest double can add up beyond it: the shares
  // are then taken relative to the largest eigenvalue, which is eigenvalue 1.
  const double scale = std::isfinite(sum) ? 1.0 : positive(0);
  if (scale != 1.0) {
    sum = 0.0;
    for (Eigen::Index i = 0; i < L; ++i) sum += positive(i) / scale;
  }
  for (int i = 1; i <= n; ++i) {
    // With no positive eigenvalue every share is 0 rather than 0/0.
    out.shares.value(i) = sum > 0 ? (1.0 / sum) * (positive(i - 1) / scale) * 100.0 : 0.0;
  }
  return out;
}

MaskedMatrix EigenStep::SelectedColumns(const MaskedMatrix& eigenvectors,
                                        const MaskedSeries& choice) {
  MaskedMatrix U(eigenvectors.rows(), choice.CountValid());
  int c = 0;
  for (int i = 1; i <= choice.length() && i <= eigenvectors.cols(); ++i) {
    if (choice.isValid(i)) U.values().col(c++) = eigenvectors.values().col(i - 1);
  }
  return U;
}

}  // namespace vorel
