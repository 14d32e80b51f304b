#pragma once
// The leading eigenpairs of a symmetric L x L matrix without its full
// decomposition: the implicitly restarted Lanczos method (Spectra) over the
// stored matrix or over a product that never forms it. The cost follows the
// number of eigenpairs wanted, k, instead of L^3: a few products per
// eigenpair, each L^2 over the stored matrix (or O(N log N), O(L log L) over
// the structured products), plus O(L k^2) of orthogonalisation.

#include "engine/CovarianceProduct.h"
#include "engine/EigenTypes.h"
#include "engine/ProgressSink.h"

namespace vorel {

class LeadingEigenStep {
 public:
  struct Result {
    Vector values;           // the k largest eigenvalues, decreasing (negative ones as found)
    Matrix vectors;          // L x k, unit columns, oriented as EigenStep::Orient leaves them
    double trace = 0.0;      // the sum of all L eigenvalues
    bool iterative = false;  // false: the full decomposition gave them
    int products = 0;        // matrix-vector products the iterative solver took
  };

  // Which solver takes the stored matrix: the one IterativePays says, or one
  // of them whatever L and k (for measurements and tests).
  enum class Solver { kChoose, kIterative, kFull };

  // The k (1 <= k <= L) largest eigenvalues of a symmetric matrix with their
  // eigenvectors: by the iterative solver (for k < L) when IterativePays(L,
  // k), else by EigenStep::DecomposeDescending cut to k, which the iterative
  // solver also falls back to if it does not converge. Equal to the full decomposition's
  // first k up to the solvers' accuracy: eigenvalues within about 1e-12 of
  // the largest magnitude, eigenvectors up to the conditioning of their
  // eigenvalue gaps. Raises ExceptionEigenDecomposition when the matrix is
  // not finite or no solver succeeds.
  static Result Compute(const Matrix& symmetric, int k, Solver solver = Solver::kChoose,
                        ProgressSink* progress = nullptr);

  // The same over a product: always iterative for k < L (memory O(L k)
  // besides what the product holds); for k = L (or L < 3) the matrix is
  // formed column by column from L products and decomposed in full. Raises
  // ExceptionEigenDecomposition when the solver does not converge or a
  // result is not finite.
  static Result Compute(const CovarianceProduct& product, int k,
                        ProgressSink* progress = nullptr);
  // With a progress sink, the iterative solver reports one step() per product
  // and asks cancelled() before each, leaving by WorkCancelled.

  // True where the iterative solver over the stored matrix is measured to be
  // faster than the full decomposition for k eigenpairs of L.
  static bool IterativePays(int L, int k);
  // How many eigenpairs an analysis computes by default: all of them up to
  // L = kAllUpTo (the full decomposition takes well under a second there),
  // else the leading kDefaultCount, about six products of the matrix each (see
  // bench/LeadingEigenBench.cpp for the measurements behind both numbers).
  static constexpr int kAllUpTo = 1000;
  static constexpr int kDefaultCount = 50;
  static int DefaultCount(int L) { return L <= kAllUpTo ? L : kDefaultCount; }
};

}  // namespace vorel
