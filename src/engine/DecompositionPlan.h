#pragma once
// How the covariance step decomposes at a given size: how many leading
// eigentriples it computes, by which road, and the bytes that takes at its
// peak, so that an analysis that cannot fit is refused before anything of its
// size is allocated, with the largest window length that would fit.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/AnalysisSettings.h"

namespace vorel {

// The roads of the covariance step.
enum class EigenRoad {
  kFull,             // the stored L x L matrix, decomposed in full (every eigentriple)
  kStoredMatrix,     // the stored matrix, the leading k by the iterative solver
  kToeplitzProduct,  // "<<Toeplitz>>": no matrix, its product with a vector by FFT
  kSvdProduct,       // "<<SVD>>", every kept lagged vector complete: two Hankel products by FFT
};

class DecompositionPlan {
 public:
  // What the plan depends on besides N and L.
  struct Inputs {
    int computedSetting = AnalysisSettings::kComputedByDefault;  // AnalysisSettings::eigentriplesComputed
    CovarianceMethod method = CovarianceMethod::kSvd;
    // Every kept lagged vector complete (threshold 0, or a series without
    // gaps): the "<<SVD>>" product applies.
    bool keptComplete = true;
    // Bytes the reconstruction adds beyond the series' own vectors, per
    // window length (see ReconstructionBytes).
    ReconstructionMethod reconstruction = ReconstructionMethod::kPrincipalComponents;
    int chosen = 1;  // eigentriples chosen (r), for the reconstruction's buffers
  };

  DecompositionPlan(int N, int L, const Inputs& inputs);
  int computed() const { return k_; }
  EigenRoad road() const { return road_; }
  // The peak of the covariance step and of the reconstruction after it, with
  // the deviations of `iterations` Cadzow iterations.
  std::uint64_t bytes(int iterations = 0) const;

  // k: how many leading eigentriples an analysis at window length L computes
  // for an AnalysisSettings::eigentriplesComputed value (kComputedByDefault:
  // LeadingEigenStep::DefaultCount; kComputeAll: L; K > 0: min(K, L)).
  static int ComputedCount(int L, int setting);
  // The road for k of L eigentriples. The full decomposition when k = L; the
  // "<<Toeplitz>>" product otherwise; the "<<SVD>>" product when every kept
  // lagged vector is complete and L^2 > 40 N (below, one product of the
  // stored matrix is the cheaper, measured in bench/LeadingEigenBench.cpp);
  // otherwise the stored matrix with the iterative solver.
  static EigenRoad RoadFor(int N, int L, int k, CovarianceMethod method, bool keptComplete);
  // Bytes a point of the series costs over a whole analysis (the series, the
  // reconstruction, the per-column counts and copies some steps make).
  static constexpr double kBytesPerPoint = 64.0;

  // The largest window length 2..N-1 whose plan fits in `available` bytes, 0
  // when none does. O(log N) plans.
  static int LargestFittingWindow(int N, const Inputs& inputs, int iterations,
                                  std::uint64_t available);
  // When window length L does not fit with inputs but does with another
  // method or threshold, the words saying which ("with the <<Toeplitz>>
  // method", "with threshold 0", "with the <<Principal components>>
  // reconstruction", "with the leading eigentriples only");
  // nothing otherwise.
  static std::optional<std::string> AlternativeThatFits(int N, int L, const Inputs& inputs,
                                                        int iterations, std::uint64_t available);

 private:
  int N_;
  int L_;
  Inputs inputs_;
  int k_;
  EigenRoad road_;
};

}  // namespace vorel
