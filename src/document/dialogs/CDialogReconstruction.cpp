/*
 * Lets the user pick the reconstruction method, shows whether the PI projector applies to the
 * series, and opens the options dialog that matches the chosen method. The applicability record is
 * filled by the caller, and OnActivate turns its piProjector flag into the static text. OK rejects
 * a non-gap-filling method that SsaPipeline::CheckCombination refuses; otherwise it stores the
 * method in reconstructionMethod, while the settings here change only through the options dialogs.
 */
#include "document/dialogs/CDialogReconstruction.h"

#include "document/dialogs/CDialogFillOptions.h"
#include "document/dialogs/CDialogProjectionOptions.h"
#include "document/dialogs/DialogChoices.h"
#include "engine/AbstractException.h"
#include "engine/SsaPipeline.h"

namespace vorel {
namespace {

const char* YesNo(bool value) { return value ? "YES" : "NO"; }

}  // namespace

CDialogReconstruction::CDialogReconstruction(UiHost& host, AnalysisSettings& settings)
    : Dialog(host, "Reconstruction"),
      methodIndex(RadioIndexOf(settings.reconstructionMethod)),
      validChoice(ChoiceIndexOf(settings.validEntriesMethod)),
      settings_(settings) {
  BindRadio(kIdPrincipalComponents, methodIndex);
  BindStatic(kIdApplicability, applicabilityText);
}

void CDialogReconstruction::OnActivate(bool) {
  // Rebuilt on every activation so the text reflects applicability as it stands when the dialog is
  // shown.
  applicabilityText =
      std::string("Applicability:") + (applicability.piProjector ? " YES\n" : " NO\n");
  UpdateData(false);
}

void CDialogReconstruction::OnButton(int id) {
  if (id == kIdMethodOptions) OnMethodOptions();
}

void CDialogReconstruction::OnMethodOptions() {
  // Reads the radios first so the options opened match the method selected now, not the one at
  // opening.
  UpdateData(true);
  const ReconstructionMethod chosen = ReconstructionMethodAt(methodIndex);
  // A negative index, with no radio chosen, falls through to the projection options.
  if (methodIndex >= 0 && FillsGaps(chosen)) {
    CDialogFillOptions options(host(), settings_, chosen);
    host().RunModal(options);
    return;
  }
  CDialogProjectionOptions options(host());
  options.validChoice = validChoice;
  options.priority = CodesOf(settings_.missingEntriesPriority);
  const SeriesApplicability& s = applicability;
  options.cnvBothSides = YesNo(s.cnvBothSides);
  options.cnvLeft = YesNo(s.cnvLeft);
  options.cnvRight = YesNo(s.cnvRight);
  options.piProjector = YesNo(s.piProjector);
  options.simultaneous = YesNo(s.simultaneous);
  options.sequentialLeft = YesNo(s.sequentialLeft);
  options.sequentialRight = YesNo(s.sequentialRight);
  options.sequentialBothSides = YesNo(s.sequentialBothSides);
  options.validEntriesCovered = YesNo(s.validEntriesCovered);
  options.missingEntriesCovered = YesNo(s.missingEntriesCovered);
  if (host().RunModal(options) == DialogResult::Ok) {
    // Codes that do not form a priority leave the settings' priority as it was, while the
    // valid-entries choice is still taken.
    if (const auto priority = PriorityOfCodes(options.priority)) {
      settings_.missingEntriesPriority = *priority;
    }
    validChoice = options.validChoice;
    // Accepting the projection options selects the projection radio (index 1), whichever method
    // was chosen before.
    methodIndex = 1;
    UpdateData(false);
  }
}

void CDialogReconstruction::OnOK() {
  UpdateData(true);
  const ReconstructionMethod method = ReconstructionMethodAt(methodIndex);
  try {
    // Gap-filling methods skip the check; for the others a refused combination throws and keeps
    // the dialog open.
    if (!FillsGaps(method)) SsaPipeline::CheckCombination(applicability, method);
  } catch (const AbstractException& e) {
    host().MessageBox(e.message());
    return;
  }
  reconstructionMethod = method;
  EndDialog(DialogResult::Ok);
}

}  // namespace vorel
