/*
 * Builds the forecast dialog from the settings, binds each field to its control, and keeps the
 * level and replicate edits read-only while the interval box is clear. On OK it validates a copy
 * of the settings with ForecastStep::CheckSettings and only then replaces the settings with it.
 * The level is held in percent here and as a fraction in the settings, so 95 entered becomes 0.95
 * stored. A refused check shows the exception's message and leaves both the dialog open and the
 * settings unchanged.
 */
#include "document/dialogs/CDialogForecast.h"

#include "document/dialogs/DialogChoices.h"
#include "engine/AbstractException.h"
#include "engine/ForecastStep.h"

namespace vorel {

CDialogForecast::CDialogForecast(UiHost& host, AnalysisSettings& settings)
    : Dialog(host, "Forecast"),
      steps(settings.forecastSteps),
      methodIndex(RadioIndexOf(settings.forecastMethod)),
      backward(settings.forecastBackward),
      interval(settings.forecastInterval),
      levelPercent(settings.forecastLevel * 100.0),
      replicates(settings.forecastReplicates),
      settings_(settings) {
  BindInteger(kIdSteps, steps);
  BindRadio(kIdRecurrent, methodIndex);
  BindCheck(kIdBackward, backward);
  BindCheck(kIdInterval, interval);
  BindReal(kIdLevel, levelPercent);
  BindInteger(kIdReplicates, replicates);
}

void CDialogForecast::OnActivate(bool active) {
  if (active && attached()) ShowReadOnlyEdits();
}

void CDialogForecast::OnButton(int id) {
  if (id == kIdInterval) ShowReadOnlyEdits();
}

void CDialogForecast::ShowReadOnlyEdits() {
  // State 1 is the ticked box; any other state makes the level and replicate edits read-only.
  const bool readOnly = controls().State(kIdInterval) != 1;
  controls().SetReadOnly(kIdLevel, readOnly);
  controls().SetReadOnly(kIdReplicates, readOnly);
}

void CDialogForecast::OnOK() {
  if (!UpdateData(true)) return;
  AnalysisSettings s = settings_;
  s.forecastSteps = steps;
  s.forecastMethod = ForecastMethodAt(methodIndex);
  s.forecastBackward = backward;
  s.forecastInterval = interval;
  // Without an interval its fields are not used: what they hold stays as it
  // was entered only when it is valid.
  s.forecastLevel = levelPercent / 100.0;
  s.forecastReplicates = replicates;
  try {
    ForecastStep::CheckSettings(s);
  } catch (const AbstractException& e) {
    host().MessageBox(e.message());
    return;
  }
  // With the interval off, the level and replicates are checked as if it were on; if that check
  // fails they are restored from the settings, so an invalid entry in a read-only field is dropped
  // rather than stored.
  if (!interval) {
    AnalysisSettings checked = s;
    checked.forecastInterval = true;
    try {
      ForecastStep::CheckSettings(checked);
    } catch (const AbstractException&) {
      s.forecastLevel = settings_.forecastLevel;
      s.forecastReplicates = settings_.forecastReplicates;
    }
  }
  settings_ = std::move(s);
  EndDialog(DialogResult::Ok);
}

}  // namespace vorel
