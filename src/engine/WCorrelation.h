#pragma once
// The w-correlation matrix of the leading eigentriples: how far their
// elementary components are separable from one another.

#include "engine/EigenTypes.h"
#include "engine/HankelTrajectory.h"
#include "engine/ProgressSink.h"

namespace vorel {

// The elementary component of eigentriple i is the principal-components
// reconstruction from eigenvector u_i alone: the principal component of each
// lagged vector j from its present components, p(j) = u_i^T x_j scaled by
// L / m(j) when only m(j) < L components are present (none when m(j) = 0),
// then the L x K matrix u_i p^T diagonal-averaged into a series of length N.
// p is a correlation of the zero-filled series with u_i and the anti-diagonal
// sums of u_i p^T a convolution of p with u_i, so no L x K matrix is formed.
//
// The w-correlation of components a and b is
//   (a, b)_w / sqrt((a, a)_w (b, b)_w),  (a, b)_w = sum_t w(t) a(t) b(t),
// with w(t) the number of lagged vectors that hold point t (every point of
// the series, present or missing, counts). The matrix is signed; the pages
// show its absolute values. A component of zero norm gets correlation 0 with
// every component, itself included.
//
// Work is done chunk by chunk of the series (components of all k eigentriples
// on one chunk at a time, their weighted products summed), so memory stays
// O(N + k (L + chunk)) at any N. Correlations and convolutions run through
// FFTs of overlapping pieces (overlap-save, FFTW) when L is large enough to
// make that pay (FftPays), directly (a blocked product and axpy loops)
// otherwise. Chunks run on all cores; the result does not depend on their
// number.
class WCorrelation {
 public:
  enum class Method { kAuto, kDirect, kFft };

  // The w-correlations of eigentriples 1..count: the components of columns
  // 1..count of eigenvectors (L x L, or L x at least count) on the full
  // trajectory under the view (every lagged vector, whatever columns the view
  // keeps). ExceptionWCorrelationCount unless 1 <= count <= L.
  // progress: begin(0, count) and show() first, count step() calls spread
  // evenly over the work, hide() last; after each step cancelled() is asked
  // and WorkCancelled thrown when it answers true.
  // Cost O(count N log L) with FFTs (O(count N L) directly) plus
  // O(count^2 N) for the products, both cores.
  WCorrelation(const HankelTrajectory& trajectory, const Matrix& eigenvectors, int count,
               ProgressSink& progress, Method method = Method::kAuto);
  WCorrelation(const HankelTrajectory& trajectory, const Matrix& eigenvectors, int count);

  int count() const { return static_cast<int>(matrix_.rows()); }
  // The count x count matrix (0-based storage), symmetric, 1 on the diagonal
  // of components of non-zero norm.
  const Matrix& matrix() const { return matrix_; }
  // w-correlation of eigentriples i and j, 1-based.
  double operator()(int i, int j) const { return matrix_(i - 1, j - 1); }
  // sqrt((c_i, c_i)_w) of each elementary component, in the units of the
  // series.
  const Vector& norms() const { return norms_; }

  // min(50, L, number of positive eigenvalues), at least 1: the default
  // count for eigenvalues of length L.
  static int DefaultCount(const Vector& eigenvalues);
  // w(t), t = 1..N (0-based storage): min(t, L, K, N - t + 1), K = N - L + 1.
  static Vector Weights(int N, int L);
  // The elementary component of one unit vector u (length L) on the full
  // trajectory under the view, length N, in the units of the series. O(N log L)
  // or O(N L) as above.
  static Vector ElementaryComponent(const HankelTrajectory& trajectory, const Vector& u,
                                    Method method = Method::kAuto);
  // True when the FFTs are faster than the direct sums at window length L
  // (measured in the benchmarks).
  static bool FftPays(int L);

 private:
  Matrix matrix_;
  Vector norms_;
};

}  // namespace vorel
