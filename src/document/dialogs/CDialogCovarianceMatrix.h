#pragma once

#include "document/dialogs/Dialog.h"
#include "engine/AnalysisSettings.h"
#include "engine/LaggedVectorCounts.h"

namespace vorel {

class SsaPipeline;

// "Covariance matrix": window length, covariance method and threshold. OK runs
// the covariance step of the analysis; "Additional information" computes the
// threshold curves for the entered window length. The fields start from the
// settings, which take the entered values when the step has gone through.
// Below the fields a line says, live as the user types, how many lagged
// vectors the typed window length and threshold keep; "Smallest that keeps
// vectors" fills in the smallest threshold that keeps at least half of them.
class CDialogCovarianceMatrix : public Dialog {
 public:
  static constexpr int kIdWindowLength = 1012;
  static constexpr int kIdSvd = 1008;  // first button of the method group
  static constexpr int kIdToeplitz = 1073;
  static constexpr int kIdThreshold = 1088;
  static constexpr int kIdAdditionalInfo = 1089;
  static constexpr int kIdKeptCount = 1090;          // static: the live count
  static constexpr int kIdSmallestThreshold = 1091;  // "Smallest that keeps vectors"

  CDialogCovarianceMatrix(UiHost& host, SsaPipeline& analysis, AnalysisSettings& settings);
  const char* className() const override { return "CDialogCovarianceMatrix"; }

  int windowLength = 0;
  int methodIndex = 0;  // 0 "<<SVD>>", 1 "<<Toeplitz>>"
  int threshold = 0;
  // Set when the dialog ended through "Additional information": the curves
  // are those of this window length.
  bool additionalInfo = false;
  int additionalInfoWindowLength = 0;

  // The live line for a typed window length and threshold (as typed, not yet
  // checked): "kept 1,812 of 2,300 lagged vectors", or what is wrong with
  // them. O(K).
  static std::string KeptLine(const LaggedVectorCounts& counts, const std::string& windowLength,
                              const std::string& threshold);
  // The threshold "Smallest that keeps vectors" proposes for window length L:
  // the smallest that keeps at least half of the K lagged vectors (-1 for an
  // invalid L). O(K + L).
  static int ProposedThreshold(const LaggedVectorCounts& counts, int L);

  void OnInitDialog() override;
  void OnEditChange(int id) override;

 protected:
  void OnOK() override;
  void OnButton(int id) override;

 private:
  void OnAdditionalInfo();
  void OnSmallestThreshold();
  void ShowKeptLine();

  SsaPipeline& analysis_;
  AnalysisSettings& settings_;
  LaggedVectorCounts counts_;
};

}  // namespace vorel
