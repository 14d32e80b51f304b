#pragma once
// Iterative gap filling by SSA: the gaps of a series are filled, the series is
// decomposed as if complete, rebuilt from the chosen eigentriples, and the
// gaps are replaced by the rebuilt values, until the filled values settle.

#include <functional>
#include <vector>

#include "engine/EigenTypes.h"
#include "engine/MaskedSeries.h"
#include "engine/ProgressSink.h"
#include "engine/SeriesCentring.h"

namespace vorel {

struct IterativeFillOptions {
  // What is taken out before the analysis and put back after.
  CentringMethod centring = CentringMethod::Mean;
  // The iterations stop when the largest change of a filled value is below
  // tolerance times the range of the present values.
  double tolerance = 1e-6;
  // The most iterations at each number of eigentriples.
  int maxIterations = 100;
  // With the leading r eigentriples chosen, iterate first with the leading
  // one, then two, ... up to r, each from where the previous stopped (a
  // choice that is not the leading r is iterated with as it is).
  bool grow = true;
  // Within each stage, Anderson acceleration of the iteration on the filled
  // values with a memory of accelerationMemory past steps (safeguarded: it
  // falls back to the plain step whenever an accelerated one does worse).
  // The stopping rule is the same either way; off, every step is the plain one.
  bool accelerate = true;
  int accelerationMemory = 5;
  // The leading eigenvectors of each iteration after the first are updated
  // from the last ones until their residuals are below eigenResidual times
  // the largest eigenvalue. A fill that stops at a coarse tolerance needs no
  // more than a coarse eigenbasis (the cross-validation's fills take 1e-7).
  double eigenResidual = 1e-10;
};

struct IterativeFillResult {
  // The series with its gaps filled; present values copied to the bit.
  Vector filled;
  // The reconstruction at every point (the centring added back); equal to
  // filled at the gaps.
  Vector signal;
  // Iterations (reconstructions of the completed series) over all stages,
  // and the largest change of a filled value in the last one (0 for a series
  // without gaps).
  int iterations = 0;
  double lastChange = 0.0;
  // False when a stage ended at maxIterations with the change above the
  // tolerance.
  bool converged = true;
  // The offset that was removed and put back.
  SeriesCentring centring;
};

class IterativeFill {
 public:
  // Called after the stage of each number of leading eigentriples r (grow
  // schedule), or once after the fixed choice, with that stage's result.
  using StageObserver = std::function<void(int r, const IterativeFillResult& stage)>;

  // Fills series (N values, at least 3 present) at window length L (2 <= L
  // <= N - 1) with the eigentriples of the 1-based increasing indices chosen
  // (each within 1..L). One iteration costs O(N log N + L^2) for the
  // covariance, the leading eigenpairs (Lanczos, O(L^2) a product) and
  // O(N r log L) for the reconstruction, and O(G m^2) for the acceleration
  // over the G gaps with memory m. progress: one step() per iteration;
  // cancelled() is asked before each (WorkCancelled).
  static IterativeFillResult Run(const MaskedSeries& series, int L, const std::vector<int>& chosen,
                                 const IterativeFillOptions& options,
                                 ProgressSink* progress = nullptr,
                                 const StageObserver& observer = {});

  // X X^T of the L x K trajectory of a complete series z (K = N - L + 1): the
  // first row by one FFT correlation, each next one from the previous by
  // adding one product and removing one. O(N log N + L^2).
  static Matrix LagCovariance(const Vector& z, int L);
  // The diagonal averaging of U U^T X for the trajectory X of the complete
  // series z: a length-N series. O(N r log L) (or O(N L r) dense for small L).
  static Vector DiagonalAverage(const Vector& z, const Matrix& U);
};

}  // namespace vorel
