#include "engine/ToeplitzCovarianceProduct.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace vorel {

namespace {

// The autocorrelation a(k) = sum over t of v(t) v(t + k), k = 0..lags-1, of v
// (length n), by the transform of v padded with zeros to fft.size() >= n +
// lags - 1 points (so that no product wraps around).
Vector Autocorrelation(const double* v, int n, int lags, RealFftWorkspace& fft) {
  const int M = fft.size();
  assert(M >= n + lags - 1);
  std::copy(v, v + n, fft.real());
  std::fill(fft.real() + n, fft.real() + M, 0.0);
  fft.Forward();
  const double scale = 1.0 / M;
  std::complex<double>* s = fft.spectrum();
  for (int f = 0; f < fft.spectrumSize(); ++f) s[f] = std::norm(s[f]) * scale;
  fft.Backward();
  return Eigen::Map<const Vector>(fft.real(), lags);
}

}  // namespace

ToeplitzCovarianceProduct::ToeplitzCovarianceProduct(Vector lagCovariances)
    : c_(std::move(lagCovariances)) {
  const int L = rows();
  assert(L >= 1);
  // The first column of a circulant of M >= 2L - 1 points whose leading L x L
  // block is the Toeplitz matrix: c(0..L-1), zeros, then c(L-1..1).
  const int M = RealFft::FastLength(std::max(2 * L - 1, 1));
  fft_ = std::make_unique<RealFftWorkspace>(M);
  double* e = fft_->real();
  std::fill(e, e + M, 0.0);
  for (int k = 0; k < L; ++k) e[k] = c_(k);
  for (int k = 1; k < L; ++k) e[M - k] = c_(k);
  fft_->Forward();
  // The column is symmetric, so its transform is real.
  circulantSpectrum_.resize(fft_->spectrumSize());
  for (int f = 0; f < fft_->spectrumSize(); ++f) {
    circulantSpectrum_(f) = fft_->spectrum()[f].real() / M;
  }
}

void ToeplitzCovarianceProduct::Apply(const double* x, double* y) const {
  const int L = rows();
  RealFftWorkspace& fft = *fft_;
  std::copy(x, x + L, fft.real());
  std::fill(fft.real() + L, fft.real() + fft.size(), 0.0);
  fft.Forward();
  std::complex<double>* s = fft.spectrum();
  for (int f = 0; f < fft.spectrumSize(); ++f) s[f] *= circulantSpectrum_(f);
  fft.Backward();
  std::copy(fft.real(), fft.real() + L, y);
}

Vector ToeplitzCovarianceProduct::LagCovariances(const HankelTrajectory& trajectory) {
  const int L = trajectory.rows();
  const int N = trajectory.seriesLength();
  Vector c = Vector::Zero(L);
  if (L == 0 || N == 0) return c;
  const int lags = std::min(L, N);
  RealFftWorkspace fft(RealFft::FastLength(N + lags - 1));
  const Vector products = Autocorrelation(trajectory.x().data(), N, lags, fft);
  const Vector presence = trajectory.flags().cast<double>();
  const Vector pairs = Autocorrelation(presence.data(), N, lags, fft);
  for (int k = 0; k < lags; ++k) {
    const double m = std::round(pairs(k));
    if (m > 0) c(k) = products(k) / m;
  }
  return c;
}

}  // namespace vorel
