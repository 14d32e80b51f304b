#pragma once

#include <memory>

#include "engine/CovarianceProduct.h"
#include "engine/EigenTypes.h"
#include "engine/HankelTrajectory.h"
#include "engine/RealFft.h"

namespace vorel {

// The "<<Toeplitz>>" covariance as a product: the matrix is Toeplitz, entry
// (i, j) = c(|i - j|), so its product with a vector is a convolution, taken by
// FFT over a circulant of at least 2L - 1 points. O(L) memory and O(L log L)
// a product, for any window length.
class ToeplitzCovarianceProduct : public CovarianceProduct {
 public:
  // From the lag covariances c(0..L-1), L >= 1.
  explicit ToeplitzCovarianceProduct(Vector lagCovariances);
  // From the series under a trajectory view (scaled as it holds it), at its
  // window length: the matrix ToeplitzCovariance builds. O(N log N).
  explicit ToeplitzCovarianceProduct(const HankelTrajectory& trajectory)
      : ToeplitzCovarianceProduct(LagCovariances(trajectory)) {}

  int rows() const override { return static_cast<int>(c_.size()); }
  void Apply(const double* x, double* y) const override;
  // L c(0).
  double Trace() const override { return c_.size() == 0 ? 0.0 : rows() * c_(0); }
  const Vector& lagCovariances() const { return c_; }

  // c(k), k = 0..L-1, of the series under the view, as ToeplitzCovariance
  // defines them: the mean of x(t) x(t + k) over the t where both are present,
  // 0 for a lag without such a pair. The sums of products and the counts of
  // present pairs of every lag come from two autocorrelations by FFT (the
  // counts rounded to the integers they are). O(N log N) time, O(N) memory.
  static Vector LagCovariances(const HankelTrajectory& trajectory);

 private:
  Vector c_;
  // The transform of the circulant's first column (real: the column is
  // symmetric), divided by the transform length.
  Vector circulantSpectrum_;
  std::unique_ptr<RealFftWorkspace> fft_;
};

}  // namespace vorel
