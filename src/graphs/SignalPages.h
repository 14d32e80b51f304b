#pragma once
// The pages of the signal's tools: the w-correlation matrix as a heat map,
// the eigenvector pairs as small multiples, and the forecast's contents (drawn
// by the graph of the page with its band, are made in PageContents.cpp).

#include <QImage>
#include <optional>
#include <utility>

#include "document/GraphOptions.h"
#include "graphs/PageContents.h"

namespace vorel {

class CVorelDoc;

// Where the heat map of a k x k matrix stands in a W x H picture drawn with
// font height h: its top-left corner and the side of one cell in pixels.
struct WCorrelationGeometry {
  int left = 0;
  int top = 0;
  double cell = 0;
  int count = 0;

  static WCorrelationGeometry Of(int width, int height, int count, int fontHeight);
  // The cell (i, j), 1-based (row i, column j), under pixel (x, y); nothing
  // outside the map. O(1).
  std::optional<std::pair<int, int>> CellAt(int x, int y) const;
};

// The text the status bar shows for cell (i, j) of matrix w: "i, j: 0.873"
// (|rho| with three decimals).
std::string WCorrelationHoverText(const Matrix& w, int i, int j);

// The w-correlation page: |rho| of the results' matrix as grey cells (white 0,
// black 1), the eigentriple numbers along both axes, a colour bar 0..1 and
// the dragged group (document's groupFirst..groupLast) framed. O(k^2 + W H).
QImage RenderWCorrelationPage(const CVorelDoc& document, const PageResults& results,
                              const GraphOptions& options, int width, int height);

// The eigenvector pairs page: ten panels, U(i) against U(i + 1) for
// i = firstPair.., each scaled to its own symmetric range, the points joined
// in order (a harmonic pair draws a circle or a polygon). O(10 L + W H).
QImage RenderPairsPage(const CVorelDoc& document, const PageResults& results,
                       const GraphOptions& options, int width, int height);

}  // namespace vorel
