#pragma once
// The page of the check of the filling: the cross-validated RMSE of the fill
// against the number of leading eigentriples r, one curve per window length
// (and residual fill), the references as horizontal lines, the chosen cell
// marked.

#include <QImage>
#include <string>
#include <vector>

#include "document/GraphOptions.h"
#include "engine/FillChoice.h"

namespace vorel {

// One cell of a curve: the mean RMSE over the seeds at r leading
// eigentriples and its spread (standard deviation over the seeds).
struct CrossValidationPoint {
  int rank = 0;
  double rmse = 0.0;
  double spread = 0.0;
  int row = -1;  // the row of the table
};

// The cells of one window length (and residual fill): refused cells (a fill
// refused on a seed) are left out and counted.
struct CrossValidationCurve {
  std::string legend;  // "L=24", "L=24, residual ar" when the table has several
  int window = 0;
  std::vector<CrossValidationPoint> points;  // by increasing r
  int refused = 0;
  // The colour (an index of the page's palette): one per window and
  // residual fill, so the combined fill's curve has its iterative fill's
  // colour and is told apart by its dashes.
  int colour = 0;
  bool dashed = false;
};

// A fill without eigentriples (linear interpolation, the state-space fill,
// or the settings' own such method), drawn as a horizontal line.
struct CrossValidationReference {
  std::string legend;  // "linear interpolation 0.412"
  double rmse = 0.0;
  double spread = 0.0;
  int row = -1;
  bool refused = false;
};

// What the page shows, computed from the result of the check alone.
struct CrossValidationPlot {
  std::string title;
  // FillChoiceResult::Summary(), and the hidden values per seed.
  std::string summary;
  std::string hidden;
  std::vector<CrossValidationCurve> curves;
  std::vector<CrossValidationReference> references;
  // The chosen row: a cell of a curve (curve, point) or a reference; -1: none.
  int chosenCurve = -1;
  int chosenPoint = -1;
  int chosenReference = -1;
  // The r axis (1..) and the RMSE range of everything drawn, spreads included.
  int rankFirst = 1;
  int rankLast = 1;
  double low = 0.0;
  double high = 1.0;

  // O(rows). A row without a rank (the settings' choice) stands at the
  // number of eigentriples chosen in result.settings.
  static CrossValidationPlot Of(const FillChoiceResult& result);
};

// Draws the plot into a W x H picture with the page's options (font height,
// grid, monochrome, legends always shown). Curves with their points, the
// spread as error bars, the references dashed, the chosen cell ringed.
// O(rows + W H).
QImage RenderCrossValidationPage(const CrossValidationPlot& plot, const GraphOptions& options,
                                 int width, int height);

}  // namespace vorel
