#pragma once
// The error of a fill on the user's own data: present values are hidden in
// runs like the series' own gaps, filled, and compared with what was hidden.
// Also the choice of the best fill among candidates by that error.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/AnalysisSettings.h"
#include "engine/MaskedSeries.h"
#include "engine/ProgressSink.h"

namespace vorel {

struct CrossValidationOptions {
  // The share of the present values hidden per seed.
  double fraction = 0.05;
  // How many hidden samples (seed, seed + 1, ...): the table gives the mean
  // and the spread over them.
  int seeds = 3;
  std::uint64_t seed = 1;
  // The window lengths and numbers of leading eigentriples of the grid;
  // empty: the settings' window length, and their choice as it is.
  std::vector<int> windows;
  std::vector<int> ranks;
};

// One fill of the table: an SSA fill (method, window, leading eigentriples,
// residual fill), or a reference ("linear", "state-space").
struct CrossValidationRow {
  ReconstructionMethod method = ReconstructionMethod::kIterative;
  int window = 0;  // 0 for the fills without a window
  int rank = 0;    // 0: the settings' choice, or no eigentriples
  ResidualFillMethod residual = ResidualFillMethod::None;
  // Mean and standard deviation over the seeds of the RMSE and of the mean
  // absolute error at the hidden points.
  double rmse = 0.0;
  double rmseSpread = 0.0;
  double mae = 0.0;
  double maeSpread = 0.0;
  // Seeds on which the fill was refused (its errors leave them out; a row
  // refused on every seed has no errors and is never the best).
  int refused = 0;
  // The sum of the squared errors of every hidden run, the runs of every
  // seed in turn (what the choice rule compares row against row); partial
  // when the row was refused on a seed.
  std::vector<double> runSquaredErrors;
  // "iterative L=24 r=4 residual=ar", "state-space", "linear".
  std::string Label() const;
};

struct CrossValidationTable {
  std::vector<CrossValidationRow> rows;
  // The present values hidden, per seed.
  std::vector<int> hidden;
  // The row of least mean RMSE among those never refused (-1 when none).
  int best = -1;
  // The rows of the references (-1 when absent).
  int linear = -1;
  int stateSpace = -1;
};

// The reconstruction (length N, every point) of a series with the settings'
// principal components or projection, which the analysis computes
// (SsaPipeline::CrossValidate gives it). Without it such fills are refused.
using TrajectoryFill = std::function<Vector(const MaskedSeries&, const AnalysisSettings&)>;

class FillCrossValidation {
 public:
  // Flags (1 = hide) of present values to hide: about fraction of them, in
  // runs whose lengths are drawn from the lengths of the series' own gaps
  // (1..6 for a series without gaps), each run with a present, unhidden
  // neighbour on either side; never a missing value. The same seed gives the
  // same sample. O(N + tries).
  static std::vector<unsigned char> HiddenSample(const MaskedSeries& series, double fraction,
                                                 std::uint64_t seed);
  // The table of the fill of settings (its method, centring, residual fill,
  // tolerance...) over the grid of options (windows x leading ranks; the
  // iterative fill takes every rank of a window in one growing run), beside
  // linear interpolation and the state-space fill. The iterative fills stop
  // at a change of 1e-4 of the range at the finest (the errors at the hidden
  // values do not move below it). progress: one step() per
  // fill of one hidden sample; cancelled() stops with WorkCancelled.
  static CrossValidationTable Run(const MaskedSeries& series, const AnalysisSettings& settings,
                                  const CrossValidationOptions& options,
                                  ProgressSink* progress = nullptr,
                                  const TrajectoryFill& trajectoryFill = {});
  // The table of every candidate of the automatic choice: the iterative fill
  // over windows (options', or WindowGrid) x leading ranks (options', or
  // 1..min(12, L - 1)) with the residual fill none and AR, the state-space
  // fill and linear interpolation. A few seconds at N = 3,000.
  static CrossValidationTable Auto(const MaskedSeries& series, const AnalysisSettings& settings,
                                   const CrossValidationOptions& options,
                                   ProgressSink* progress = nullptr,
                                   const TrajectoryFill& trajectoryFill = {});
  // The window lengths of the automatic choice: N/2, N/3, N/4 (each at most
  // 500) and 2P for a seasonal period P (SeasonalPeriod::Detect), those
  // within 2..N/2.
  static std::vector<int> WindowGrid(const MaskedSeries& series);
  // The row of least mean RMSE among the never-refused rows of one method
  // (-1 when none): what "--eigentriples auto" takes.
  static int BestOf(const CrossValidationTable& table, ReconstructionMethod method);
  // settings with the method, window, leading eigentriples and residual fill
  // of a row.
  static AnalysisSettings Apply(const CrossValidationRow& row, const AnalysisSettings& settings);
  static constexpr int kAutoRanks = 12;
};

}  // namespace vorel
