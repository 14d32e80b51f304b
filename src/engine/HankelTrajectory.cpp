/*
 * Builds the trajectory view from a masked series. The constructor scans the present values once
 * for their largest magnitude and the missing count. It then either keeps a zero-filled copy
 * scaled by a power of two, or reads the shared series in place, and it records the present count
 * of each full column when there are gaps. Keep shares that same data and only lists the full
 * columns that pass a threshold, and FindRuns groups those into runs of consecutive columns.
 */
#include "engine/HankelTrajectory.h"

#include <algorithm>
#include <cmath>

namespace vorel {

HankelTrajectory::HankelTrajectory(const MaskedSeries& series, int L)
    : HankelTrajectory(std::make_shared<const MaskedSeries>(series), L) {}

HankelTrajectory::HankelTrajectory(std::shared_ptr<const MaskedSeries> series, int L) : L_(L) {
  const MaskedSeries& s = *series;
  const int N = s.length();
  const int K = N - L + 1;
  auto data = std::make_shared<Data>();
  data->length = N;
  const FlagVector& flags = s.flags();
  const Vector& values = s.values();
  double largest = 0.0;
  bool zeroWhereMissing = true;
  int missing = 0;
  for (Eigen::Index t = 0; t < N; ++t) {
    if (flags(t) != 0) {
      largest = std::max(largest, std::abs(values(t)));
    } else {
      ++missing;
      zeroWhereMissing = zeroWhereMissing && values(t) == 0.0;
    }
  }
  data->scaleExponent = ScaleExponentFor(largest);
  data->complete = missing == 0;
  // A copy is needed when scaling or when a missing slot holds a nonzero value, because the
  // accessors must show missing elements as 0.
  if (data->scaleExponent != 0 || !zeroWhereMissing) {
    data->ownsValues = true;
    data->x = (flags.array() != 0).select(values, 0.0);
    if (data->scaleExponent != 0) {
      for (Eigen::Index t = 0; t < data->x.size(); ++t) {
        // Scaling by a power of two is exact: a largest magnitude of 2^300 gives k = 301, and that
        // value becomes 0.5.
        data->x(t) = std::ldexp(data->x(t), -data->scaleExponent);
      }
    }
  }
  if (!data->complete) {
    data->counts.assign(static_cast<size_t>(std::max(K, 0)), 0);
    // Present elements of each window of L, sliding by one.
    int present = 0;
    // Sliding count, for example L = 3 and flags 1 0 1 1: at t = 2, counts[0] = 2; at t = 3, 1 is
    // added and flags(0) is removed, so counts[1] = 2.
    for (int t = 0; t < N; ++t) {
      present += flags(t) != 0;
      if (t >= L) present -= flags(t - L) != 0;
      if (t >= L - 1) data->counts[static_cast<size_t>(t - L + 1)] = present;
    }
  }
  data->source = std::move(series);
  data_ = std::move(data);
  FindRuns();
}

int HankelTrajectory::ScaleExponentFor(double largestMagnitude) {
  constexpr int kSafe = 250;
  // Zero, NaN or infinite magnitudes leave the series unscaled.
  if (!(largestMagnitude > 0) || !std::isfinite(largestMagnitude)) return 0;
  const int e = std::ilogb(largestMagnitude);
  if (e >= -kSafe && e < kSafe) return 0;
  return e + 1;  // the largest magnitude becomes 0.5..1
}

MaskedSeries HankelTrajectory::Column(int j) const {
  MaskedSeries out(L_);
  const Eigen::Index start = FullColumn0(j);
  out.values() = x().segment(start, L_);
  out.flags() = flags().segment(start, L_);
  return out;
}

bool HankelTrajectory::AllValid() const {
  if (data_->complete) return true;
  for (int j = 1; j <= cols(); ++j) {
    if (validCount(j) != L_) return false;
  }
  return true;
}

HankelTrajectory HankelTrajectory::Keep(int minValid) const {
  HankelTrajectory out;
  out.L_ = L_;
  out.data_ = data_;
  const int n = cols();
  int kept = 0;
  for (int j = 1; j <= n; ++j) kept += validCount(j) >= minValid;
  // Dropping no column keeps the all-columns form, so columns_ stays empty.
  out.allColumns_ = allColumns_ && kept == n;
  if (!out.allColumns_) {
    out.columns_.reserve(static_cast<size_t>(kept));
    for (int j = 1; j <= n; ++j) {
      if (validCount(j) >= minValid) out.columns_.push_back(FullColumn0(j));
    }
  }
  out.FindRuns();
  return out;
}

void HankelTrajectory::FindRuns() {
  runs_.clear();
  if (allColumns_) {
    if (fullCols() > 0) runs_.push_back({0, fullCols() - 1});
    return;
  }
  for (int c : columns_) {
    // columns_ is increasing, so 2, 3, 5 become the runs {2,3} and {5,5}.
    if (!runs_.empty() && runs_.back().last + 1 == c) {
      runs_.back().last = c;
    } else {
      runs_.push_back({c, c});
    }
  }
}

bool HankelTrajectory::operator==(const HankelTrajectory& other) const {
  // x() hides whether a view owns a copy, so an in-place view and a copying view can compare
  // equal.
  return L_ == other.L_ && runs_ == other.runs_ && x().size() == other.x().size() &&
         x() == other.x() && flags() == other.flags();
}

}  // namespace vorel
