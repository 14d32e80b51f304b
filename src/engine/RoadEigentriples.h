#pragma once
// The eigentriples of the covariance step on the road DecompositionPlan
// chose: the full decomposition of the stored matrix, or the leading k by the
// iterative solver over the stored matrix or over an FFT product that never
// forms it. What a road keeps (the stored matrix) lets more eigentriples be
// computed later without building it again.

#include <memory>

#include "engine/AnalysisSettings.h"
#include "engine/DecompositionPlan.h"
#include "engine/EigenTypes.h"
#include "engine/HankelTrajectory.h"
#include "engine/MaskedMatrix.h"
#include "engine/MaskedSeries.h"
#include "engine/ProgressSink.h"

namespace vorel {

class RoadEigentriples {
 public:
  // The covariance as a road reads it: the stored matrix (full and stored
  // roads), or the views the FFT products are made from.
  struct Source {
    EigenRoad road = EigenRoad::kFull;
    CovarianceMethod method = CovarianceMethod::kSvd;
    std::shared_ptr<const Matrix> covariance;  // absent on the product roads
    HankelTrajectory trajectory;
    HankelTrajectory kept;
  };
  // What the analysis keeps of k of L eigentriples.
  struct Eigentriples {
    // lambda(1..k) in decreasing order at the series' scale, those not above
    // 0 stored as 0; the flags (the choice) all clear.
    MaskedSeries eigenvalues;
    // Shares in percent: of the sum of the positive eigenvalues when all L are
    // computed (k = L), else of the trace (the sum of all L eigenvalues, equal
    // to that sum when the covariance is positive semi-definite).
    MaskedSeries shares;
    // L x k, column i the unit eigenvector of lambda(i).
    MaskedMatrix eigenvectors;
    bool sharesOfTrace = false;
  };

  // The source of a road: the stored covariance by the method's builder
  // (O(N L) and 8 L^2 bytes) on the full and stored roads, nothing but the
  // views on the product roads. A kSvdProduct road whose kept lagged vectors
  // are not all complete falls back to the stored matrix.
  static Source Prepare(EigenRoad road, CovarianceMethod method, HankelTrajectory trajectory,
                        HankelTrajectory kept);
  // The leading k (1 <= k <= L) eigentriples of the source; all L by the
  // full decomposition when k = L. ExceptionEigenDecomposition when a solver
  // fails or a result is not finite; WorkCancelled through progress (one step
  // a product). O(L^3) in full; about k products and O(L k^2) otherwise.
  static Eigentriples Compute(const Source& source, int k, ProgressSink* progress = nullptr);
  // An estimate of the products the iterative solver takes for k, for a
  // progress range.
  static int ExpectedProducts(int L, int k);
};

}  // namespace vorel
