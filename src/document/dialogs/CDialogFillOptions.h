#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/dialogs/Dialog.h"
#include "engine/AnalysisSettings.h"

namespace vorel {

// "Fill method options": the options of the gap-filling methods (iterative,
// state space, linear): the centring and the residual fill, each with an
// entry for the method's own default (the setting left unset), the iterative
// fill's tolerance and maximum iterations, and the state-space fill's
// seasonal period ("found" from the periodogram, "none" or 0, or P >= 2). The
// choices start from the settings; an accepted OK writes them into the
// settings, a refused one (a tolerance not above 0, iterations below 1, a
// period of 1 or below 0) shows why and changes nothing.
class CDialogFillOptions : public Dialog {
 public:
  static constexpr int kIdCentring = 1301;       // drop-down list
  static constexpr int kIdResidual = 1302;       // drop-down list
  static constexpr int kIdTolerance = 1303;      // edit, real
  static constexpr int kIdMaxIterations = 1304;  // edit, integer
  static constexpr int kIdPeriod = 1305;         // edit, text
  static constexpr int kIdMethod = 1306;         // static: the method the options are for

  static constexpr const char* kMessageTolerance =
      "The tolerance must be a number above 0 (a fraction of the range of the series, e.g. "
      "1e-6).";
  static constexpr const char* kMessageIterations =
      "The maximum number of iterations must be at least 1.";
  static constexpr const char* kMessagePeriod =
      "The seasonal period must be found (from the periodogram), none (or 0), or a whole number "
      "of at least 2.";

  CDialogFillOptions(UiHost& host, AnalysisSettings& settings, ReconstructionMethod method);
  const char* className() const override { return "CDialogFillOptions"; }

  // The entries of the two drop-down lists, the first naming the default the
  // method takes ("Method's default (mean)").
  std::vector<std::string> CentringLines() const;
  std::vector<std::string> ResidualLines() const;
  // The period as its edit box shows it, and back (nothing for a text that is
  // no period: see kMessagePeriod).
  static std::string PeriodText(int period);
  static std::optional<int> PeriodOfText(const std::string& text);

  int centringIndex = 0;  // DialogChoices: 0 the method's default
  int residualIndex = 0;
  double tolerance = 1e-6;
  int maxIterations = 100;
  std::string period = "found";
  std::string methodText;

  void OnInitDialog() override;

 protected:
  void OnOK() override;

 private:
  AnalysisSettings& settings_;
  ReconstructionMethod method_;
};

}  // namespace vorel
