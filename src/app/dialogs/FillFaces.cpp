// The face of the gap-filling methods' options.
#include "app/dialogs/FaceDescriptions.h"
#include "document/dialogs/CDialogFillOptions.h"

namespace vorel::faces {

FaceDescription FillOptions() {
  using D = CDialogFillOptions;
  const std::string both = "Every gap-filling method";
  const std::string iterative = "Iterative";
  const std::string stateSpace = "State space";
  return {"CDialogFillOptions",
          "Fill method options",
          {
              Static(D::kIdMethod).At(0, 0).Width(48),
              Group(both).At(1, 0),
              Combo(D::kIdResidual, "Residual fill:").In(both).At(0, 0).Width(28),
              Group(iterative).At(2, 0),
              Combo(D::kIdCentring, "Centring:").In(iterative).At(0, 0).Width(28),
              Edit(D::kIdTolerance, "Tolerance (of the range):").In(iterative).At(1, 0).Width(12),
              Edit(D::kIdMaxIterations, "Maximum iterations:").In(iterative).At(2, 0).Width(12),
              Group(stateSpace).At(3, 0),
              Edit(D::kIdPeriod, "Seasonal period (found, none or 0, or 2 and more):")
                  .In(stateSpace)
                  .At(0, 0)
                  .Width(12),
              DefaultButton(kIdOk, "Ok").At(kButtonBar, 0),
              Button(kIdCancel, "Cancel").At(kButtonBar, 0),
          }};
}

}  // namespace vorel::faces
