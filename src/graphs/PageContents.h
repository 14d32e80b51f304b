#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/GraphOptions.h"
#include "engine/AnalysisSettings.h"
#include "engine/FillChoice.h"
#include "engine/ForecastStep.h"
#include "engine/GapFiller.h"
#include "engine/MaskedMatrix.h"
#include "engine/MaskedSeries.h"
#include "graphs/GraphTexts.h"
#include "graphs/ReadoutSeries.h"

namespace vorel {

class CVorelDoc;

// What the pages read of the analysis: the results (null where their step has
// not run, the page then shows no curve) and the parameters their texts name.
struct PageResults {
  const MaskedSeries* series = nullptr;
  const MaskedSeries* eigenvalues = nullptr;  // the flags mark the choice
  const MaskedSeries* shares = nullptr;
  const MaskedMatrix* eigenvectors = nullptr;
  const MaskedSeries* reconstructed = nullptr;
  const MaskedSeries* residuals = nullptr;
  const MaskedSeries* columnsAfterDeletion = nullptr;
  const MaskedSeries* distortedRatio = nullptr;
  const MaskedSeries* cadzowDeviationValid = nullptr;
  const MaskedSeries* cadzowDeviationMissing = nullptr;
  int windowLength = 0;
  int cadzowWindowLength = 0;
  int cadzowIterations = 0;
  CovarianceMethod covarianceMethod = CovarianceMethod::kSvd;
  ReconstructionMethod reconstructionMethod = ReconstructionMethod::kProjection;
  // The eigentriples computed (k of windowLength) and whether their shares
  // are of the trace (only the leading ones computed); 0: all of them.
  int computed = 0;
  bool sharesOfTrace = false;
  // The signal's tools: the w-correlation matrix, the periods of the
  // eigenvectors, the forecast with the settings it was made with.
  const Matrix* wcorrelations = nullptr;
  const std::vector<std::optional<double>>* periods = nullptr;
  const ForecastResult* forecast = nullptr;
  ForecastMethod forecastMethod = ForecastMethod::kRecurrent;
  double forecastLevel = 0.95;
  int forecastReplicates = 0;
  // The last check of the filling (its table, choice and summary).
  const FillChoiceResult* crossValidation = nullptr;
  // How the reconstruction filled the gaps (null after Cadzow iterations or
  // before the reconstruction): where a residual fill ran, the pages of the
  // reconstruction draw it apart.
  const FillDetails* fill = nullptr;

  // The results of the document's analysis. The parameters are those of the
  // results shown: the window length and covariance method of the
  // decomposition, the reconstruction method of the reconstruction, the
  // Cadzow parameters of the iterations that gave it; the document's settings
  // where there is no such result.
  static PageResults Of(const CVorelDoc& document);
};

// What the view shows on the document's current page, computed from the
// document alone: the graph layout, the texts and temporary copies of the
// curves. Building it never changes the document.
struct PageContents {
  int page = 0;         // the ViewPage drawn
  int graphIndex = -1;  // the page's graph and settings section (page - 21); -1 for PageEmpty
  bool empty = true;    // PageEmpty: a framed white rectangle and nothing else
  int graphCount = 0;
  int curveCount = 0;
  int labelOrigin = 0;
  GraphTexts texts;
  std::vector<MaskedSeries> curves;  // curve j of graph i at i * curveCount + j
  bool autoXOff = false;             // the graph's AutoX is switched off before drawing
  // The forecast page: the band of graph 0 (empty: none), the index of the
  // last observed point (0: none) and which gaps of each curve are marked
  // (Graph::SetMissingMarks; empty: all).
  MaskedSeries bandLower;
  MaskedSeries bandUpper;
  int markerAt = 0;
  std::vector<int> missingMarks;
  // Drawn by a renderer of its own (the w-correlation, pairs and check of the
  // filling pages), not
  // by the page's Graph.
  bool ownRenderer = false;
  // What the pointer's readout shows besides the curves' values.
  std::vector<ReadoutSeries> readouts;
  // Whether the page offers a logarithmic value axis (its values are positive
  // magnitudes whose structure a linear axis hides).
  bool offersLogScale = false;

  // Width and height of the graph panel (the view's size, less the scroll bar).
  int width = 0;
  int height = 0;
  // The eigenvectors' scroll bar: shown at x = scrollBarX, 15 pixels wide and
  // the view's height, with range 1..scrollMax and position scrollPosition.
  bool showScrollBar = false;
  int scrollBarX = 0;
  int scrollMax = 1;
  int scrollPosition = 1;

  // Width of the eigenvector page's scroll bar.
  static constexpr int kScrollBarWidth = 15;
};

// The number of eigenvector pairs the pairs page shows at once.
inline constexpr int kPairsPerPage = 10;

// The contents of the document's current page for a view of W x H pixels.
PageContents MakePageContents(const CVorelDoc& document, int width, int height);
// The same with the results given (the document supplies the page and the
// texts that are its own).
PageContents MakePageContents(const CVorelDoc& document, const PageResults& results, int width,
                              int height);

}  // namespace vorel
