#pragma once

#include <string>

namespace vorel {

// What "Check the filling..." asks, as the user last entered it (kept in the
// settings file): the share of the present values hidden, in percent, the
// number of hidden samples (seeds), the grids of window lengths and of
// numbers of leading eigentriples as typed ("24, 36, 48", "1-10"; empty: the
// current window length, the current choice) and whether every kind of fill
// is compared (the automatic choice).
struct CheckFillingOptions {
  double hiddenPercent = 5.0;
  int seeds = 3;
  std::string windows;
  std::string ranks;
  bool everyKind = false;

  bool operator==(const CheckFillingOptions&) const = default;
};

}  // namespace vorel
