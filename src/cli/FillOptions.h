#pragma once
// The gap-filling options of vorel-batch: centring, residual fill, the
// iterative fill's stopping rule, the state-space period, the automatic
// choices and the cross-validation.

#include <optional>
#include <string>
#include <vector>

#include "engine/AnalysisSettings.h"

namespace vorel {

struct FillOptions {
  std::optional<CentringMethod> centring;
  std::optional<ResidualFillMethod> residual;
  std::optional<double> tolerance;
  std::optional<int> maxIterations;
  std::optional<int> period;
  // --method auto, --window auto, --eigentriples auto.
  bool methodAuto = false;
  bool windowAuto = false;
  bool eigentriplesAuto = false;
  // --cross-validate with its grid and seeds.
  bool crossValidate = false;
  std::vector<int> gridWindows;
  std::vector<int> gridEigentriples;
  int seeds = 3;
  // True when any of these options is given (the JSON then has the filled
  // series and the fill's details).
  bool any = false;
};

// The texts of the options as given (absent: not given).
struct FillOptionTexts {
  std::optional<std::string> centre, residual, tolerance, maxIterations, period, gridWindows,
      gridEigentriples, seeds;
  bool crossValidate = false;
};

}  // namespace vorel
