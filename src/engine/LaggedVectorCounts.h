#pragma once
// How many lagged vectors a window length and a threshold keep, from the gap
// pattern of a series alone: a prefix count of the missing values gives the
// missing count of each lagged vector in O(1), so a question costs O(K) and
// the series is read once. The covariance dialog asks it on every keystroke.

#include <vector>

#include "engine/MaskedSeries.h"

namespace vorel {

class LaggedVectorCounts {
 public:
  // Reads the flags of series once. O(N) time and memory.
  explicit LaggedVectorCounts(const MaskedSeries& series);

  // N, the length of the series.
  int length() const { return static_cast<int>(prefixMissing_.size()) - 1; }
  // Whether L is a window length the covariance step accepts: 2 <= L <= N - 1.
  bool validWindowLength(int L) const { return L >= 2 && L <= length() - 1; }
  // K = N - L + 1, the number of lagged vectors of window length L (0 when L
  // is not a valid window length).
  int lagCount(int L) const;
  // Missing components of lagged vector j (1-based, 1 <= j <= K). O(1).
  int missingIn(int L, int j) const { return prefixMissing_[j + L - 1] - prefixMissing_[j - 1]; }
  // The lagged vectors with at most t missing components, the ones the
  // threshold t keeps (0 for an invalid L or a t outside 0..L). O(K).
  int kept(int L, int t) const;
  // The smallest threshold t in 0..L that keeps at least minKept lagged
  // vectors (minKept is clamped to 1..K); -1 for an invalid L. O(K + L).
  int smallestThreshold(int L, int minKept) const;

 private:
  std::vector<int> prefixMissing_;  // [i]: missing values among the first i
};

}  // namespace vorel
