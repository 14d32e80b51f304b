#pragma once

#include <string>

#include "document/dialogs/Dialog.h"
#include "engine/AnalysisSettings.h"
#include "engine/MethodApplicability.h"

namespace vorel {

// "Reconstruction": "<<Principal components>>" or "<<Projection>>", with the
// applicability of the principal components shown and a refusal of a choice
// that cannot be applied (the analysis' rule, SsaPipeline::CheckCombination).
// "Method options" opens CDialogProjectionOptions, whose OK writes the
// priority of the missing-entries methods into the settings at once. The
// gap-filling methods ("Iterative", "State space", "Linear", "Combined") fill
// the series' gaps instead: the rule does not apply to them, and with one of them chosen
// "Method options" opens CDialogFillOptions (which likewise writes its
// options at once). The choices start from the settings.
class CDialogReconstruction : public Dialog {
 public:
  static constexpr int kIdPrincipalComponents = 1009;  // first button of the method group
  static constexpr int kIdProjection = 1010;
  static constexpr int kIdApplicability = 1082;
  static constexpr int kIdMethodOptions = 1084;
  // The gap-filling methods, radios 2 to 5 of the method group.
  static constexpr int kIdIterative = 1201;
  static constexpr int kIdStateSpace = 1202;
  static constexpr int kIdLinear = 1203;
  static constexpr int kIdCombined = 1204;

  CDialogReconstruction(UiHost& host, AnalysisSettings& settings);
  const char* className() const override { return "CDialogReconstruction"; }

  // 0 principal components, 1 projection, 2 iterative, 3 state space,
  // 4 linear, 5 combined (DialogChoices).
  int methodIndex = 0;
  SeriesApplicability applicability;
  int validChoice = 0;  // 0 CNV, 1 PI projector
  std::string applicabilityText = "Applicability of PC";
  // The accepted method, set by an accepted OK.
  ReconstructionMethod reconstructionMethod = ReconstructionMethod::kPrincipalComponents;

  void OnActivate(bool active) override;

 protected:
  void OnOK() override;
  void OnButton(int id) override;

 private:
  void OnMethodOptions();

  AnalysisSettings& settings_;
};

}  // namespace vorel
