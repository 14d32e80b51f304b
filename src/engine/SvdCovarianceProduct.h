#pragma once

#include <memory>
#include <vector>

#include "engine/CovarianceProduct.h"
#include "engine/EigenTypes.h"
#include "engine/HankelTrajectory.h"
#include "engine/RealFft.h"

namespace vorel {

// The "<<SVD>>" covariance as a product, when every kept lagged vector is
// complete (threshold 0, or a series without gaps): the matrix is then the
// plain sum of x_j x_j^T over the kept columns j, with no K'/m scaling, so
// C v = X (X^T v) with X the kept part of the trajectory. X^T v is a
// correlation of the series with v, restricted to the kept columns, and X w a
// correlation of the series with w: four real FFTs of at least N points a
// product. O(N) memory and O(N log N) a product, for any window length.
class SvdCovarianceProduct : public CovarianceProduct {
 public:
  // True when the product applies: every kept column of the view is complete.
  static bool Applies(const HankelTrajectory& keptTrajectory) {
    return keptTrajectory.cols() > 0 && keptTrajectory.AllValid();
  }
  // Over the kept columns of the view (scaled as it holds the series), which
  // must satisfy Applies. O(N log N).
  explicit SvdCovarianceProduct(const HankelTrajectory& keptTrajectory);

  int rows() const override { return L_; }
  void Apply(const double* x, double* y) const override;
  // The sum over the kept columns of their squared norms. O(1) (found at
  // construction, in O(N)).
  double Trace() const override { return trace_; }

 private:
  int L_ = 0;
  int K_ = 0;  // columns of the full trajectory
  std::vector<ColumnRun> runs_;
  // The transform of the series (zero-filled, scaled), divided by the
  // transform length squared (the two backward transforms are unnormalised).
  std::vector<std::complex<double>> seriesSpectrum_;
  double trace_ = 0.0;
  std::unique_ptr<RealFftWorkspace> fft_;
};

}  // namespace vorel
