#pragma once

#include <string>

#include "document/dialogs/CDialogComparison.h"
#include "document/dialogs/Dialog.h"
#include "engine/AnalysisSettings.h"

namespace vorel {

class SsaPipeline;

// "Cadzow method": the number of iterations and their window length, and the
// button that switches the comparison during the iterations on and off. The
// fields start from the settings.
class CDialogCadzow : public Dialog {
 public:
  static constexpr int kIdIterations = 1039;
  static constexpr int kIdWindowLength = 1041;
  static constexpr int kIdCompare = 1081;

  static constexpr const char* kCaptionCompareOff =
      "Compare iterations with a given time series   OFF";
  static constexpr const char* kCaptionCompareOnAfterRun =
      "Compare iterations with a given time series  ON";
  static constexpr const char* kCaptionCompareOffAfterRun =
      "Compare iterations with a given time series  OFF";

  // compareDuringCadzow is set or cleared by the compare button.
  CDialogCadzow(UiHost& host, const SsaPipeline& analysis, AnalysisSettings& settings,
                CDialogComparison::Context comparison, bool& compareDuringCadzow);
  const char* className() const override { return "CDialogCadzow"; }

  int iterations = 10;
  int windowLength = 10;
  std::string compareCaption = kCaptionCompareOff;

  // The compare button: runs the comparison dialog; on OK the comparison is
  // taken after every iteration.
  void OnCompareButton();

 protected:
  // Checks the window length, then the iteration count, by the analysis' rules,
  // each value entering the settings once accepted; a refused value is
  // reported and the dialog stays open (a length accepted before stays set).
  void OnOK() override;
  void OnButton(int id) override;

 private:
  const SsaPipeline& analysis_;
  AnalysisSettings& settings_;
  CDialogComparison::Context comparison_;
  bool& compareDuringCadzow_;
};

}  // namespace vorel
