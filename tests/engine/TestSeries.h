#pragma once
// Small series builders shared by the engine tests.

#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include "engine/AnalysisSettings.h"
#include "engine/MaskedSeries.h"

namespace vorel::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 2 sin(2 pi t / 12) + 1.2 cos(2 pi t / 5.3) plus seeded Gaussian noise,
// t = 1..n: a signal of rank 4.
inline std::vector<double> TwoSines(int n, double noise, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> g(0.0, noise);
  const double pi = std::acos(-1.0);
  std::vector<double> v(static_cast<size_t>(n));
  for (int t = 1; t <= n; ++t) {
    v[static_cast<size_t>(t - 1)] =
        2.0 * std::sin(2 * pi * t / 12.0) + 1.2 * std::cos(2 * pi * t / 5.3) + g(rng);
  }
  return v;
}

// TwoSines(300, 0.5, 4) with a gap of 4 points at t = 101..104: a noisy
// series of rank 4 with one short gap.
inline std::vector<double> TwoSinesWithShortGap() {
  std::vector<double> v = TwoSines(300, 0.5, 4);
  for (int t = 100; t < 104; ++t) v[static_cast<size_t>(t)] = kNaN;
  return v;
}

// A Gaussian random walk of 400 steps (seed 5) with five gaps of 3 points:
// a series whose short gaps are best bridged by their neighbours.
inline std::vector<double> RandomWalkWithShortGaps() {
  std::mt19937 rng(5);
  std::normal_distribution<double> g(0.0, 1.0);
  std::vector<double> v(400);
  double x = 0.0;
  for (double& y : v) y = (x += g(rng));
  for (int start : {50, 120, 200, 260, 330}) {
    for (int t = start; t < start + 3; ++t) v[static_cast<size_t>(t)] = kNaN;
  }
  return v;
}

// A series from values; NaN marks a missing element (stored as 0).
inline MaskedSeries MakeSeries(const std::vector<double>& values) {
  MaskedSeries s(static_cast<int>(values.size()));
  for (int t = 1; t <= s.length(); ++t) {
    const double v = values[static_cast<size_t>(t - 1)];
    s.set(t, std::isnan(v) ? 0.0 : v, !std::isnan(v));
  }
  return s;
}

// x(t) = a + b cos(2 pi t / period) + c sin(2 pi t / period), t = 1..n.
inline std::vector<double> Harmonic(int n, double a, double b, double c, double period) {
  std::vector<double> v(static_cast<size_t>(n));
  const double w = 2.0 * std::acos(-1.0) / period;
  for (int t = 1; t <= n; ++t) v[t - 1] = a + b * std::cos(w * t) + c * std::sin(w * t);
  return v;
}

// Settings of the covariance step: window length L, threshold t, method.
inline AnalysisSettings Settings(int L, int t = 0,
                                 CovarianceMethod method = CovarianceMethod::kSvd) {
  AnalysisSettings s;
  s.SetWindowLength(L);
  s.threshold = t;
  s.covarianceMethod = method;
  return s;
}

// One flag per eigentriple of L, the listed ones (1-based) set.
inline std::vector<unsigned char> Chosen(int L, std::initializer_list<int> chosen) {
  std::vector<unsigned char> flags(static_cast<size_t>(L), 0);
  for (int i : chosen) flags[static_cast<size_t>(i - 1)] = 1;
  return flags;
}

// The eigentriples 1..r of L.
inline std::vector<unsigned char> Leading(int L, int r) {
  std::vector<unsigned char> flags(static_cast<size_t>(L), 0);
  for (int i = 0; i < r; ++i) flags[static_cast<size_t>(i)] = 1;
  return flags;
}

}  // namespace vorel::test
