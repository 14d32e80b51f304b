#pragma once

#include <string>

#include "document/dialogs/Dialog.h"
#include "engine/AnalysisSettings.h"

namespace vorel {

// "W-correlations": how many leading eigentriples the w-correlation matrix
// takes, 1..L. The field starts from the settings' count (the default count
// when they have none); Ok checks it and writes it back, a count equal to the
// default as 0, so that it follows the next decompositions.
class CDialogWCorrelation : public Dialog {
 public:
  static constexpr int kIdCount = 1170;
  static constexpr int kIdRange = 1171;  // the static that names the range

  // windowLength: L of the decomposition; defaultCount: the count taken for 0.
  CDialogWCorrelation(UiHost& host, AnalysisSettings& settings, int windowLength, int defaultCount);
  const char* className() const override { return "CDialogWCorrelation"; }

  int count;
  std::string range;

 protected:
  // ExceptionWCorrelationCount's message for a count outside 1..L.
  void OnOK() override;

 private:
  AnalysisSettings& settings_;
  int windowLength_;
  int defaultCount_;
};

}  // namespace vorel
