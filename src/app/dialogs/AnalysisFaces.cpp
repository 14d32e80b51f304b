// Faces of the analysis steps: covariance matrix, choice of eigentriples,
// reconstruction and its projection options, Cadzow iterations and comparison.
#include <QFontDatabase>
#include <QListView>

#include "app/dialogs/DialogFace.h"
#include "app/dialogs/FaceDescriptions.h"
#include "document/dialogs/CDialogCadzow.h"
#include "document/dialogs/CDialogComparison.h"
#include "document/dialogs/CDialogCovarianceMatrix.h"
#include "document/dialogs/CDialogEVGrouping.h"
#include "document/dialogs/CDialogProjectionOptions.h"
#include "document/dialogs/CDialogReconstruction.h"

namespace vorel::faces {

// Describes, as data, the layouts of six analysis dialogs. Each function returns a FaceDescription
// holding the logic class's name, a title and an ordered list of controls, which DialogFace::Build
// turns into widgets. Control ids come from the logic classes, so the face and the logic agree on
// which widget is which. The order of the list matters: it sets the tab order and the
// left-to-right order of the button bar, and a group box must come before the controls placed In
// it. Consecutive radios in one group form one button group, keyed by the first radio's id.
FaceDescription CovarianceMatrix() {
  using D = CDialogCovarianceMatrix;
  // The same string names the group box and the radios' group: DialogFace finds a box's inner grid
  // by its title, so a different spelling would put the radios in the dialog's own grid.
  const std::string method = "CM calculation method";
  // An edit with a caption takes two cells, label then field, so the window-length field sits in
  // column 1 and the button At(2, 2) lands just right of the threshold field. SVD and Toeplitz
  // form one radio run, so State(kIdSvd) reads 0 for SVD, 1 for Toeplitz and -1 for neither.
  return {"CDialogCovarianceMatrix",
          "Covariance matrix",
          {
              Edit(D::kIdWindowLength, "WINDOW LENGTH:\n(1< WL <Ser.Len.-1)").At(0, 0).Width(8),
              Group(method).At(1, 0, 1, 2),
              Radio(D::kIdSvd, "<<SVD>>").In(method).At(0, 0),
              Radio(D::kIdToeplitz, "<<Toeplitz>>").In(method).At(0, 1),
              Edit(D::kIdThreshold, "Threshold for number of missing components:").At(2, 0).Width(8),
              Button(D::kIdSmallestThreshold, "Smallest that keeps vectors").At(2, 2),
              Static(D::kIdKeptCount).At(3, 0, 1, 3).Width(48).Height(2),
              Button(D::kIdAdditionalInfo, "Additional information").At(4, 0),
              DefaultButton(kIdOk, "Ok").At(kButtonBar, 0),
              Button(kIdCancel, "Cancel").At(kButtonBar, 0),
          }};
}

namespace {

// The lines ("  3 (12.345 %)") carry numbers right-aligned in three characters:
// a fixed-pitch font keeps them in a column.
void FixedPitchEigentriples(DialogFace& face, const Dialog&) {
  // Runs as the description's beside hook, which MakeFace calls only after the face is built, so
  // both lists already exist.
  for (int id : {CDialogEVGrouping::kIdNotUsed, CDialogEVGrouping::kIdUsed}) {
    // listView gives nullptr when the id is not a list box, and the font is then left alone.
    if (QListView* list = face.listView(id)) {
      // The font is set on the view; the rows inherit it.
      list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
  }
}

}  // namespace

// Two extended-selection lists face each other with the four move buttons between them in column
// 1. Each list spans five rows, so it stands beside all four buttons.
FaceDescription EVGrouping() {
  using D = CDialogEVGrouping;
  // kIdComputed starts empty and is filled later through SetText. Because each list has a caption,
  // its label sits above the view in a small vertical layout.
  return {"CDialogEVGrouping",
          "Choice of eigenve\xD1\x81tors",
          {
              Label("Choose the leading eigenvectors. Take pairs of eigenvectors with close "
                    "percentage together.")
                  .At(0, 0, 1, 3)
                  .Height(2),
              ListExtended(D::kIdNotUsed, "Not used:").At(1, 0, 5, 1).Width(20).Height(14),
              Button(D::kIdMoveToUsed, ">>>").At(1, 1),
              Button(D::kIdMoveToNotUsed, "<<<").At(2, 1),
              Button(D::kIdAllUsed, "All >").At(3, 1),
              Button(D::kIdAllNotUsed, "All <").At(4, 1),
              ListExtended(D::kIdUsed, "Used:").At(1, 2, 5, 1).Width(20).Height(14),
              Static(D::kIdComputed, "").At(6, 0, 1, 2).Width(40),
              DefaultButton(kIdOk, "Ok").At(kButtonBar, 0),
              Button(kIdCancel, "Cancel").At(kButtonBar, 0),
              // Beside the count it extends; last in the tab order, after the
              // dialog's own controls.
              Button(D::kIdComputeMore, "Compute more").At(6, 2),
          },
          FixedPitchEigentriples};
}

// Six radios in one run keyed by kIdPrincipalComponents: State of that id reads 0 for principal
// components through 5 for combined, and -1 when none is checked.
FaceDescription Reconstruction() {
  using D = CDialogReconstruction;
  // Shared by the box's title and the radios' In, so the radios land in the box's inner grid.
  const std::string method = "Reconstruction method";
  // The box fills row 0 of the dialog grid, with the applicability text and the options button in
  // rows 1 and 2 below it; the radios' rows count within the box's own grid.
  return {"CDialogReconstruction",
          "Reconstruction",
          {
              Group(method).At(0, 0),
              Radio(D::kIdPrincipalComponents, "<<Principal components>>").In(method).At(0, 0),
              Radio(D::kIdProjection, "<<Projection>>").In(method).At(1, 0),
              Radio(D::kIdIterative, "Iterative").In(method).At(2, 0),
              Radio(D::kIdStateSpace, "State space").In(method).At(3, 0),
              Radio(D::kIdLinear, "Linear").In(method).At(4, 0),
              Radio(D::kIdCombined, "Combined (iterative and state space)").In(method).At(5, 0),
              Static(D::kIdApplicability, "Applicability of PC").At(1, 0).Width(40).Height(2),
              Button(D::kIdMethodOptions, "Method options").At(2, 0),
              DefaultButton(kIdOk, "Ok").At(kButtonBar, 0),
              Button(kIdCancel, "Cancel").At(kButtonBar, 0),
          }};
}

// The static above the present-entries answers, which the logic never changes.
inline constexpr int kIdValidEntriesTitle = 1079;

// Four columns: method names in columns 0 and 2, and the texts the logic fills in columns 1 and 3,
// one method per row from row 2 to row 5.
FaceDescription ProjectionOptions() {
  using D = CDialogProjectionOptions;
  // Only the two headings span all four columns. The combo's caption takes column 0 and the combo
  // the next three. The priority list carries its caption above it in columns 0 to 2 over rows 8
  // to 10, with Up and Down in column 3. As a plain List it allows a single selection, so Up and
  // Down act on one row.
  return {"CDialogProjectionOptions",
          "<<Projection>> method options",
          {
              Label("INFO ABOUT APPLICABILITY OF RECONSTRUCTION METHODS FOR ALL MISSING DATA "
                    "GROUPS:")
                  .At(0, 0, 1, 4),
              Static(kIdValidEntriesTitle, "Methods for valid components' entries:").At(1, 0),
              Static(D::kIdValidEntriesCovered).At(1, 1),
              Label("<<CNV-Both sides>>:").At(2, 0),
              Static(D::kIdCnvBothSides).At(2, 1),
              Label("<<CNV-Left>>:").At(3, 0),
              Static(D::kIdCnvLeft).At(3, 1),
              Label("<<CNV-Right>>:").At(4, 0),
              Static(D::kIdCnvRight).At(4, 1),
              Label("<<PI projector>>:").At(5, 0),
              Static(D::kIdPiProjector).At(5, 1),
              Label("Methods for missing components' entries:").At(1, 2),
              Static(D::kIdMissingEntriesCovered).At(1, 3),
              Label("<<Simultaneous>>:").At(2, 2),
              Static(D::kIdSimultaneous).At(2, 3),
              Label("<<Sequential-Left>>:").At(3, 2),
              Static(D::kIdSequentialLeft).At(3, 3),
              Label("<<Sequential-Right>>:").At(4, 2),
              Static(D::kIdSequentialRight).At(4, 3),
              Label("<<Sequential-Both sides>>:").At(5, 2),
              Static(D::kIdSequentialBothSides).At(5, 3),
              Label("PRIORITY OF METHODS' APPLICATION:").At(6, 0, 1, 4),
              Combo(D::kIdValidChoice, "For valid components' entries:").At(7, 0, 1, 3),
              List(D::kIdPriorityList, "For missing components' entries:").At(8, 0, 3, 3).Height(6),
              Button(D::kIdUp, "Up").At(8, 3),
              Button(D::kIdDown, "Down").At(9, 3),
              DefaultButton(kIdOk, "Ok").At(kButtonBar, 0),
              Button(kIdCancel, "Cancel").At(kButtonBar, 0),
          }};
}

// Two numeric edits and a toggle button, all in the dialog's own grid since nothing is placed In a
// group.
FaceDescription Cadzow() {
  using D = CDialogCadzow;
  // The compare button takes its first caption from the logic class's constant and spans the label
  // and field columns of the edits above. Being a push button, SetText on kIdCompare can change
  // that caption later.
  return {"CDialogCadzow",
          "Cadzow method",
          {
              Edit(D::kIdIterations, "Number of iterations:").At(0, 0).Width(8),
              Edit(D::kIdWindowLength, "Window length for iterations:").At(1, 0).Width(8),
              Button(D::kIdCompare, D::kCaptionCompareOff).At(2, 0, 1, 2),
              DefaultButton(kIdOk, "Ok").At(kButtonBar, 0),
              Button(kIdCancel, "Cancel").At(kButtonBar, 0),
          }};
}

// Two buttons side by side in the group box, and Cancel alone in the button bar.
FaceDescription Comparison() {
  using D = CDialogComparison;
  // Used both as the box's title and in the buttons' In, so both buttons land in the box's grid.
  const std::string series = "Time series for comparison";
  // No OK of its own: the dialog ends with OK only when a button set a series,
  // so Enter has no default button to press.
  return {"CDialogComparison",
          "Comparison of reconstructed series ",
          {
              Group(series).At(0, 0),
              Button(D::kIdFromFile, "From file").In(series).At(0, 0),
              Button(D::kIdGenerate, "Generate").In(series).At(0, 1),
              Button(kIdCancel, "Cancel").At(kButtonBar, 0),
          }};
}

}  // namespace vorel::faces
