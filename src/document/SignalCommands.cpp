// The commands of the signal's tools: the w-correlation matrix and the group
// dragged on it, the eigenvector pairs, the forecast, and Next and Previous on
// their pages.

#include <algorithm>
#include <array>
#include <vector>

#include "document/CVorelDoc.h"
#include "document/CancellableProgress.h"
#include "document/SignalCommandIds.h"
#include "document/dialogs/CDialogForecast.h"
#include "document/dialogs/CDialogWCorrelation.h"
#include "engine/AbstractException.h"
#include "engine/ProgressSink.h"
#include "engine/WCorrelation.h"

namespace vorel {

namespace {

bool HasDecomposedPages(const CVorelDoc& d) {
  return d.highestPage >= PageEigenvectors && d.pipeline.hasDecomposition();
}
bool CanUseGroup(const CVorelDoc& d) { return d.currentPage == PageWCorrelation && d.HasGroup(); }
bool HasReconstruction(const CVorelDoc& d) {
  return d.nextStep >= kStepResiduals && d.pipeline.hasReconstruction();
}
bool HasForecast(const CVorelDoc& d) { return HasReconstruction(d) && d.pipeline.hasForecast(); }

constexpr std::array<DocumentCommand, 6> kSignalCommandTable{{
    {kCmdWCorrelations, HasDecomposedPages, [](CVorelDoc& d) { d.OnWCorrelations(); }},
    {kCmdUseAsChosenEigentriples, CanUseGroup, [](CVorelDoc& d) { d.OnUseGroupAsChoice(); }},
    {kCmdForecast, HasReconstruction, [](CVorelDoc& d) { d.OnForecast(); }},
    {kCmdPageWCorrelation, HasDecomposedPages, [](CVorelDoc& d) { d.ShowWCorrelationPage(); }},
    {kCmdPagePairs, HasDecomposedPages, [](CVorelDoc& d) { d.ShowPage(PagePairs); }},
    {kCmdPageForecast, HasForecast, [](CVorelDoc& d) { d.ShowPage(PageForecast); }},
}};

}  // namespace

std::span<const DocumentCommand> CVorelDoc::SignalCommands() { return kSignalCommandTable; }

bool CVorelDoc::HasGroup() const {
  return pipeline.hasWCorrelations() && groupFirst >= 1 && groupLast >= groupFirst &&
         groupLast <= pipeline.wcorrelations().rows();
}

bool CVorelDoc::ComputeWCorrelations() {
  if (!pipeline.hasDecomposition()) return false;
  const MaskedSeries& eigenvalues = pipeline.eigenvalues();
  AnalysisSettings s = settings;
  // A count chosen for a longer window stops at this one's length.
  s.wcorrelationCount = std::clamp(s.wcorrelationCount, 0, eigenvalues.length());
  const int count = s.wcorrelationCount > 0 ? s.wcorrelationCount
                                            : WCorrelation::DefaultCount(eigenvalues.values());
  const bool kept = pipeline.hasWCorrelations() && pipeline.settings().wcorrelationCount == count;
  if (kept) return true;
  CancellableProgress progress(host_, true);
  try {
    host_.RunLongWork([&] { pipeline.ComputeWCorrelations(s, progress); });
  } catch (const WorkCancelled&) {
    return false;
  } catch (const AbstractException& e) {
    host_.MessageBox(e.message());
    return false;
  }
  // A group dragged on another matrix means nothing on this one.
  groupFirst = groupLast = 0;
  return true;
}

void CVorelDoc::ShowWCorrelationPage() {
  if (!ComputeWCorrelations()) return;
  ShowPage(PageWCorrelation);
}

void CVorelDoc::OnWCorrelations() {
  const MaskedSeries& eigenvalues = pipeline.eigenvalues();
  CDialogWCorrelation dialog(host_, settings, eigenvalues.length(),
                             WCorrelation::DefaultCount(eigenvalues.values()));
  if (host_.RunModal(dialog) != DialogResult::Ok) return;
  ShowWCorrelationPage();
}

void CVorelDoc::OnUseGroupAsChoice() {
  if (!HasGroup()) return;
  std::vector<unsigned char> preset(static_cast<size_t>(pipeline.eigenvalues().length()), 0);
  std::fill(preset.begin() + (groupFirst - 1), preset.begin() + groupLast, 1);
  RunChoiceStep(&preset);
}

void CVorelDoc::OnForecast() {
  CDialogForecast dialog(host_, settings);
  if (host_.RunModal(dialog) != DialogResult::Ok) return;
  CancellableProgress progress(host_, true);
  try {
    host_.RunLongWork([&] { pipeline.Forecast(settings, progress); });
  } catch (const WorkCancelled&) {
    return;
  } catch (const AbstractException& e) {
    host_.MessageBox(e.message());
    return;
  }
  ShowPage(PageForecast);
}

// The w-correlation and pairs pages stand after the eigenvectors page, the
// forecast page after the initial and reconstructed series: Next from the last
// of them goes on as Next from that page does, Previous from the first returns
// to it. The specified pages keep their own order.
void CVorelDoc::NextFromSignalPage() {
  switch (currentPage) {
    case PageWCorrelation:
      currentPage = PagePairs;
      break;
    case PagePairs:
      if (highestPage == PageEigenvectors) {
        RunStep(nextStep);
      } else if (highestPage > PageEigenvectors) {
        currentPage = PageReconstructed;
      }
      break;
    case PageForecast:
      if (highestPage == PageInitialAndReconstructed) {
        RunStep(nextStep);
      } else if (highestPage > PageInitialAndReconstructed) {
        currentPage = PageResiduals;
      }
      break;
    default:
      break;
  }
}

void CVorelDoc::PreviousFromSignalPage() {
  switch (currentPage) {
    case PageWCorrelation:
      currentPage = PageEigenvectors;
      break;
    case PagePairs:
      // The matrix is made first when the pairs were reached without it.
      if (ComputeWCorrelations()) currentPage = PageWCorrelation;
      break;
    case PageForecast:
      currentPage = PageInitialAndReconstructed;
      break;
    default:
      break;
  }
}

}  // namespace vorel
