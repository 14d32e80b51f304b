/*
 * Edits the Cadzow method's iteration count and window length, both seeded from the settings, and
 * records whether each iteration is compared with a reference series. The compare button runs the
 * comparison dialog and stores its outcome in the caller's flag and in the button's caption. OK
 * copies the checked values into the settings.
 */
#include "document/dialogs/CDialogCadzow.h"

#include "engine/AbstractException.h"
#include "engine/SsaPipeline.h"

namespace vorel {

CDialogCadzow::CDialogCadzow(UiHost& host, const SsaPipeline& analysis, AnalysisSettings& settings,
                             CDialogComparison::Context comparison, bool& compareDuringCadzow)
    : Dialog(host, "Cadzow method"),
      iterations(settings.cadzowIterations),
      windowLength(settings.cadzowWindowLength),
      analysis_(analysis),
      settings_(settings),
      comparison_(comparison),
      compareDuringCadzow_(compareDuringCadzow) {
  BindInteger(kIdIterations, iterations);
  BindInteger(kIdWindowLength, windowLength);
  BindStatic(kIdCompare, compareCaption);
}

void CDialogCadzow::OnButton(int id) {
  if (id == kIdCompare) OnCompareButton();
}

// Cancel in the comparison dialog also turns the comparison off, so the flag and the caption
// always follow the last run of that dialog.
void CDialogCadzow::OnCompareButton() {
  CDialogComparison comparison(host(), comparison_);
  if (host().RunModal(comparison) == DialogResult::Ok) {
    compareCaption = kCaptionCompareOnAfterRun;
    compareDuringCadzow_ = true;
  } else {
    compareCaption = kCaptionCompareOffAfterRun;
    compareDuringCadzow_ = false;
  }
  controls().SetText(kIdCompare, compareCaption);
}

void CDialogCadzow::OnOK() {
  if (!UpdateData(true)) return;
  try {
    analysis_.CheckCadzowWindowLength(windowLength);
    settings_.cadzowWindowLength = windowLength;
    SsaPipeline::CheckCadzowIterations(iterations);
    settings_.cadzowIterations = iterations;
  } catch (const AbstractException& e) {
    host().MessageBox(e.message());
    return;
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace vorel
