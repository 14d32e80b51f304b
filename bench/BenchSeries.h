#pragma once
// Series for the benchmarks: a few harmonics with noise, 5% of the values
// missing in runs of 1 to 20, the same at every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "engine/SsaPipeline.h"

namespace vorel::bench {

inline MaskedSeries MakeGappySeries(int n, double missingShare = 0.05) {
  std::mt19937 rng(20261209u);
  std::normal_distribution<double> noise(0.0, 0.3);
  MaskedSeries s(n);
  for (int t = 1; t <= n; ++t) {
    s.value(t) = std::sin(2 * M_PI * t / 12.0) + 0.5 * std::cos(2 * M_PI * t / 37.0) +
                 0.001 * t + noise(rng);
  }
  const int target = static_cast<int>(missingShare * n);
  int missing = 0;
  std::uniform_int_distribution<int> start(1, n);
  std::uniform_int_distribution<int> runLength(1, 20);
  while (missing < target) {
    const int from = start(rng);
    const int to = std::min(n, from + runLength(rng) - 1);
    for (int t = from; t <= to && missing < target; ++t) {
      if (s.isValid(t)) {
        s.set(t, 0.0, false);
        ++missing;
      }
    }
  }
  return s;
}

inline int BenchWindowLength(int n) { return std::min(n / 10, 1000); }

// The settings of the benchmarks: the window length of n points, every
// lagged vector kept, the method, the first r eigentriples chosen.
inline AnalysisSettings BenchSettings(int n, CovarianceMethod method, int r = 3) {
  AnalysisSettings s;
  const int L = BenchWindowLength(n);
  s.SetWindowLength(L);
  s.threshold = L;
  s.covarianceMethod = method;
  s.ChooseEigentriples(1, r);
  return s;
}

// An analysis of n points taken up to the covariance step.
inline SsaPipeline PrepareDecomposition(int n, CovarianceMethod method) {
  SsaPipeline p(MakeGappySeries(n));
  p.Decompose(BenchSettings(n, method));
  return p;
}

// An analysis taken up to the choice of the first r eigentriples.
inline SsaPipeline PrepareAnalysis(int n, CovarianceMethod method, int r) {
  SsaPipeline p(MakeGappySeries(n));
  const AnalysisSettings s = BenchSettings(n, method, r);
  p.Decompose(s);
  p.SelectEigentriples(s.eigentriples);
  return p;
}

}  // namespace vorel::bench
