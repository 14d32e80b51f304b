#pragma once
// The dominant period of each eigenvector, read off its periodogram.

#include <optional>
#include <vector>

#include "engine/EigenTypes.h"

namespace vorel {

// The period of an eigenvector u (length L) is 1 / nu for the frequency nu
// (cycles per step, 0 < nu <= 1/2) where its periodogram |sum_t u(t)
// exp(-2 pi i nu t)|^2 peaks:
//  1. the periodogram on the grid m / M, u zero-padded to M = the power of two
//     at least 8 L (and at least 64), one FFT; its first largest value gives
//     the peak. At m = 0 (a trend-like vector, or the zero vector) there is no
//     period;
//  2. a parabola through the logarithms of the three values around the peak
//     moves it between the grid points;
//  3. the peak is then taken as the frequency whose sine wave fits u best in
//     least squares (the energy of u's projection onto cos and sin at nu),
//     scanned over one Fourier bin, 1 / L, either side of step 2's value and
//     maximised by golden sections around the scan's best point. The
//     periodogram's peak is that fit's when cos and sin are orthogonal over
//     the vector, and drifts from it by the leak of the mirror frequency when
//     the vector holds only a few cycles; the fit does not, so a vector that
//     is a sampled sine of any phase reads its period exactly. When the best
//     fit lies on the edge of the scanned interval (no maximum within), step
//     2's value stands.
// The benchmarks measure each step's accuracy (BM_PeriodAccuracy).
class EigenvectorPeriods {
 public:
  enum class Refinement { kGrid, kParabolic, kLeastSquares };

  // The periods of columns 1..count of vectors (count <= vectors.cols()),
  // each by DominantPeriod. O(count L log L) for the FFTs plus O(count L)
  // per fit evaluation (about 55 each); the columns run on all cores.
  EigenvectorPeriods(const Matrix& vectors, int count);

  int count() const { return static_cast<int>(periods_.size()); }
  // Period of vector i, 1-based; empty for a trend-like vector.
  const std::optional<double>& period(int i) const { return periods_[static_cast<size_t>(i) - 1]; }
  const std::vector<std::optional<double>>& periods() const { return periods_; }

  // The dominant period of u, by the steps up to `refinement`; empty when the
  // peak is at frequency 0, when u has fewer than 2 elements, is zero or holds
  // a value that is not finite.
  static std::optional<double> DominantPeriod(const Vector& u,
                                              Refinement refinement = Refinement::kLeastSquares);

 private:
  std::vector<std::optional<double>> periods_;
};

}  // namespace vorel
