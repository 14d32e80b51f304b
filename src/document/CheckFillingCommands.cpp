// The commands of the check of the filling: the cross-validation of the fill
// over a grid (or of every kind of fill), its page, and the use of the fill it
// found best.

#include <algorithm>
#include <array>

#include "document/CVorelDoc.h"
#include "document/CancellableProgress.h"
#include "document/CheckFillingCommandIds.h"
#include "document/dialogs/CDialogCheckFilling.h"
#include "engine/AbstractException.h"
#include "engine/FillCrossValidation.h"
#include "engine/ProgressSink.h"

namespace vorel {

namespace {

bool HasSeries(const CVorelDoc& d) { return d.nextStep > kStepNone; }
bool HasCheck(const CVorelDoc& d) { return HasSeries(d) && d.pipeline.hasCrossValidation(); }
bool HasBest(const CVorelDoc& d) { return HasCheck(d) && d.pipeline.crossValidation().chosen >= 0; }

constexpr std::array<DocumentCommand, 3> kCheckFillingCommandTable{{
    {kCmdCheckFilling, HasSeries, [](CVorelDoc& d) { d.OnCheckFilling(); }},
    {kCmdUseBestFill, HasBest, [](CVorelDoc& d) { d.OnUseBestFill(); }},
    {kCmdPageCheckFilling, HasCheck, [](CVorelDoc& d) { d.ShowPage(PageCheckFilling); }},
}};

}  // namespace

std::span<const DocumentCommand> CVorelDoc::CheckFillingCommands() {
  return kCheckFillingCommandTable;
}

bool CVorelDoc::OnCheckFilling() {
  try {
    pipeline.CheckPresentValues();
  } catch (const AbstractException& e) {
    host_.MessageBox(e.message());
    return false;
  }
  CDialogCheckFilling dialog(host_, checkFilling, {pipeline.length(), settings});
  if (host_.RunModal(dialog) != DialogResult::Ok || !dialog.request) return false;
  CancellableProgress progress(host_, true);
  try {
    host_.RunLongWork([&] { pipeline.CrossValidate(settings, *dialog.request, progress); });
  } catch (const WorkCancelled&) {
    return false;
  } catch (const AbstractException& e) {
    host_.MessageBox(e.message());
    return false;
  }
  host_.ProgressText("Check of the filling: " + pipeline.crossValidation().Summary());
  ShowPage(PageCheckFilling);
  return true;
}

AnalysisSettings CVorelDoc::BestFillSettings() const {
  const FillChoiceResult& cv = pipeline.crossValidation();
  AnalysisSettings s = cv.applied ? cv.settings
                                  : FillCrossValidation::Apply(
                                        cv.table.rows[static_cast<size_t>(cv.chosen)], settings);
  // A reference fill (linear, state-space) takes no eigentriples, but the
  // analysis reaches its reconstruction through a choice: the first.
  if (std::none_of(s.eigentriples.begin(), s.eigentriples.end(),
                   [](unsigned char f) { return f != 0; })) {
    s.ChooseEigentriples(1, 1);
  }
  return s;
}

bool CVorelDoc::OnUseBestFill() {
  if (!HasBest(*this)) return false;
  const AnalysisSettings s = BestFillSettings();
  // The steps run on a copy committed whole: a refusal or Cancel leaves the
  // analysis (and the pages) as they were.
  SsaPipeline candidate = pipeline;
  CancellableProgress progress(host_, true);
  try {
    host_.RunLongWork([&] {
      candidate.Decompose(s, progress);
      candidate.SelectEigentriples(s.eigentriples);
      candidate.Reconstruct(s, progress);
    });
  } catch (const WorkCancelled&) {
    return false;
  } catch (const AbstractException& e) {
    host_.MessageBox(e.message());
    return false;
  }
  const std::string summary = candidate.crossValidation().Summary();
  pipeline = std::move(candidate);
  settings = s;
  cadzowResult = false;
  typedCovarianceEntries.reset();
  groupFirst = groupLast = 0;
  firstEigenvector = 1;
  nextStep = kStepResiduals;
  highestPage = PageInitialAndReconstructed;
  currentPage = PageInitialAndReconstructed;
  host_.ProgressText("Fill in use: " + summary);
  Redraw();
  return true;
}

}  // namespace vorel
