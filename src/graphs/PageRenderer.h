#pragma once

#include <QImage>
#include <array>
#include <optional>

#include "document/GraphOptions.h"
#include "graphs/Graph.h"

namespace vorel {

class CVorelDoc;
struct PageResults;

// The graphs of pages 21..28, in page order.
using PageGraphs = std::array<Graph, kGraphCount>;

// A drawn page and what its graph options are to remember of the drawing.
struct RenderedPage {
  QImage image;
  // The page's graph (0..7), -1 for the empty page.
  int graphIndex = -1;
  // The options of that graph as the drawing left them: the automatic Y
  // range, X bounds reset when they were equal or out of range, AutoX
  // switched off on the additional-information page. Absent for the empty page.
  std::optional<GraphOptions> options;
  // Whether the page offers a logarithmic value axis.
  bool offersLogScale = false;

  // Stores those options in the set (the document's), which the settings
  // file and "Save series" then see. Costs nothing for the empty page.
  void RememberIn(GraphOptionsSet& set) const;
};

// Draws the current page into a W x H picture with its page's graph: the
// graph takes the page's options from the document, is set up, given texts and
// curves and rendered. The document is not changed: what the options are to
// remember comes back with the picture, for the caller to store. Outside the
// graph's width (the scroll bar's strip) the picture stays white.
// With a device pixel ratio above 1 the picture is drawn at that many device
// pixels per logical pixel (see Graph::Render).
RenderedPage RenderPage(const CVorelDoc& document, PageGraphs& graphs, int width, int height,
                        double devicePixelRatio = 1.0);
// The same with the results given.
RenderedPage RenderPage(const CVorelDoc& document, const PageResults& results, PageGraphs& graphs,
                        int width, int height, double devicePixelRatio = 1.0);

}  // namespace vorel
