/*
 * Writes and reads the FILL section of the settings file. FillSettingsSection turns the
 * reconstruction method and the fill options of an AnalysisSettings into one "Key: value" line
 * each, writing an unset optional method as "default". ReadFillSettings scans every line it is
 * given and changes a setting only when the line's key matches and its value is accepted, so lines
 * of other sections and bad values leave the settings as they were.
 */
#include "document/FillSettingsSection.h"

#include <cmath>
#include <cstdio>

#include "document/SettingsWords.h"
#include "document/dialogs/CDialogFillOptions.h"
#include "document/dialogs/DataExchange.h"

namespace vorel {
namespace {

// Writes an unset optional method as "default", the word ReadOptional turns back into an unset
// member.
template <class Method>
std::string OptionalName(const std::optional<Method>& method) {
  return method ? std::string(NameOf(*method)) : std::string("default");
}

// The method named, nothing set for "default"; false for another word.
template <class Method>
bool ReadOptional(const std::string& value, std::optional<Method>& member) {
  if (value == "default") {
    member.reset();
    return true;
  }
  // An unknown word leaves the member untouched; the callers below ignore the returned flag, so a
  // bad value keeps the old setting.
  if (const auto m = MethodOfName<Method>(value)) {
    member = *m;
    return true;
  }
  return false;
}

}  // namespace

std::string FillSettingsSection(const AnalysisSettings& s) {
  char tolerance[64];
  // Seventeen significant digits are enough to keep a double exact when the text is read back.
  std::snprintf(tolerance, sizeof tolerance, "%.17g", s.iterativeTolerance);
  std::string out = "FILL\n";
  out += "Rec_Method: " + std::string(NameOf(s.reconstructionMethod)) + "\n";
  out += "Fill_Centring: " + OptionalName(s.centring) + "\n";
  out += "Fill_Residual: " + OptionalName(s.residualFill) + "\n";
  out += std::string("Fill_Tolerance: ") + tolerance + "\n";
  out += "Fill_MaxIterations: " + std::to_string(s.iterativeMaxIterations) + "\n";
  out += "Fill_Period: " + CDialogFillOptions::PeriodText(s.stateSpacePeriod) + "\n";
  return out;
}

void ReadFillSettings(const std::vector<std::string>& lines, AnalysisSettings& s) {
  for (const std::string& line : lines) {
    // When a key occurs on several lines, each accepted value overwrites the last, so the last
    // valid one wins.
    const auto [key, value] = FirstTwoWords(line);
    if (key == "Rec_Method:") {
      if (const auto m = MethodOfName<ReconstructionMethod>(value)) s.reconstructionMethod = *m;
    } else if (key == "Fill_Centring:") {
      ReadOptional(value, s.centring);
    } else if (key == "Fill_Residual:") {
      ReadOptional(value, s.residualFill);
    } else if (key == "Fill_Tolerance:") {
      const auto v = ParseRealField(value);
      // Rejects NaN, infinities, zero and negative values: "0" or "-1e-6" keep the old tolerance.
      if (v && std::isfinite(*v) && *v > 0.0) s.iterativeTolerance = *v;
    } else if (key == "Fill_MaxIterations:") {
      const auto v = ParseIntegerField(value);
      // Zero or a negative count keeps the old maximum.
      if (v && *v >= 1) s.iterativeMaxIterations = *v;
    } else if (key == "Fill_Period:") {
      if (const auto v = CDialogFillOptions::PeriodOfText(value)) s.stateSpacePeriod = *v;
    }
  }
}

}  // namespace vorel
