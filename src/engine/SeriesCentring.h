#pragma once

#include "engine/MaskedSeries.h"

namespace vorel {

// What is taken out of a series before it is analysed and put back after.
enum class CentringMethod {
  None,  // nothing: the offset is 0
  Mean,  // the mean of the present values
  Line   // the least-squares straight line through the present values over t
};

// The offset of one series: offset(t) = level + slope * (t - centre), fitted
// to the present values only (their flags decide, never their values). With
// no present value the offset is 0; with one, or with `Mean`, the slope is 0.
class SeriesCentring {
 public:
  // An offset of 0 everywhere.
  SeriesCentring() = default;
  // Fits the offset of `method` to the present values of series. O(N).
  SeriesCentring(const MaskedSeries& series, CentringMethod method);

  CentringMethod method() const { return method_; }
  // The mean of the present values (0 for `None` or when none is present).
  double level() const { return level_; }
  // The fitted slope per time step (0 unless `Line` with two present values).
  double slope() const { return slope_; }
  // The mean time index of the present values, where the line passes through level().
  double centre() const { return centre_; }
  // The offset at time index t (1-based; any t, also outside 1..N). O(1).
  double offset(int t) const { return level_ + slope_ * (static_cast<double>(t) - centre_); }

  // series(t) - offset(t) for every t, present or not; flags are copied. O(N).
  MaskedSeries Remove(const MaskedSeries& series) const;
  // series(t) + offset(t) for every t; flags are copied. O(N). Adding back
  // rounds: a caller that must keep present values to the bit copies them from
  // the source instead.
  MaskedSeries AddBack(const MaskedSeries& series) const;
  // The same on a plain vector (element i at time index i + 1). O(N).
  Vector AddBack(const Vector& values) const;

 private:
  CentringMethod method_ = CentringMethod::None;
  double level_ = 0.0;
  double slope_ = 0.0;
  double centre_ = 0.0;
};

}  // namespace vorel
