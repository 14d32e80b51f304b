#include "engine/ThresholdCurves.h"

#include <algorithm>
#include <vector>

namespace vorel {

ThresholdCurves ThresholdCurves::Of(const HankelTrajectory& trajectory) {
  const int L = trajectory.rows();
  const int K = trajectory.cols();
  ThresholdCurves out;
  out.columnsAfterDeletion.Resize(L + 1);
  out.distortedRatio.Resize(L + 1);
  // A column with m missing elements is kept from threshold m on; a row is
  // distorted from the least missing count of the columns where it is missing.
  std::vector<int> columnsKeptFrom(static_cast<size_t>(L) + 1, 0);
  std::vector<int> rowDistortedFrom(static_cast<size_t>(L), L + 1);
  for (int j = 1; j <= K; ++j) columnsKeptFrom[L - trajectory.validCount(j)] += 1;
  // Row i of column j is missing exactly when series element i + j - 1 is:
  // walk the missing elements rather than the L x K cells.
  const int N = trajectory.seriesLength();
  const FlagVector& f = trajectory.flags();
  for (int t = 1; t <= N; ++t) {
    if (f(t - 1) != 0) continue;
    for (int i = std::max(1, t - trajectory.fullCols() + 1); i <= std::min(L, t); ++i) {
      const int missing = L - trajectory.fullValidCount(t - i);
      rowDistortedFrom[i - 1] = std::min(rowDistortedFrom[i - 1], missing);
    }
  }
  std::vector<int> rowsDistortedFrom(static_cast<size_t>(L) + 2, 0);
  for (int from : rowDistortedFrom) rowsDistortedFrom[from] += 1;
  int kept = 0;
  int distorted = 0;
  for (int t = 0; t <= L; ++t) {
    kept += columnsKeptFrom[t];
    distorted += rowsDistortedFrom[t];
    out.columnsAfterDeletion.value(t + 1) = kept;
    const long long products = static_cast<long long>(distorted) * (2LL * L - distorted);
    out.distortedRatio.value(t + 1) = static_cast<double>(products) / (static_cast<double>(L) * L);
  }
  return out;
}

}  // namespace vorel
