#include "engine/EigenvectorPeriods.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "engine/RealFft.h"

namespace vorel {

namespace {

constexpr int kPaddingFactor = 8;
constexpr int kShortestPadding = 64;
// Golden sections until the interval is this narrow relative to nu.
constexpr double kRelativeTolerance = 1e-9;
// Points of the scan of the fit before the golden sections.
constexpr int kScanPoints = 16;

// The energy of the least-squares fit of a cos(2 pi nu t) + b sin(2 pi nu t)
// to u. Time is centred on the vector's middle, where cos and sin are
// orthogonal, so the fit splits into two projections. cos and sin come from
// one rotation per step.
double FitEnergy(const Vector& u, double nu) {
  const Eigen::Index L = u.size();
  const double w = 2.0 * M_PI * nu;
  const double middle = 0.5 * static_cast<double>(L - 1);
  const double c0 = std::cos(-w * middle), s0 = std::sin(-w * middle);
  const double cw = std::cos(w), sw = std::sin(w);
  double c = c0, s = s0;
  double yc = 0, ys = 0, cc = 0, ss = 0;
  for (Eigen::Index t = 0; t < L; ++t) {
    yc += u(t) * c;
    ys += u(t) * s;
    cc += c * c;
    ss += s * s;
    const double next = c * cw - s * sw;
    s = s * cw + c * sw;
    c = next;
  }
  const double tiny = 1e-12 * static_cast<double>(L);
  double energy = 0.0;
  if (cc > tiny) energy += yc * yc / cc;
  if (ss > tiny) energy += ys * ys / ss;
  return energy;
}

// The frequency in [lo, hi] of greatest fit energy, by golden sections.
double BestFit(const Vector& u, double lo, double hi) {
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  double a = lo, b = hi;
  double x1 = b - g * (b - a), x2 = a + g * (b - a);
  double f1 = FitEnergy(u, x1), f2 = FitEnergy(u, x2);
  while (b - a > kRelativeTolerance * b) {
    if (f1 < f2) {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + g * (b - a);
      f2 = FitEnergy(u, x2);
    } else {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - g * (b - a);
      f1 = FitEnergy(u, x1);
    }
  }
  return 0.5 * (a + b);
}

}  // namespace

std::optional<double> EigenvectorPeriods::DominantPeriod(const Vector& u, Refinement refinement) {
  const auto L = static_cast<int>(u.size());
  if (L < 2 || !u.allFinite() || u.isZero(0.0)) return std::nullopt;
  const int M = RealFft::PowerOfTwoAtLeast(
      std::max(static_cast<long long>(L) * kPaddingFactor, 1LL * kShortestPadding));
  const RealFft fft(M);
  RealFft::Buffer<double> padded(static_cast<size_t>(M));
  for (int t = 0; t < L; ++t) padded[static_cast<size_t>(t)] = u(t);
  RealFft::Buffer<RealFft::Complex> spectrum(static_cast<size_t>(fft.spectrumSize()));
  fft.Forward(padded, spectrum);
  const int top = M / 2;
  std::vector<double> power(static_cast<size_t>(top) + 1);
  int peak = 0;
  for (int m = 0; m <= top; ++m) {
    power[static_cast<size_t>(m)] = std::norm(spectrum[static_cast<size_t>(m)]);
    if (power[static_cast<size_t>(m)] > power[static_cast<size_t>(peak)]) peak = m;
  }
  if (peak == 0) return std::nullopt;
  double nu = static_cast<double>(peak) / M;
  if (refinement == Refinement::kGrid) return 1.0 / nu;

  // The periodogram is even about 0 and about 1/2: the neighbour past 1/2
  // mirrors the one before it.
  const double before = power[static_cast<size_t>(peak) - 1];
  const double at = power[static_cast<size_t>(peak)];
  const double after = peak < top ? power[static_cast<size_t>(peak) + 1] : before;
  if (before > 0 && after > 0) {
    const double a = std::log(before), b = std::log(at), c = std::log(after);
    const double curvature = a - 2.0 * b + c;
    if (curvature < 0) {
      const double offset = std::clamp(0.5 * (a - c) / curvature, -0.5, 0.5);
      nu = std::min(0.5, (peak + offset) / M);
    }
  }
  if (refinement == Refinement::kParabolic) return 1.0 / nu;

  // The fit's main lobe is about two Fourier bins wide: a scan of one bin
  // either side finds the lobe, golden sections its top.
  const double bin = 1.0 / L;
  const double lo = std::max(nu - bin, 0.5 * nu);
  const double hi = std::min(nu + bin, 0.5);
  const double step = (hi - lo) / kScanPoints;
  int bestPoint = 0;
  double bestEnergy = -1.0;
  for (int k = 0; k <= kScanPoints; ++k) {
    const double energy = FitEnergy(u, lo + k * step);
    if (energy > bestEnergy) {
      bestEnergy = energy;
      bestPoint = k;
    }
  }
  const double a = lo + std::max(bestPoint - 1, 0) * step;
  const double b = std::min(hi, lo + (bestPoint + 1) * step);
  const double best = BestFit(u, a, b);
  const double edge = 1e-6 * step;
  const bool inside = best - lo > edge && (hi - best > edge || hi == 0.5);
  if (inside && FitEnergy(u, best) >= FitEnergy(u, nu)) nu = best;
  return 1.0 / nu;
}

EigenvectorPeriods::EigenvectorPeriods(const Matrix& vectors, int count) {
  if (count < 0 || count > vectors.cols()) {
    throw std::invalid_argument("EigenvectorPeriods: count out of the columns' range");
  }
  periods_.resize(static_cast<size_t>(count));
  std::exception_ptr failure;
#pragma omp parallel for schedule(dynamic, 4) if (count > 8)
  for (int i = 0; i < count; ++i) {
    try {
      periods_[static_cast<size_t>(i)] = DominantPeriod(vectors.col(i));
    } catch (...) {
#pragma omp critical(vorel_period_failure)
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace vorel
