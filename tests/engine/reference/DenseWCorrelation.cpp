/*
 * Computes the w-correlation matrix by brute force, taking L from V's rows. Gaps are zero-filled
 * into K = N − L + 1 lagged columns. Each eigenvector's elementary matrix is averaged along its
 * anti-diagonals into a series of length N, and these series are compared by weighted inner
 * products.
 */
#include "engine/reference/DenseWCorrelation.h"

#include <cmath>

namespace vorel::reference {

Matrix DenseWCorrelation(const std::vector<double>& x, const Matrix& V, int k) {
  const int N = static_cast<int>(x.size());
  const int L = static_cast<int>(V.rows());
  // With N = 10 and L = 4 there are K = 7 lagged vectors.
  const int K = N - L + 1;
  // The trajectory, zero-filled, and the present count of each lagged vector.
  Matrix X = Matrix::Zero(L, K);
  std::vector<int> present(static_cast<size_t>(K), 0);
  for (int j = 0; j < K; ++j) {
    for (int i = 0; i < L; ++i) {
      if (!std::isnan(x[static_cast<size_t>(i + j)])) {
        X(i, j) = x[static_cast<size_t>(i + j)];
        ++present[static_cast<size_t>(j)];
      }
    }
  }
  Matrix components(N, k);
  Vector weight = Vector::Zero(N);
  for (int c = 0; c < k; ++c) {
    // The elementary matrix u p^T, stored whole.
    Matrix E(L, K);
    for (int j = 0; j < K; ++j) {
      const int m = present[static_cast<size_t>(j)];
      double p = 0.0;
      for (int i = 0; i < L; ++i) p += V(i, c) * X(i, j);
      // With 3 of L = 4 values present, the projection is scaled by 4/3.
      p = m == 0 ? 0.0 : p * L / m;
      for (int i = 0; i < L; ++i) E(i, j) = V(i, c) * p;
    }
    // Its anti-diagonal means.
    Vector sum = Vector::Zero(N);
    Vector count = Vector::Zero(N);
    for (int i = 0; i < L; ++i) {
      for (int j = 0; j < K; ++j) {
        sum(i + j) += E(i, j);
        count(i + j) += 1.0;
      }
    }
    components.col(c) = sum.cwiseQuotient(count);
    // The counts are the same for every component, so the last one serves as the weight. For N =
    // 10 and L = 4 they run 1,2,3,4,4,4,4,3,2,1.
    weight = count;
  }
  Matrix W(k, k);
  for (int a = 0; a < k; ++a) {
    for (int b = 0; b < k; ++b) {
      double ab = 0.0, aa = 0.0, bb = 0.0;
      for (int t = 0; t < N; ++t) {
        ab += weight(t) * components(t, a) * components(t, b);
        aa += weight(t) * components(t, a) * components(t, a);
        bb += weight(t) * components(t, b) * components(t, b);
      }
      // Without this guard, a zero-norm component would divide by zero.
      W(a, b) = aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
    }
  }
  return W;
}

}  // namespace vorel::reference
