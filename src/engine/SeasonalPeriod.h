#pragma once

#include "engine/MaskedSeries.h"

namespace vorel {

// Finds the period of a seasonal cycle from the periodogram of the present values.
class SeasonalPeriod {
 public:
  // The whole period P (2 <= P <= maxPeriod) of the strongest significant peak
  // of the periodogram, or 0 when there is none. The series is detrended by the
  // least-squares line through its present values and its gaps set to 0; the
  // periodogram is taken at the Fourier frequencies (FFT). A peak counts when
  // it exceeds kPeakRatio times the median of the periodogram around it (a
  // false alarm rate of about 1e-6 per frequency for a smooth spectrum). The
  // period is then refined to the whole number of steps whose own frequency
  // carries the most power, and replaced by twice or three times itself when
  // that longer cycle is also a significant peak (the strongest peak of a
  // seasonal cycle may be a harmonic). maxPeriod <= 0 means N / 3. O(N log N).
  static int Detect(const MaskedSeries& series, int maxPeriod = 0);

  static constexpr double kPeakRatio = 20.0;
};

}  // namespace vorel
