// Faces of the signal's tools: the w-correlation count and the forecast.
#include "app/dialogs/FaceDescriptions.h"
#include "document/dialogs/CDialogForecast.h"
#include "document/dialogs/CDialogWCorrelation.h"

namespace vorel::faces {

FaceDescription WCorrelation() {
  using D = CDialogWCorrelation;
  return {"CDialogWCorrelation",
          "W-correlations",
          {
              Edit(D::kIdCount, "Number of leading eigentriples:").At(0, 0).Width(8),
              Static(D::kIdRange, "").At(1, 0, 1, 2),
              DefaultButton(kIdOk, "Ok").At(kButtonBar, 0),
              Button(kIdCancel, "Cancel").At(kButtonBar, 0),
          }};
}

FaceDescription Forecast() {
  using D = CDialogForecast;
  const std::string method = "Formula";
  const std::string interval = "Prediction interval";
  return {"CDialogForecast",
          "Forecast",
          {
              Edit(D::kIdSteps, "Steps past the end:").At(0, 0).Width(8),
              Group(method).At(1, 0, 1, 2),
              Radio(D::kIdRecurrent, "Recurrent").In(method).At(0, 0),
              Radio(D::kIdVector, "Vector").In(method).At(0, 1),
              Check(D::kIdBackward, "Also before the start").At(2, 0, 1, 2),
              Group(interval).At(3, 0, 1, 2),
              Check(D::kIdInterval, "Show the interval").In(interval).At(0, 0, 1, 2),
              Edit(D::kIdLevel, "Level, %:").In(interval).At(1, 0).Width(8),
              Edit(D::kIdReplicates, "Bootstrap series:").In(interval).At(2, 0).Width(8),
              DefaultButton(kIdOk, "Ok").At(kButtonBar, 0),
              Button(kIdCancel, "Cancel").At(kButtonBar, 0),
          }};
}

}  // namespace vorel::faces
