/*
 * A dialog that edits the gap-filling options in the analysis settings: centring, residual fill,
 * the iterative tolerance and iteration limit, and the state-space period. The fields start from
 * the settings. The combo lines are filled when the dialog opens, each list headed by the default
 * for the given method. OK checks every field and writes all of them into the settings only when
 * every check passes.
 */
#include "document/dialogs/CDialogFillOptions.h"

#include <cctype>
#include <cmath>

#include "document/dialogs/DataExchange.h"
#include "document/dialogs/DialogChoices.h"

namespace vorel {
namespace {

// Any value not named here reads "none".
const char* CentringCaption(CentringMethod m) {
  switch (m) {
    case CentringMethod::Mean:
      return "mean";
    case CentringMethod::Line:
      return "straight line";
    default:
      return "none";
  }
}

const char* ResidualCaption(ResidualFillMethod m) {
  switch (m) {
    case ResidualFillMethod::Linear:
      return "linear";
    case ResidualFillMethod::Ar:
      return "AR model";
    default:
      return "none";
  }
}

// Strips blanks at both ends, for example "  12 " gives "12"; an all-blank text gives "".
std::string Trimmed(const std::string& text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

}  // namespace

CDialogFillOptions::CDialogFillOptions(UiHost& host, AnalysisSettings& settings,
                                       ReconstructionMethod method)
    : Dialog(host, "Fill method options"),
      centringIndex(ChoiceIndexOf(settings.centring)),
      residualIndex(ChoiceIndexOf(settings.residualFill)),
      tolerance(settings.iterativeTolerance),
      maxIterations(settings.iterativeMaxIterations),
      period(PeriodText(settings.stateSpacePeriod)),
      methodText(std::string("Options of the gap-filling methods (chosen: ") +
                 ReconstructionCaption(method) + ")"),
      settings_(settings),
      method_(method) {
  BindStatic(kIdMethod, methodText);
  BindComboIndex(kIdCentring, centringIndex);
  BindComboIndex(kIdResidual, residualIndex);
  BindReal(kIdTolerance, tolerance);
  BindInteger(kIdMaxIterations, maxIterations);
  BindText(kIdPeriod, period);
}

std::vector<std::string> CDialogFillOptions::CentringLines() const {
  // The default comes from settings that differ from the defaults only in the method, so the first
  // line names what that method uses by itself. The other lines follow the order of MethodCodes.
  AnalysisSettings defaults;
  defaults.reconstructionMethod = method_;
  std::vector<std::string> lines{std::string("Method's default (") +
                                 CentringCaption(EffectiveCentring(defaults)) + ")"};
  for (const auto& row : MethodCodes<CentringMethod>())
    lines.emplace_back(CentringCaption(row.method));
  return lines;
}

std::vector<std::string> CDialogFillOptions::ResidualLines() const {
  AnalysisSettings defaults;
  defaults.reconstructionMethod = method_;
  std::vector<std::string> lines{std::string("Method's default (") +
                                 ResidualCaption(EffectiveResidualFill(defaults)) + ")"};
  for (const auto& row : MethodCodes<ResidualFillMethod>()) {
    lines.emplace_back(ResidualCaption(row.method));
  }
  return lines;
}

std::string CDialogFillOptions::PeriodText(int p) {
  // For example, 0 gives "found", -3 gives "none" and 12 gives "12"; PeriodOfText reads each of
  // these back.
  if (p == 0) return "found";
  return p < 0 ? std::string("none") : std::to_string(p);
}

std::optional<int> CDialogFillOptions::PeriodOfText(const std::string& text) {
  const std::string t = Trimmed(text);
  std::string lower;
  for (char c : t) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // As vorel-batch's --period and Python's period: 0 is none.
  if (lower == "found") return 0;
  if (lower == "none") return -1;
  const std::optional<int> p = ParseIntegerField(t);
  // Negative numbers and 1 are refused, for example "1" gives nothing, while "0" becomes -1 and "
  // 12 " becomes 12.
  if (!p || *p < 0 || *p == 1) return std::nullopt;
  return *p == 0 ? -1 : *p;
}

void CDialogFillOptions::OnInitDialog() {
  // The lines go in before the base initialisation, so the combo boxes have lines when their bound
  // indices are shown.
  controls().SetLines(kIdCentring, CentringLines());
  controls().SetLines(kIdResidual, ResidualLines());
  Dialog::OnInitDialog();
}

void CDialogFillOptions::OnOK() {
  if (!UpdateData(true)) return;
  // This rejects NaN, infinities, zero and negative tolerances. Each check shows its own message,
  // keeps the dialog open and leaves the settings as they were.
  if (!std::isfinite(tolerance) || tolerance <= 0.0) {
    host().MessageBox(kMessageTolerance);
    return;
  }
  if (maxIterations < 1) {
    host().MessageBox(kMessageIterations);
    return;
  }
  const std::optional<int> p = PeriodOfText(period);
  if (!p) {
    host().MessageBox(kMessagePeriod);
    return;
  }
  // The settings change only here, after every check, so a refused field never leaves them half
  // written.
  settings_.centring = CentringAt(centringIndex);
  settings_.residualFill = ResidualFillAt(residualIndex);
  settings_.iterativeTolerance = tolerance;
  settings_.iterativeMaxIterations = maxIterations;
  settings_.stateSpacePeriod = *p;
  EndDialog(DialogResult::Ok);
}

}  // namespace vorel
