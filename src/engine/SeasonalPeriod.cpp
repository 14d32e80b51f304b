/*
 * Finds a seasonal period in several stages. It detrends by a line, zero-fills the gaps and takes
 * the FFT periodogram over bins 1..n/2. The largest bin within the allowed period range is tested
 * against the median around it. The peak is then refined by the direct power at whole periods near
 * n/j. Finally, three or two times the period replaces it when that longer cycle is also a
 * significant peak.
 */
#include "engine/SeasonalPeriod.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <unsupported/Eigen/FFT>
#include <vector>

#include "engine/SeriesCentring.h"

namespace vorel {

namespace {

// Power of x at frequency 1/P (cycles per step), by a direct sum. O(N).
double PowerAt(const std::vector<double>& x, double period) {
  // Angular frequency in radians per step for period P.
  const double w = 2.0 * std::acos(-1.0) / period;
  double c = 0.0;
  double s = 0.0;
  for (size_t t = 0; t < x.size(); ++t) {
    c += x[t] * std::cos(w * static_cast<double>(t));
    s += x[t] * std::sin(w * static_cast<double>(t));
  }
  // Divided by the length, like I[j], so that candidate periods compare on one scale.
  return (c * c + s * s) / static_cast<double>(x.size());
}

// Ratio of the periodogram at j to the median of its neighbours (j +- 2..w).
double PeakRatio(const std::vector<double>& I, int j) {
  const int K = static_cast<int>(I.size()) - 1;
  // Half-width of the window, at least 6 bins. For K = 1000 it is 25.
  const int w = std::max(6, K / 40);
  std::vector<double> around;
  for (int i = std::max(1, j - w); i <= std::min(K, j + w); ++i) {
    // Bins j - 1 and j + 1 are left out because the peak's own leakage spreads into them.
    if (std::abs(i - j) >= 2) around.push_back(I[i]);
  }
  if (around.empty()) return 0.0;
  std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
  const double median = around[around.size() / 2];
  // A zero median with a positive peak gives a huge ratio, so the peak counts. With both zero the
  // ratio is 0.
  return median > 0.0 ? I[j] / median : (I[j] > 0.0 ? 1e300 : 0.0);
}

}  // namespace

int SeasonalPeriod::Detect(const MaskedSeries& series, int maxPeriod) {
  const int n = series.length();
  // For n = 100 the default is 33, then capped at n / 2 = 50.
  if (maxPeriod <= 0) maxPeriod = n / 3;
  maxPeriod = std::min(maxPeriod, n / 2);
  if (n < 8 || maxPeriod < 2 || series.CountValid() < 8) return 0;
  const MaskedSeries centred = SeriesCentring(series, CentringMethod::Line).Remove(series);
  std::vector<double> x(n);
  for (int t = 0; t < n; ++t) x[t] = centred.flags()(t) ? centred.values()(t) : 0.0;

  Eigen::FFT<double> fft;
  std::vector<std::complex<double>> X;
  fft.fwd(X, x);
  const int K = n / 2;
  std::vector<double> I(K + 1, 0.0);
  // I[0], the mean bin, stays 0 and is never searched, since jLow >= 1.
  for (int j = 1; j <= K; ++j) I[j] = std::norm(X[j]) / n;

  // Fourier frequencies j / n with period n / j between 2 and maxPeriod.
  const int jLow = std::max(1, static_cast<int>(std::ceil(static_cast<double>(n) / maxPeriod)));
  int best = 0;
  for (int j = jLow; j <= K; ++j) {
    // Strict >, so a tie keeps the lower j, which is the longer period.
    if (best == 0 || I[j] > I[best]) best = j;
  }
  if (best == 0 || PeakRatio(I, best) < kPeakRatio) return 0;

  auto refine = [&](double approx) {
    // Searches within 10 percent of the approximate period. For n = 100 and best = 8, approx =
    // 12.5 gives P in 11..14.
    int lo = std::max(2, static_cast<int>(std::floor(approx * 0.9)));
    int hi = std::min(maxPeriod, static_cast<int>(std::ceil(approx * 1.1)));
    int chosen = 0;
    double power = -1.0;
    for (int P = lo; P <= hi; ++P) {
      const double p = PowerAt(x, P);
      if (p > power) {
        power = p;
        chosen = P;
      }
    }
    return chosen;
  };
  const int period = refine(static_cast<double>(n) / best);
  if (period == 0) return 0;
  // The fundamental of a cycle whose harmonic peaks highest.
  for (int multiple : {3, 2}) {
    const int longer = multiple * period;
    if (longer > maxPeriod) continue;
    // n / longer is rarely a whole bin, so the nearest bin and its two neighbours are searched for
    // the peak.
    const int j = static_cast<int>(std::lround(static_cast<double>(n) / longer));
    if (j >= 1 && j <= K) {
      int peak = j;
      for (int i = std::max(1, j - 1); i <= std::min(K, j + 1); ++i) {
        if (I[i] > I[peak]) peak = i;
      }
      if (PeakRatio(I, peak) >= kPeakRatio) return refine(static_cast<double>(longer));
    }
  }
  return period;
}

}  // namespace vorel
