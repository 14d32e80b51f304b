#include "document/dialogs/CDialogCovarianceMatrix.h"

#include <utility>

#include "document/UiHostProgress.h"
#include "document/dialogs/DialogChoices.h"
#include "engine/AbstractException.h"
#include "engine/SsaPipeline.h"

namespace vorel {

CDialogCovarianceMatrix::CDialogCovarianceMatrix(UiHost& host, SsaPipeline& analysis,
                                                 AnalysisSettings& settings)
    : Dialog(host, "Covariance matrix"),
      windowLength(settings.windowLength),
      methodIndex(RadioIndexOf(settings.covarianceMethod)),
      threshold(settings.threshold),
      analysis_(analysis),
      settings_(settings) {
  BindInteger(kIdWindowLength, windowLength);
  BindRadio(kIdSvd, methodIndex);
  BindInteger(kIdThreshold, threshold);
}

void CDialogCovarianceMatrix::OnOK() {
  // A field that does not parse has shown its message: the dialog stays open
  // with what was typed, and nothing is computed from values the user did not
  // enter.
  if (!UpdateData(true)) return;
  AnalysisSettings s = settings_;
  s.SetWindowLength(windowLength);
  s.threshold = threshold;
  s.covarianceMethod = CovarianceMethodAt(methodIndex);
  // The step checks everything before it computes and changes the analysis
  // only when it has gone through; a refusal keeps the dialog open.
  try {
    // The leading eigentriples of a long window report each product of the
    // iterative solver on the progress bar. The periods of the eigenvectors
    // come with the decomposition: the eigenvector page and the choice of
    // eigentriples name them.
    UiHostProgress progress(host());
    host().RunLongWork([&] {
      analysis_.Decompose(s, progress);
      analysis_.ComputePeriods();
    });
  } catch (const AbstractException& e) {
    host().MessageBox(e.message());
    return;
  }
  s.eigentriples.clear();  // a new decomposition starts with nothing chosen
  settings_ = std::move(s);
  EndDialog(DialogResult::Ok);
}

void CDialogCovarianceMatrix::OnButton(int id) {
  if (id == kIdAdditionalInfo) OnAdditionalInfo();
}

void CDialogCovarianceMatrix::OnAdditionalInfo() {
  if (!UpdateData(true)) return;
  try {
    host().RunLongWork([&] { analysis_.ComputeThresholdCurves(windowLength); });
  } catch (const AbstractException& e) {
    host().MessageBox(e.message());
    return;
  }
  additionalInfo = true;
  additionalInfoWindowLength = windowLength;
  // The window length stays and the Cadzow window length follows it; one that
  // no longer fits the series (an edit that shortened it could not set a new
  // one) gives way to the entered length.
  try {
    analysis_.CheckWindowLength(settings_.windowLength);
    settings_.SetWindowLength(settings_.windowLength);
  } catch (const AbstractException&) {
    settings_.SetWindowLength(windowLength);
  }
  EndDialog(DialogResult::Ok);
  host().RedrawAllViews();
}

}  // namespace vorel
