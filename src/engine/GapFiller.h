#pragma once
// The reconstruction by the methods that fill the gaps of a series (the
// iterative SSA fill and the structural model), and the fill of the residual
// that any method's reconstruction can take.

#include <string>
#include <vector>

#include "engine/AnalysisSettings.h"
#include "engine/EigenTypes.h"
#include "engine/MaskedSeries.h"
#include "engine/ProgressSink.h"

namespace vorel {

// How a reconstruction filled the gaps, beside the specified methods' result.
struct FillDetails {
  CentringMethod centring = CentringMethod::None;
  // The iterative fill: iterations over all stages, the largest change of a
  // filled value in the last one, and whether every stage settled.
  int iterations = 0;
  double lastChange = 0.0;
  bool converged = true;
  // The residual fill and the order of its AR model (0 unless kAr).
  ResidualFillMethod residual = ResidualFillMethod::None;
  int arOrder = 0;
  // What the residual fill added to the signal: length N, 0 at the present
  // points, the residual's fill at the gaps; empty when no residual fill ran
  // (none chosen, or a series without gaps).
  Vector residualFilled;
  // The state-space fill: its model ("level", "trend", with "+ seasonal P"),
  // period (0 without seasonal) and log-likelihood.
  std::string model;
  int period = 0;
  double logLikelihood = 0.0;
};

class GapFiller {
 public:
  struct Result {
    Vector reconstructed;  // the signal at the present points, the fill at the gaps
    FillDetails details;
  };
  // The fill of series by settings.reconstructionMethod (kIterative with the
  // window length, chosen eigentriples (1-based, increasing), tolerance,
  // maximum iterations and centring of settings; kStateSpace with its period;
  // kLinear), then the residual fill of settings; kCombined: the mean of the
  // iterative fill with the residual fill and the state-space fill. Costs
  // those of IterativeFill::Run and StructuralFit::FitAuto.
  static Result Fill(const MaskedSeries& series, const AnalysisSettings& settings,
                     const std::vector<int>& chosen, ProgressSink* progress = nullptr);
  // Adds the fill of the residual series - signal (present where series is)
  // to signal at the gaps of series; signal at the present points is kept.
  // The AR order bound grows with the present values: min(20, max(1, n / 10)).
  // O(N) (linear) or O(N p) (AR).
  static void AddResidualFill(const MaskedSeries& series, ResidualFillMethod method, Vector& signal,
                              FillDetails& details);
};

}  // namespace vorel
