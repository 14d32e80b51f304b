#pragma once
// The trajectory matrix of a series, never stored: element (i, j) is series
// element i + j - 1, so a view of the series and its flags with the present
// count of each lagged vector (column) and the list of the columns kept by the
// threshold is all an analysis needs. O(N) memory for any window length.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/EigenTypes.h"
#include "engine/MaskedSeries.h"

namespace vorel {

// A run of consecutive columns of the full trajectory, 0-based and inclusive.
struct ColumnRun {
  int first = 0;
  int last = 0;
  int size() const { return last - first + 1; }
  bool operator==(const ColumnRun&) const = default;
};

// The view holds the series scaled by 2^-k, k = scaleExponent(): a series whose
// largest magnitude lies outside 2^-250..2^250 is brought to magnitudes below
// 1, so that the sums of squares of the covariance neither underflow nor
// overflow; the analysis scales its results back. Scaling by a power of two is
// exact, and an ordinary series has k = 0.
class HankelTrajectory {
 public:
  HankelTrajectory() = default;
  // The L x K view of series, K = N - L + 1, every column kept. O(N) for the
  // copy of the series it keeps.
  HankelTrajectory(const MaskedSeries& series, int L);
  // The same over a shared series, which the view keeps alive and reads in
  // place when its missing elements hold 0 and it needs no scaling: then the
  // view adds nothing per point but, for a series with gaps, the present
  // count of each column. Otherwise it keeps a copy as above.
  HankelTrajectory(std::shared_ptr<const MaskedSeries> series, int L);

  // Rows L and the number of kept columns; 1-based accessors over the kept
  // columns, as for a stored matrix with missing elements 0.
  int rows() const { return L_; }
  int cols() const {
    return allColumns_ ? fullCols() : static_cast<int>(columns_.size());
  }
  double value(int i, int j) const { return x()[Index(i, j)]; }
  bool isValid(int i, int j) const { return flags()[Index(i, j)] != 0; }
  int validCount(int j) const { return fullValidCount(FullColumn0(j)); }
  // The column of the full trajectory that kept column j is (1-based).
  int fullColumn(int j) const { return FullColumn0(j) + 1; }
  // Kept column j as a series of length L, with its flags.
  MaskedSeries Column(int j) const;
  // True when no kept column has a missing element.
  bool AllValid() const;

  // The same view keeping only the columns with at least minValid present
  // elements (all of them for minValid <= 0). O(K).
  HankelTrajectory Keep(int minValid) const;
  // The kept columns as runs of consecutive full columns, in order.
  const std::vector<ColumnRun>& runs() const { return runs_; }

  // k: value(i, j) and x() are the series elements times 2^-k.
  int scaleExponent() const { return data_->scaleExponent; }
  // The power-of-two exponent k for a series with this largest magnitude.
  static int ScaleExponentFor(double largestMagnitude);

  // The series under the view (0-based, missing elements 0, scaled), its
  // flags, and the present counts of all K full columns.
  int seriesLength() const { return data_->length; }
  int fullCols() const { return L_ > 0 ? std::max(data_->length - L_ + 1, 0) : 0; }
  const Vector& x() const { return data_->ownsValues ? data_->x : data_->source->values(); }
  const FlagVector& flags() const { return data_->source->flags(); }
  int fullValidCount(int j0) const {
    return data_->complete ? L_ : data_->counts[static_cast<size_t>(j0)];
  }
  // True when the series has no missing element (every column complete).
  bool seriesComplete() const { return data_->complete; }

  bool operator==(const HankelTrajectory& other) const;

 private:
  struct Data {
    std::shared_ptr<const MaskedSeries> source = std::make_shared<const MaskedSeries>();
    int length = 0;
    bool ownsValues = false;  // x holds the zero-filled, scaled copy
    Vector x;
    bool complete = true;     // no missing element: counts is empty
    std::vector<int> counts;  // present elements of each full column
    int scaleExponent = 0;
  };
  int FullColumn0(int j) const {
    return allColumns_ ? j - 1 : columns_[static_cast<size_t>(j) - 1];
  }
  Eigen::Index Index(int i, int j) const {
    return static_cast<Eigen::Index>(FullColumn0(j)) + i - 1;
  }
  void FindRuns();

  int L_ = 0;
  std::shared_ptr<const Data> data_ = std::make_shared<const Data>();
  bool allColumns_ = true;    // every full column kept: columns_ stays empty
  std::vector<int> columns_;  // 0-based full columns, increasing, when not all are kept
  std::vector<ColumnRun> runs_;
};

}  // namespace vorel
