/*
 * Sets the reference series used for comparison. One button reads a column of a file through the
 * file-choice dialog, and the other samples a series built in the simulation dialog. Each repeats
 * its inner dialog until the length passes the analysis' check or the user cancels, then stores
 * the series in the context and ends with Ok.
 */
#include "document/dialogs/CDialogComparison.h"

#include "document/dialogs/CDialogSeriesSimulation.h"
#include "engine/AbstractException.h"
#include "engine/SsaPipeline.h"

namespace vorel {

CDialogComparison::CDialogComparison(UiHost& host, Context context)
    : Dialog(host, "Comparison of reconstructed series "), context_(context) {}

void CDialogComparison::OnButton(int id) {
  if (id == kIdFromFile) {
    OnFromFile();
  } else if (id == kIdGenerate) {
    OnGenerate();
  }
}

void CDialogComparison::OnFromFile() {
  Context& c = context_;
  CDialogFileChoice files(host(), c.files);
  files.mvCodeDisplay = QuotedMvCode(c.files.mvCode);
  files.format = c.compareFormat;
  if (!c.compareFilePath.empty()) {
    // The table holds whatever file was read last: read the comparison file
    // again so that the names, the contents and the chosen column are its own.
    try {
      files.ReadFile(c.compareFilePath);
    } catch (const AbstractException& e) {
      host().MessageBox(e.message());
    }
  }
  for (;;) {
    if (host().RunModal(files) != DialogResult::Ok) break;
    c.compareFormat = files.format;
    // An Ok with no column chosen reopens the file dialog.
    if (!files.columnChosen) continue;
    try {
      // Both the table's row count and the chosen column's length must pass. A refusal marks the
      // comparison as not from a file and reopens the dialog.
      c.analysis.CheckComparisonLength(c.files.table.rows());
      c.analysis.CheckComparisonLength(files.chosen.length());
    } catch (const AbstractException& e) {
      c.comparisonFromFile = false;
      host().MessageBox(e.message());
      continue;
    }
    c.comparisonSeries = files.chosen;
    c.compareFilePath = files.filePath;
    c.compareFileName = LastPathComponent(files.filePath);
    c.comparisonFromFile = true;
    EndDialog(DialogResult::Ok);
    break;
  }
  host().RedrawAllViews();
}

void CDialogComparison::OnGenerate() {
  Context& c = context_;
  const int N = c.analysis.length();
  CDialogSeriesSimulation simulation(host());
  simulation.SetCaptions("Comparison with the simulated series", "Ok");
  simulation.seriesLength = N;
  // The first run starts from the source series' components, and later runs start from the kept
  // reference.
  if (c.comparisonComponents.empty()) {
    c.comparisonComponents = CopyComponents(c.sourceComponents);
  }
  simulation.components = CopyComponents(c.comparisonComponents);
  for (;;) {
    if (host().RunModal(simulation) != DialogResult::Ok) return;
    try {
      c.analysis.CheckComparisonLength(simulation.seriesLength);
    } catch (const AbstractException& e) {
      host().MessageBox(e.message());
      continue;
    }
    // Noise is not kept: the reference is the deterministic part of the list.
    c.comparisonComponents.clear();
    for (const auto& component : simulation.components) {
      if (component->kind() == "cosine" || component->kind() == "const") {
        c.comparisonComponents.push_back(component->Clone());
      }
    }
    if (simulation.components.empty()) {
      host().MessageBox(ExceptionEmptySimulation::kMessage);
      continue;
    }
    break;
  }
  // The reference is sampled at N, the analysis' length, and not at the length entered in the
  // simulation dialog.
  host().RunLongWork([&c, N] { c.comparisonSeries = SampleComponents(c.comparisonComponents, N); });
  c.comparisonFromFile = false;
  EndDialog(DialogResult::Ok);
}

}  // namespace vorel
