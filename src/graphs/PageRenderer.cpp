/*
 * Turns the document's current page into a picture. MakePageContents computes what the page shows.
 * An empty page becomes a framed white picture. The w-correlation, pairs and check-of-filling
 * pages draw themselves. Every other page loads its Graph from the shared set with the contents
 * and renders it. The graph options are copied from the document, adjusted and handed back in the
 * RenderedPage, never written to the document here; the caller stores them with RememberIn. A
 * graph narrower than the view is pasted onto a white picture of the full size.
 */
#include "graphs/PageRenderer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "document/CVorelDoc.h"
#include "graphs/CrossValidationPage.h"
#include "graphs/PageContents.h"
#include "graphs/SignalPages.h"

namespace vorel {

void RenderedPage::RememberIn(GraphOptionsSet& set) const {
  // Nothing is stored for the empty page, whose options are absent, or for an index outside the
  // set.
  if (options && graphIndex >= 0 && graphIndex < kGraphCount) set[graphIndex] = *options;
}

namespace {

// A white W x H picture (logical pixels) at the given device pixel ratio.
QImage WhitePicture(int width, int height, double ratio) {
  // Rounded up so the last logical pixel is covered: width 101 at ratio 1.5 gives 152 device
  // pixels, not 151.
  QImage image(static_cast<int>(std::ceil(width * ratio)),
               static_cast<int>(std::ceil(height * ratio)), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  return image;
}

}  // namespace

RenderedPage RenderPage(const CVorelDoc& document, PageGraphs& graphs, int width, int height,
                        double devicePixelRatio) {
  return RenderPage(document, PageResults::Of(document), graphs, width, height, devicePixelRatio);
}

RenderedPage RenderPage(const CVorelDoc& document, const PageResults& results, PageGraphs& graphs,
                        int width, int height, double devicePixelRatio) {
  RenderedPage out;
  if (width <= 0 || height <= 0) return out;
  // NaN, infinite or sub-1 ratios fall back to 1, and large ones are capped: 2.5 stays 2.5, 12
  // becomes 8.
  const double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio >= 1.0
                           ? std::min(devicePixelRatio, 8.0)
                           : 1.0;
  PageContents c = MakePageContents(document, results, width, height);
  // An index outside the graph set is drawn as the empty page too, so graphs[c.graphIndex] below
  // is never out of range.
  if (c.empty || c.graphIndex < 0 || c.graphIndex >= kGraphCount) {
    QImage image = WhitePicture(width, height, ratio);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // The rectangle from (0, 0) to (W, H), its right and bottom edges excluded.
    painter.drawRect(0, 0, width - 1, height - 1);
    painter.end();
    out.image = image;
    return out;
  }

  Graph& graph = graphs[c.graphIndex];
  // A copy: the document's options stay as they are, and the changes below reach only this drawing
  // and the returned options.
  GraphOptions options = document.graphOptions[c.graphIndex];
  if (c.autoXOff) options.AutoX = false;
  // A page without a logarithmic axis draws linearly even when the stored setting asks for one.
  if (!c.offersLogScale) options.LogScale = false;
  QImage picture;
  out.graphIndex = c.graphIndex;
  out.offersLogScale = c.offersLogScale;
  if (c.ownRenderer) {
    // The w-correlation, pairs and check of the filling pages draw
    // themselves (at one pixel per logical pixel); their options stay.
    if (c.page == PageCheckFilling) {
      // Before any check of the filling has run, the page is plain white.
      picture = results.crossValidation != nullptr
                    ? RenderCrossValidationPage(CrossValidationPlot::Of(*results.crossValidation),
                                                options, c.width, c.height)
                    : WhitePicture(c.width, c.height, 1.0);
    } else {
      picture = c.page == PageWCorrelation
                    ? RenderWCorrelationPage(document, results, options, c.width, c.height)
                    : RenderPairsPage(document, results, options, c.width, c.height);
    }
    out.options = options;
  } else {
    // The curves are temporary copies in c, so taking logarithms changes nothing in the results.
    if (options.LogScale) {
      // The curves as their logarithms, a value that has none as missing;
      // the scale labels show the values again.
      for (MaskedSeries& curve : c.curves) {
        for (int t = 1; t <= curve.length(); ++t) {
          const double v = curve.value(t);
          // A value of 0.01 becomes -2, while a value of 0 or -3 has no logarithm and is marked
          // missing (its stored value 0 is not drawn).
          const bool has = curve.isValid(t) && v > 0;
          curve.set(t, has ? std::log10(v) : 0.0, has);
        }
      }
    }
    // The Graph persists between calls, so each drawing replaces its options, setup, texts,
    // curves, band, marks and readouts. The moves empty c, which is not read for these fields
    // afterwards.
    graph.options() = options;
    graph.Setup(c.width, c.height, c.graphCount, c.curveCount, c.labelOrigin);
    graph.SetTexts(std::move(c.texts));
    graph.SetCurves(std::move(c.curves));
    graph.SetBand(std::move(c.bandLower), std::move(c.bandUpper));
    graph.SetMarkerAt(c.markerAt);
    graph.SetMissingMarks(std::move(c.missingMarks));
    graph.SetReadouts(std::move(c.readouts));
    picture = graph.Render(ratio);
    // Read back after Render, because the drawing adjusts the options (Y range, X bounds), and
    // these adjusted options are what the caller is to remember.
    out.options = graph.options();
  }
  // With the scroll bar shown, c.width is less than the view's width. The graph is then copied to
  // the left of a full-size white picture, leaving the bar's strip white.
  if (c.width == width) {
    out.image = picture;
    return out;
  }

  QImage image = WhitePicture(width, height, ratio);
  QPainter painter(&image);
  painter.drawImage(QPoint(0, 0), picture);
  painter.end();
  out.image = image;
  return out;
}

}  // namespace vorel
