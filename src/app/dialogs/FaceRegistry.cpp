/*
 * Registers every dialog face in one static list built on first use, finds a face by the logic's
 * class name and builds a DialogFace from it. MakeFace replaces the described title with the
 * dialog's own caption, then runs the description's beside hook on the finished widgets.
 */
#include "app/dialogs/FaceRegistry.h"

#include "app/dialogs/FaceDescriptions.h"

namespace vorel {

const std::vector<FaceDescription>& AllFaceDescriptions() {
  // A function-local static is built once, so the pointers handed out by FindFaceDescription stay
  // valid.
  static const std::vector<FaceDescription> all = {
      faces::FileChoice(),       faces::SetDelimiter(),      faces::MVCode(),
      faces::SetDelimiterSave(), faces::SeriesSimulation(),  faces::EditSourceSeries(),
      faces::WarningNewSL(),     faces::CovarianceMatrix(),  faces::EVGrouping(),
      faces::Reconstruction(),   faces::ProjectionOptions(), faces::Cadzow(),
      faces::Comparison(),       faces::GraphOption(),       faces::WCorrelation(),
      faces::Forecast(),         faces::CheckFilling(),      faces::FillOptions(),
  };
  return all;
}

const FaceDescription* FindFaceDescription(const std::string& className) {
  // A linear search; the first description with that class name wins.
  for (const FaceDescription& d : AllFaceDescriptions()) {
    if (d.className == className) return &d;
  }
  return nullptr;
}

std::unique_ptr<DialogFace> MakeFace(const Dialog& dialog, QWidget* parent) {
  const FaceDescription* description = FindFaceDescription(dialog.className());
  // A dialog class without a description gets no face; the caller receives nullptr.
  if (description == nullptr) return nullptr;
  auto face = std::make_unique<DialogFace>(*description, parent);
  face->setWindowTitle(QString::fromStdString(dialog.caption()));
  // The hook runs after the title is set and every widget exists.
  if (description->beside != nullptr) description->beside(*face, dialog);
  return face;
}

}  // namespace vorel
