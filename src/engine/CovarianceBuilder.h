#pragma once

#include <memory>

#include "engine/AnalysisSettings.h"
#include "engine/EigenTypes.h"
#include "engine/HankelTrajectory.h"

namespace vorel {

// Fills the L x L lag-covariance matrix by one method. A builder holds no
// state: it reads the trajectory views it is given and returns the matrix.
class CovarianceBuilder {
 public:
  virtual ~CovarianceBuilder() = default;
  // The covariance of the series under `trajectory` (the full view, L = its
  // rows), taken over the lagged vectors of `kept` (the columns of the same
  // view that the threshold keeps).
  virtual Matrix Build(const HankelTrajectory& trajectory, const HankelTrajectory& kept) const = 0;
  virtual CovarianceMethod type() const = 0;
  // The builder of a method; ExceptionUnknownCovarianceMethod for a value
  // outside the enumeration.
  static std::unique_ptr<CovarianceBuilder> Create(CovarianceMethod method);
};

// Both builders work on the series as the trajectory view holds it, scaled by
// 2^-k (HankelTrajectory::scaleExponent): the matrix is that of the scaled
// series, 2^-2k times the covariance of the series.

// "<<SVD>>": the uncentred sum of products of the kept lagged vectors, each
// entry over the columns where both of its rows are present, scaled by K'/m when
// some were missing. Taken from the series along the diagonals: entry
// (i, i + d) sums x(t) x(t + d) over the kept columns. A run of at least L kept
// columns shares most of its terms among all entries of a lag: those sums are
// one product of the Hankel matrix over the series with the series, and each
// entry adds fewer than L terms of its own; shorter runs take running sums or
// direct sums. The present pairs are counted the same way. O(N L + L^2 R) for
// R runs of kept columns; the products and the lags are shared among the cores.
class SvdCovariance : public CovarianceBuilder {
 public:
  // The covariance over the kept lagged vectors alone.
  static Matrix Compute(const HankelTrajectory& kept);
  Matrix Build(const HankelTrajectory&, const HankelTrajectory& kept) const override {
    return Compute(kept);
  }
  CovarianceMethod type() const override { return CovarianceMethod::kSvd; }
};

// "<<Toeplitz>>": entry (i, i + k) is the mean of x(t) x(t + k) over the t where
// both are present (0 when no such pair exists). The terms t <= N - L belong to
// every lag and are summed for all lags in one Hankel product, on both cores;
// each lag adds fewer than L terms of its own. O(N L).
class ToeplitzCovariance : public CovarianceBuilder {
 public:
  // The series is read through the full trajectory view (scaled as it is);
  // the threshold does not enter.
  static Matrix Compute(const HankelTrajectory& trajectory);
  Matrix Build(const HankelTrajectory& trajectory, const HankelTrajectory&) const override {
    return Compute(trajectory);
  }
  CovarianceMethod type() const override { return CovarianceMethod::kToeplitz; }
};

}  // namespace vorel
