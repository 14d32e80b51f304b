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
// choices start from the settings.
class CDialogReconstruction : public Dialog {
 public:
  static constexpr int kIdPrincipalComponents = 1009;  // first button of the method group
  static constexpr int kIdProjection = 1010;
  static constexpr int kIdApplicability = 1082;
  static constexpr int kIdMethodOptions = 1084;

  CDialogReconstruction(UiHost& host, AnalysisSettings& settings);
  const char* className() const override { return "CDialogReconstruction"; }

  int methodIndex = 0;  // 0 principal components, 1 projection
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
