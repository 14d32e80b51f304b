#include "engine/FftProjectedSums.h"

#include <algorithm>
#include <complex>
#include <vector>

#include "engine/RealFft.h"

namespace vorel {

bool FftProjectedSums::Pays(int L, int r) { return L >= 48 && r >= 1; }

void FftProjectedSums::Add(const HankelTrajectory& trajectory, const Matrix& U, int first,
                           int last, Vector& sums) {
  const int L = trajectory.rows();
  const int r = static_cast<int>(U.cols());
  if (last < first || L == 0 || r == 0) return;
  using Complex = RealFft::Complex;
  // Blocks of B lagged vectors read n = B + L - 1 series elements; the
  // circular correlation and convolution of length n wrap nothing there.
  const int n = RealFft::FastLength(std::max(4 * L, 64));
  const int B = n - L + 1;
  const int bins = n / 2 + 1;
  const double inverse = 1.0 / n;

  // The transforms of the eigenvectors, zero-padded to n.
  std::vector<std::vector<Complex>> eigen(static_cast<size_t>(r));
  {
    RealFftWorkspace fft(n);
    for (int c = 0; c < r; ++c) {
      std::fill(fft.real(), fft.real() + n, 0.0);
      for (int i = 0; i < L; ++i) fft.real()[i] = U(i, c);
      fft.Forward();
      eigen[static_cast<size_t>(c)].assign(fft.spectrum(), fft.spectrum() + bins);
    }
  }

  const Vector& x = trajectory.x();
  const int N = static_cast<int>(x.size());
  const int count = last - first + 1;
  const int blocks = (count + B - 1) / B;
  const double rows = static_cast<double>(L);
  // Blocks two apart share no element of the sums (B >= L): the even ones,
  // then the odd ones, each half on both cores.
  for (int parity = 0; parity < 2; ++parity) {
#pragma omp parallel if (blocks > 2)
    {
      RealFftWorkspace fft(n);
      std::vector<Complex> segment(static_cast<size_t>(bins));
      std::vector<Complex> accumulated(static_cast<size_t>(bins));
#pragma omp for schedule(static)
      for (int b = parity; b < blocks; b += 2) {
        const int j0 = first + b * B;
        const int nb = std::min(B, last - j0 + 1);
        double* real = fft.real();
        Complex* spectrum = fft.spectrum();
        // The series elements of the block's lagged vectors.
        const int span = std::min(nb + L - 1, N - j0);
        std::copy(x.data() + j0, x.data() + j0 + span, real);
        std::fill(real + span, real + n, 0.0);
        fft.Forward();
        std::copy(spectrum, spectrum + bins, segment.begin());
        std::fill(accumulated.begin(), accumulated.end(), Complex(0.0, 0.0));
        for (int c = 0; c < r; ++c) {
          const std::vector<Complex>& e = eigen[static_cast<size_t>(c)];
          // P(j, c) = sum_i x(j0 + j + i) U(i, c): the correlation.
          for (int f = 0; f < bins; ++f) spectrum[f] = segment[f] * std::conj(e[f]);
          fft.Backward();
          for (int j = 0; j < nb; ++j) {
            const double m = trajectory.fullValidCount(j0 + j);
            real[j] *= (m < rows && m > 0) ? inverse * rows / m : inverse;
          }
          std::fill(real + nb, real + n, 0.0);
          // The convolution of P(., c) with U(., c), summed over c.
          fft.Forward();
          for (int f = 0; f < bins; ++f) accumulated[f] += spectrum[f] * e[f];
        }
        std::copy(accumulated.begin(), accumulated.end(), spectrum);
        fft.Backward();
        const int out = std::min(nb + L - 1, N - j0);
        for (int t = 0; t < out; ++t) sums(j0 + t) += real[t] * inverse;
      }
    }
  }
}

}  // namespace vorel
