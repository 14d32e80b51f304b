#include "engine/SvdCovarianceProduct.h"

#include <algorithm>
#include <cassert>

namespace vorel {

SvdCovarianceProduct::SvdCovarianceProduct(const HankelTrajectory& keptTrajectory)
    : L_(keptTrajectory.rows()), K_(keptTrajectory.fullCols()), runs_(keptTrajectory.runs()) {
  assert(Applies(keptTrajectory));
  const int N = keptTrajectory.seriesLength();
  const Vector& x = keptTrajectory.x();
  const int M = RealFft::FastLength(N);
  fft_ = std::make_unique<RealFftWorkspace>(M);
  std::copy(x.data(), x.data() + N, fft_->real());
  std::fill(fft_->real() + N, fft_->real() + M, 0.0);
  fft_->Forward();
  // Each of the two backward transforms of a product multiplies by M.
  const double scale = 1.0 / M;
  seriesSpectrum_.assign(fft_->spectrum(), fft_->spectrum() + fft_->spectrumSize());
  for (std::complex<double>& s : seriesSpectrum_) s *= scale;

  // Element t lies in the kept columns j = t - L + 1..t: count them by the
  // running number of kept columns up to each point.
  std::vector<int> keptUpTo(static_cast<size_t>(K_) + 1, 0);  // kept columns < j
  {
    std::vector<unsigned char> kept(static_cast<size_t>(K_), 0);
    for (const ColumnRun& run : runs_)
      std::fill(kept.begin() + run.first, kept.begin() + run.last + 1, 1);
    for (int j = 0; j < K_; ++j) keptUpTo[j + 1] = keptUpTo[j] + kept[j];
  }
  double trace = 0.0;
  for (int t = 0; t < N; ++t) {
    const int from = std::max(t - L_ + 1, 0);
    const int to = std::min(t, K_ - 1);
    if (from > to) continue;
    const int columns = keptUpTo[to + 1] - keptUpTo[from];
    trace += x(t) * x(t) * columns;
  }
  trace_ = trace;
}

void SvdCovarianceProduct::Apply(const double* x, double* y) const {
  RealFftWorkspace& fft = *fft_;
  double* r = fft.real();
  std::complex<double>* s = fft.spectrum();
  const int M = fft.size();
  const int bins = fft.spectrumSize();
  // w(j) = sum over i of series(j + i) x(i): the correlation of the series with x.
  std::copy(x, x + L_, r);
  std::fill(r + L_, r + M, 0.0);
  fft.Forward();
  for (int f = 0; f < bins; ++f) s[f] = seriesSpectrum_[f] * std::conj(s[f]);
  fft.Backward();
  // Only the kept columns take part.
  int next = 0;
  for (const ColumnRun& run : runs_) {
    std::fill(r + next, r + run.first, 0.0);
    next = run.last + 1;
  }
  std::fill(r + next, r + M, 0.0);
  // y(i) = sum over kept j of series(i + j) w(j): the correlation of the series with w.
  fft.Forward();
  for (int f = 0; f < bins; ++f) s[f] = seriesSpectrum_[f] * std::conj(s[f]);
  fft.Backward();
  std::copy(r, r + L_, y);
}

}  // namespace vorel
