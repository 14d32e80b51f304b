#pragma once
// The fill chosen on the user's own data: a cross-validation table
// (FillCrossValidation) of the current fill over a grid, or of every
// candidate fill, and the row taken from it.

#include <optional>
#include <string>
#include <vector>

#include "engine/AnalysisSettings.h"
#include "engine/FillCrossValidation.h"
#include "engine/MaskedSeries.h"
#include "engine/ProgressSink.h"

namespace vorel {

// What is to be chosen. Nothing: the table of the settings' own fill over the
// grid of options (a check of the filling, its best row named but not
// applied).
struct FillChoiceRequest {
  // Every kind of fill: the iterative fill over a grid of windows and leading
  // eigentriples with each residual fill, its mean with the state-space fill
  // (the combined fill), the state-space fill and linear interpolation
  // (FillCrossValidation::Auto); FillChoice::ChooseKind takes one.
  bool method = false;
  // The window length (FillCrossValidation::WindowGrid when options give no
  // windows) and the number of leading eigentriples (1..kAutoRanks when
  // options give no ranks) of the settings' method.
  bool window = false;
  bool eigentriples = false;
  // With method: only the iterative fills with this residual fill (beside
  // the references).
  std::optional<ResidualFillMethod> residual;
  CrossValidationOptions options;

  bool AnyChoice() const { return method || window || eigentriples; }
};

struct FillChoiceResult {
  // The options as run (the grid filled in) and the table.
  CrossValidationOptions options;
  CrossValidationTable table;
  // The row chosen by the choice rule (FillChoice::Pick, or ChooseKind among
  // every kind) among the candidates (for a check, the rows of the settings'
  // method); -1 when none could be filled on every seed.
  int chosen = -1;
  // The best row of another kind of fill than the chosen one (another
  // method, or for a check any other row), -1 when none.
  int runnerUp = -1;
  // True when the request asked for a choice (it is then applied to settings).
  bool applied = false;
  // The settings with the chosen row applied (the settings as given when
  // nothing was chosen).
  AnalysisSettings settings;

  // "combined L=24 r=4 residual=ar: cross-validated RMSE 0.412, 12.5 % below
  // state-space (0.471)".
  std::string Summary() const;
};

class FillChoice {
 public:
  // The table of the request and the row chosen from it; with a choice
  // requested, ExceptionNoFillCrossValidated when no candidate could be
  // filled, and settings with the chosen window, leading eigentriples, method
  // and residual fill. ExceptionNoConvenientWindowLength for fewer than 3
  // present values. progress and cancel as FillCrossValidation. Costs the
  // cross-validation's fills (a few seconds at N = 3,000 for every kind).
  // trajectoryFill: the principal components' and the projection's fills
  // (FillCrossValidation::Run); SsaPipeline::CrossValidate gives it.
  static FillChoiceResult Run(const MaskedSeries& series, const AnalysisSettings& settings,
                              const FillChoiceRequest& request, ProgressSink* progress = nullptr,
                              const TrajectoryFill& trajectoryFill = {});

  // The choice rule over the rows marked eligible that were never refused:
  // the simplest row whose errors are not clearly above those of the row of
  // least mean RMSE, that is whose excess of squared error over it, summed
  // per hidden run, is at most one standard error above zero. From the
  // simplest: the combined fill (the mean of two fills of different kinds
  // errs less than either unless one is clearly better), the state-space
  // fill, the SSA fills by number of eigentriples (the AR residual fill
  // before none, then by window), linear interpolation. So a fill that wins
  // by the luck of one sample does not displace a steadier one. -1 when no
  // row qualifies. O(rows x runs).
  static int Pick(const CrossValidationTable& table, const std::vector<char>& eligible);

  // The choice among every kind of fill: the SSA fill picked by the rule
  // among the eligible iterative rows of the residual fill given, then by
  // the rule among that fill, its mean with the state-space fill and the
  // state-space fill: the combined fill unless one of its two parts is
  // clearly better. Linear interpolation stays the table's reference, taken
  // only when nothing else could be filled: on the few runs of a short
  // series it can look clearly better by chance, and then fills worse.
  // -1 when no row qualifies. O(rows x runs).
  static int ChooseKind(const CrossValidationTable& table, const std::vector<char>& eligible,
                        ResidualFillMethod residual);
};

}  // namespace vorel
