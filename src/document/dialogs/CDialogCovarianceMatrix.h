#pragma once

#include "document/dialogs/Dialog.h"
#include "engine/AnalysisSettings.h"

namespace vorel {

class SsaPipeline;

// "Covariance matrix": window length, covariance method and threshold. OK runs
// the covariance step of the analysis; "Additional information" computes the
// threshold curves for the entered window length. The fields start from the
// settings, which take the entered values when the step has gone through.
class CDialogCovarianceMatrix : public Dialog {
 public:
  static constexpr int kIdWindowLength = 1012;
  static constexpr int kIdSvd = 1008;  // first button of the method group
  static constexpr int kIdToeplitz = 1073;
  static constexpr int kIdThreshold = 1088;
  static constexpr int kIdAdditionalInfo = 1089;

  CDialogCovarianceMatrix(UiHost& host, SsaPipeline& analysis, AnalysisSettings& settings);
  const char* className() const override { return "CDialogCovarianceMatrix"; }

  int windowLength = 0;
  int methodIndex = 0;  // 0 "<<SVD>>", 1 "<<Toeplitz>>"
  int threshold = 0;
  // Set when the dialog ended through "Additional information": the curves
  // are those of this window length.
  bool additionalInfo = false;
  int additionalInfoWindowLength = 0;

 protected:
  void OnOK() override;
  void OnButton(int id) override;

 private:
  void OnAdditionalInfo();

  SsaPipeline& analysis_;
  AnalysisSettings& settings_;
};

}  // namespace vorel
