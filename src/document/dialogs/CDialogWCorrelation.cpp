/*
 * Edits how many leading eigentriples the w-correlation matrix takes. The starting value is the
 * stored count clamped to the window length, or the default count when the stored count is 0 or
 * below.
 */
#include "document/dialogs/CDialogWCorrelation.h"

#include <algorithm>

#include "engine/Exceptions.h"

namespace vorel {

CDialogWCorrelation::CDialogWCorrelation(UiHost& host, AnalysisSettings& settings, int windowLength,
                                         int defaultCount)
    : Dialog(host, "W-correlations"),
      count(settings.wcorrelationCount > 0 ? std::min(settings.wcorrelationCount, windowLength)
                                           : defaultCount),
      range("From 1 to " + std::to_string(windowLength) + " (the window length); " +
            std::to_string(defaultCount) + " by default."),
      settings_(settings),
      windowLength_(windowLength),
      defaultCount_(defaultCount) {
  BindInteger(kIdCount, count);
  BindStatic(kIdRange, range);
}

void CDialogWCorrelation::OnOK() {
  if (!UpdateData(true)) return;
  // The upper bound is the window length given at construction, so with L 50 the counts 1 to 50
  // are accepted.
  if (count < 1 || count > windowLength_) {
    host().MessageBox(ExceptionWCorrelationCount::kMessage);
    return;
  }
  // With a default of 10, entering 10 stores 0 and entering 12 stores 12.
  settings_.wcorrelationCount = count == defaultCount_ ? 0 : count;
  EndDialog(DialogResult::Ok);
}

}  // namespace vorel
