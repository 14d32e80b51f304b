#pragma once

#include "document/dialogs/Dialog.h"
#include "engine/AnalysisSettings.h"

namespace vorel {

// "Forecast": how many steps to continue the reconstruction, by which
// formula, whether before its start too, and whether with a prediction
// interval (its level in percent and the number of bootstrap series). The
// fields start from the settings; Ok checks them and writes them back, a
// refused value keeps the dialog open.
class CDialogForecast : public Dialog {
 public:
  static constexpr int kIdSteps = 1160;
  static constexpr int kIdRecurrent = 1161;  // first button of the method group
  static constexpr int kIdVector = 1162;
  static constexpr int kIdBackward = 1163;
  static constexpr int kIdInterval = 1164;
  static constexpr int kIdLevel = 1165;
  static constexpr int kIdReplicates = 1166;

  CDialogForecast(UiHost& host, AnalysisSettings& settings);
  const char* className() const override { return "CDialogForecast"; }

  int steps;
  int methodIndex;
  bool backward;
  bool interval;
  double levelPercent;
  int replicates;

  void OnActivate(bool active) override;

 protected:
  // The checks of the forecast step (ForecastStep::CheckSettings), in its
  // order; all passed, the values enter the settings.
  void OnOK() override;
  void OnButton(int id) override;

 private:
  // The level and B edits are read-only while the interval box is clear.
  void ShowReadOnlyEdits();

  AnalysisSettings& settings_;
};

}  // namespace vorel
