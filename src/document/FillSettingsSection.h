#pragma once
// The section "FILL" of the settings file: the reconstruction method and the
// options of the gap-filling methods.
//
//   FILL
//   Rec_Method: projection          pc | projection | iterative | state-space | linear
//   Fill_Centring: default          default | none | mean | line
//   Fill_Residual: default          default | none | linear | ar
//   Fill_Tolerance: 1e-06           above 0
//   Fill_MaxIterations: 100         1 and more
//   Fill_Period: found              found | none | 2 and more
//
// "default" leaves the option unset: the method's own default applies.

#include <string>
#include <vector>

#include "engine/AnalysisSettings.h"

namespace vorel {

// The section's lines, the name of the section first.
std::string FillSettingsSection(const AnalysisSettings& settings);
// Reads the section's keys from the lines of a settings file (their first two
// words count, wherever they stand); a key with a value it does not accept
// leaves its setting as it was. O(lines).
void ReadFillSettings(const std::vector<std::string>& lines, AnalysisSettings& settings);

}  // namespace vorel
