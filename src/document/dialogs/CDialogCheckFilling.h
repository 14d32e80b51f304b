#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/CheckFillingOptions.h"
#include "document/dialogs/Dialog.h"
#include "engine/AnalysisSettings.h"
#include "engine/FillChoice.h"

namespace vorel {

// "Check the filling": how much of the series to hide (percent of the present
// values), on how many seeds, over which grid of window lengths and numbers
// of leading eigentriples, and whether every kind of fill is compared (the
// automatic choice). The fields start from the options last entered; Ok
// checks them (a refused value keeps the dialog open and changes nothing),
// writes them back and leaves the request to run in `request`.
class CDialogCheckFilling : public Dialog {
 public:
  static constexpr int kIdPercent = 1180;
  static constexpr int kIdSeeds = 1181;
  static constexpr int kIdWindows = 1182;
  static constexpr int kIdRanks = 1183;
  static constexpr int kIdEveryKind = 1184;
  static constexpr int kIdWindowsHint = 1185;  // the static that says what empty means
  static constexpr int kIdRanksHint = 1186;

  // The most values one grid may hold.
  static constexpr int kMaxGridValues = 50;
  static constexpr int kMaxSeeds = 20;
  static constexpr double kMaxPercent = 50.0;

  static constexpr const char* kBadPercent =
      "The share hidden must be above 0 and at most 50 percent of the present values.";
  static constexpr const char* kBadSeeds = "The number of seeds must be from 1 to 20.";
  static constexpr const char* kBadGrid =
      "A grid is a list of whole numbers and ranges, such as \"24, 36, 48\" or \"1-10\", of at "
      "most 50 values.";

  // What the dialog knows of the analysis: N, the settings' window length and
  // their chosen eigentriples.
  struct Context {
    int seriesLength = 0;
    const AnalysisSettings& settings;
  };

  CDialogCheckFilling(UiHost& host, CheckFillingOptions& options, Context context);
  const char* className() const override { return "CDialogCheckFilling"; }

  double hiddenPercent;
  int seeds;
  std::string windows;
  std::string ranks;
  bool everyKind;
  std::string windowsHint;
  std::string ranksHint;

  // The request Ok built (empty before).
  std::optional<FillChoiceRequest> request;

  // The values of a grid: whole numbers and ranges a-b (a <= b) separated by
  // commas, semicolons or blanks, sorted, each once; nullopt for anything
  // else, a value below 1 or more than kMaxGridValues values. Empty text:
  // an empty list. O(length of the text + values).
  static std::optional<std::vector<int>> ParseGrid(const std::string& text);
  // The leading eigentriples chosen in settings, 1..r, as r; 0 when none is
  // chosen or the choice is not the leading ones.
  static int LeadingChoice(const AnalysisSettings& settings);

 protected:
  // In order: the share, the seeds, each grid's syntax, each window length
  // within 2..N - 1, each number of eigentriples below the smallest window.
  void OnOK() override;

 private:
  CheckFillingOptions& options_;
  int seriesLength_;
  const AnalysisSettings& settings_;
};

}  // namespace vorel
