/*
 * Builds the covariance source for a road and extracts eigentriples from it. Prepare turns a road
 * that cannot apply into the stored-matrix road and builds the matrix only for the roads that read
 * it. Compute then takes the full decomposition when all L eigentriples are asked of a stored
 * matrix. Otherwise it takes the leading k from the iterative solver over the matrix or over an
 * FFT product, then brings the results to the series' scale.
 */
#include "engine/RoadEigentriples.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/CovarianceBuilder.h"
#include "engine/EigenStep.h"
#include "engine/Exceptions.h"
#include "engine/LeadingEigenStep.h"
#include "engine/SvdCovarianceProduct.h"
#include "engine/ToeplitzCovarianceProduct.h"

namespace vorel {

RoadEigentriples::Source RoadEigentriples::Prepare(EigenRoad road, CovarianceMethod method,
                                                   HankelTrajectory trajectory,
                                                   HankelTrajectory kept) {
  Source s;
  s.method = method;
  s.road = road;
  // Both checks test the requested road, so at most one of them can fire.
  if (road == EigenRoad::kSvdProduct && !SvdCovarianceProduct::Applies(kept)) {
    s.road = EigenRoad::kStoredMatrix;
  }
  if (road == EigenRoad::kToeplitzProduct && method != CovarianceMethod::kToeplitz) {
    s.road = EigenRoad::kStoredMatrix;
  }
  if (s.road == EigenRoad::kFull || s.road == EigenRoad::kStoredMatrix) {
    const std::unique_ptr<CovarianceBuilder> builder = CovarianceBuilder::Create(method);
    // Held by shared_ptr, so copies of a Source share one L x L matrix instead of each building
    // its own.
    s.covariance = std::make_shared<const Matrix>(builder->Build(trajectory, kept));
  }
  s.trajectory = std::move(trajectory);
  s.kept = std::move(kept);
  return s;
}

int RoadEigentriples::ExpectedProducts(int L, int k) {
  // For L = 100 and k = 5, ncv = min(100, max(11, 25)) = 25, giving 100 products. For k = 50, ncv
  // = min(100, 101) = 100, giving 400.
  const int ncv = std::min(L, std::max(2 * k + 1, k + 20));
  return std::max(ncv * 4, 60);
}

RoadEigentriples::Eigentriples RoadEigentriples::Compute(const Source& source, int k,
                                                         ProgressSink* progress) {
  const int L = source.trajectory.rows();
  // Covariance eigenvalues scale as the square of the series' scale, hence twice the trajectory's
  // exponent.
  const int exponent = 2 * source.trajectory.scaleExponent();
  if (k < 1 || k > L) throw ExceptionEigenDecomposition();
  Eigentriples out;
  // k == L on a product road has no stored matrix, so it still goes to the iterative solver.
  if (k == L && source.covariance) {
    // Every eigentriple: the shares of the sum of the positive eigenvalues.
    EigenStep::Eigentriples e = EigenStep::Decompose(*source.covariance, exponent);
    out.eigenvalues = std::move(e.eigenvalues);
    out.shares = std::move(e.shares);
    out.eigenvectors = std::move(e.eigenvectors);
    return out;
  }
  LeadingEigenStep::Result r;
  if (source.covariance) {
    r = LeadingEigenStep::Compute(*source.covariance, k, LeadingEigenStep::Solver::kChoose,
                                  progress);
  } else if (source.road == EigenRoad::kToeplitzProduct) {
    r = LeadingEigenStep::Compute(ToeplitzCovarianceProduct(source.trajectory), k, progress);
  } else {
    r = LeadingEigenStep::Compute(SvdCovarianceProduct(source.kept), k, progress);
  }
  if (!r.values.allFinite() || !r.vectors.allFinite() || !std::isfinite(r.trace)) {
    throw ExceptionEigenDecomposition();
  }
  // As the full decomposition stores them: not above 0 as 0, at the series'
  // scale (beyond the largest double as infinity). The shares of the scaled
  // eigenvalues relative to the scaled trace.
  out.eigenvalues.Resize(k);
  out.shares.Resize(k);
  for (int i = 1; i <= k; ++i) {
    // A non-positive eigenvalue becomes 0 before both the scaling and the share.
    const double positive = r.values(i - 1) <= 0 ? 0.0 : r.values(i - 1);
    out.eigenvalues.value(i) = exponent == 0 ? positive : std::ldexp(positive, exponent);
    // The share uses the unscaled value and trace, so the scale cancels. For example, 2 of a trace
    // of 8 gives 25 percent.
    out.shares.value(i) = r.trace > 0 ? (1.0 / r.trace) * positive * 100.0 : 0.0;
  }
  // All flags clear: no eigentriple is selected yet.
  out.eigenvalues.SetAllValid(false);
  out.eigenvectors = MaskedMatrix(std::move(r.vectors));
  out.sharesOfTrace = true;
  return out;
}

}  // namespace vorel
