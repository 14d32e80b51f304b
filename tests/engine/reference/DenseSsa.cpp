/*
 * A plain SSA of a complete series with stored matrices. HankelMatrix and DiagonalAverage convert
 * between a series and its trajectory, LeadingVectors takes left singular vectors, and
 * Reconstruction projects onto them and averages. The four forecasts derive recurrence
 * coefficients from the rows of U, extending the series forward or backward value by value or
 * vector by vector.
 */
#include "engine/reference/DenseSsa.h"

#include <Eigen/QR>
#include <Eigen/SVD>

namespace vorel::reference {

// Requires L ≤ N. Entry (i, j) is x(i + j), so each anti-diagonal repeats one series element.
Matrix HankelMatrix(const Vector& x, int L) {
  const int K = static_cast<int>(x.size()) - L + 1;
  Matrix X(L, K);
  for (int i = 0; i < L; ++i)
    for (int j = 0; j < K; ++j) X(i, j) = x(i + j);
  return X;
}

// count holds each anti-diagonal's size: for a 3 x 4 matrix it is 1, 2, 3, 3, 2, 1.
Vector DiagonalAverage(const Matrix& W) {
  const Eigen::Index L = W.rows(), K = W.cols();
  Vector sum = Vector::Zero(L + K - 1), count = Vector::Zero(L + K - 1);
  for (Eigen::Index i = 0; i < L; ++i) {
    for (Eigen::Index j = 0; j < K; ++j) {
      sum(i + j) += W(i, j);
      count(i + j) += 1;
    }
  }
  return sum.cwiseQuotient(count);
}

Matrix LeadingVectors(const Vector& x, int L, int r) {
  // Only the thin U is computed; its columns come in order of decreasing singular value, so the
  // first r are the leading ones.
  Eigen::JacobiSVD<Matrix> svd(HankelMatrix(x, L), Eigen::ComputeThinU);
  return svd.matrixU().leftCols(r);
}

Vector Reconstruction(const Vector& x, const Matrix& U) {
  const Matrix X = HankelMatrix(x, static_cast<int>(U.rows()));
  // Forming Uᵀ X first keeps the products at r x K and L x K and never builds the L x L matrix U
  // Uᵀ.
  return DiagonalAverage(U * (U.transpose() * X));
}

namespace {

// Orthogonal projection onto the column space of A (full column rank).
Matrix Projector(const Matrix& A) {
  Eigen::HouseholderQR<Matrix> qr(A);
  // Multiplying by the rectangular identity keeps only the first A.cols() columns of Q, an
  // orthonormal basis of A's column space.
  const Matrix Q = qr.householderQ() * Matrix::Identity(A.rows(), A.cols());
  return Q * Q.transpose();
}

Vector Coefficients(const Matrix& rest, const Vector& pi) {
  return rest * pi / (1.0 - pi.squaredNorm());
}

}  // namespace

Vector RecurrentForecast(const Vector& y, const Matrix& U, int M) {
  const int L = static_cast<int>(U.rows());
  const int N = static_cast<int>(y.size());
  const Vector R = Coefficients(U.topRows(L - 1), U.row(L - 1).transpose());
  Vector z(N + M);
  z.head(N) = y;
  for (int n = N; n < N + M; ++n) {
    double v = 0;
    // Each new value uses the L - 1 values before it, so forecasts feed the later ones.
    for (int j = 1; j <= L - 1; ++j) v += R(j - 1) * z(n - L + j);
    z(n) = v;
  }
  return z.tail(M);
}

Vector BackwardRecurrentForecast(const Vector& y, const Matrix& U, int M) {
  const int L = static_cast<int>(U.rows());
  const int N = static_cast<int>(y.size());
  const Vector R = Coefficients(U.bottomRows(L - 1), U.row(0).transpose());
  Vector z(N + M);
  z.tail(N) = y;
  // Filled from index M - 1 down to 0, each value using the L - 1 values after it.
  for (int n = M - 1; n >= 0; --n) {
    double v = 0;
    for (int j = 1; j <= L - 1; ++j) v += R(j - 1) * z(n + j);
    z(n) = v;
  }
  return z.head(M);
}

Vector VectorForecast(const Vector& y, const Matrix& U, int M) {
  const int L = static_cast<int>(U.rows());
  const int N = static_cast<int>(y.size());
  const int K = N - L + 1;
  const Matrix P = Projector(U.topRows(L - 1));
  const Vector R = Coefficients(U.topRows(L - 1), U.row(L - 1).transpose());
  // The forecast vectors reach L - 1 columns past the ones that cover time N + M; segment(N, M)
  // reads times N + 1 to N + M off the averaged series.
  Matrix Z(L, K + M + L - 1);
  Z.leftCols(K) = HankelMatrix(y, L);
  for (int i = K; i < Z.cols(); ++i) {
    const Vector last = Z.col(i - 1).tail(L - 1);
    // The previous vector's last L - 1 components are projected onto the span of U's upper rows to
    // form the new vector's head; the recurrence supplies its last entry.
    Z.col(i).head(L - 1) = P * last;
    Z(L - 1, i) = R.dot(last);
  }
  return DiagonalAverage(Z).segment(N, M);
}

Vector BackwardVectorForecast(const Vector& y, const Matrix& U, int M) {
  const int L = static_cast<int>(U.rows());
  const int N = static_cast<int>(y.size());
  const int K = N - L + 1;
  const int extra = M + L - 1;
  const Matrix P = Projector(U.bottomRows(L - 1));
  const Vector R = Coefficients(U.bottomRows(L - 1), U.row(0).transpose());
  Matrix Z(L, K + extra);
  Z.rightCols(K) = HankelMatrix(y, L);
  // Columns are built leftward from the first trajectory column, each from the head of the column
  // to its right.
  for (int i = extra - 1; i >= 0; --i) {
    const Vector first = Z.col(i + 1).head(L - 1);
    Z.col(i).tail(L - 1) = P * first;
    Z(0, i) = R.dot(first);
  }
  // Column 0 starts at time 1 - extra; times 1-M..0 follow L - 1 earlier ones.
  return DiagonalAverage(Z).segment(L - 1, M);
}

}  // namespace vorel::reference
