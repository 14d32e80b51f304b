#pragma once
// The discrete Fourier transform of real data of one length, forward and
// backward, by FFTW, with the buffers it works in. Correlations and products
// of structured matrices (Hankel, Toeplitz) are built on it.

#include <complex>
#include <memory>

namespace vorel {

class RealFft {
 public:
  // Plans both transforms of n > 0 points (FFTW_ESTIMATE: no trial runs, so
  // planning costs far less than one transform). Planning is serialised
  // process-wide, as FFTW requires; the transforms themselves may run on
  // several threads at once, each on its own RealFft. O(n) memory.
  explicit RealFft(int n);
  ~RealFft();
  RealFft(const RealFft&) = delete;
  RealFft& operator=(const RealFft&) = delete;

  int size() const { return n_; }
  int spectrumSize() const { return n_ / 2 + 1; }
  // The real buffer (size() doubles) and the spectrum (spectrumSize() values).
  double* real() { return real_; }
  const double* real() const { return real_; }
  std::complex<double>* spectrum() { return spectrum_; }
  const std::complex<double>* spectrum() const { return spectrum_; }

  // spectrum := the transform of real (real is left as it was). O(n log n).
  void Forward();
  // real := the inverse transform of spectrum, not divided by n (spectrum
  // is overwritten). O(n log n).
  void Backward();

  // The least length >= n whose only prime factors are 2, 3, 5 and 7, the
  // lengths FFTW transforms fastest.
  static int FastLength(int n);

 private:
  struct Plans;
  // Destroys the plans and frees the buffers (once).
  void Release();
  int n_ = 0;
  double* real_ = nullptr;
  std::complex<double>* spectrum_ = nullptr;
  std::unique_ptr<Plans> plans_;
};

}  // namespace vorel
