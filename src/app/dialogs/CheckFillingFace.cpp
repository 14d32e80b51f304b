// The face of the check of the filling.
#include "app/dialogs/FaceDescriptions.h"
#include "document/dialogs/CDialogCheckFilling.h"

namespace vorel::faces {

// Describes the check-of-filling dialog: the hidden share and the seeds at the top, then a box
// holding the window lengths and the ranks, each followed by an empty hint line spanning the box's
// two columns, and a check box below the box.
FaceDescription CheckFilling() {
  using D = CDialogCheckFilling;
  // The box's title and its members' In must match, because the inner grid is found by that title.
  const std::string grid = "Grid";
  // The hints start empty; their ids are what let the logic fill them later.
  return {"CDialogCheckFilling",
          "Check the filling",
          {
              Edit(D::kIdPercent, "Share of the present values hidden, %:").At(0, 0).Width(8),
              Edit(D::kIdSeeds, "Seeds (hidden samples):").At(1, 0).Width(8),
              Group(grid).At(2, 0, 1, 2),
              Edit(D::kIdWindows, "Window lengths L:").In(grid).At(0, 0).Width(16),
              Static(D::kIdWindowsHint, "").In(grid).At(1, 0, 1, 2),
              Edit(D::kIdRanks, "Leading eigentriples r:").In(grid).At(2, 0).Width(16),
              Static(D::kIdRanksHint, "").In(grid).At(3, 0, 1, 2),
              Check(D::kIdEveryKind, "Every kind of fill (automatic choice)").At(3, 0, 1, 2),
              DefaultButton(kIdOk, "Ok").At(kButtonBar, 0),
              Button(kIdCancel, "Cancel").At(kButtonBar, 0),
          }};
}

}  // namespace vorel::faces
