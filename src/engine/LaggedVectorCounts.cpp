#include "engine/LaggedVectorCounts.h"

#include <algorithm>

namespace vorel {

LaggedVectorCounts::LaggedVectorCounts(const MaskedSeries& series)
    : prefixMissing_(static_cast<std::size_t>(series.length()) + 1, 0) {
  for (int t = 1; t <= series.length(); ++t) {
    prefixMissing_[t] = prefixMissing_[t - 1] + (series.isValid(t) ? 0 : 1);
  }
}

int LaggedVectorCounts::lagCount(int L) const {
  return validWindowLength(L) ? length() - L + 1 : 0;
}

int LaggedVectorCounts::kept(int L, int t) const {
  if (!validWindowLength(L) || t < 0 || t > L) return 0;
  const int K = lagCount(L);
  int count = 0;
  for (int j = 1; j <= K; ++j) count += missingIn(L, j) <= t ? 1 : 0;
  return count;
}

int LaggedVectorCounts::smallestThreshold(int L, int minKept) const {
  if (!validWindowLength(L)) return -1;
  const int K = lagCount(L);
  minKept = std::clamp(minKept, 1, K);
  // How many lagged vectors have each missing count 0..L; the running sum
  // reaches minKept at the threshold sought.
  std::vector<int> withCount(static_cast<std::size_t>(L) + 1, 0);
  for (int j = 1; j <= K; ++j) ++withCount[missingIn(L, j)];
  int sum = 0;
  for (int t = 0; t <= L; ++t) {
    sum += withCount[t];
    if (sum >= minKept) return t;
  }
  return L;  // not reached: every lagged vector has at most L missing components
}

}  // namespace vorel
