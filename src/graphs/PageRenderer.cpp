#include "graphs/PageRenderer.h"

#include <QPainter>

#include "document/CVorelDoc.h"
#include "graphs/PageContents.h"
#include "graphs/SignalPages.h"

namespace vorel {

void RenderedPage::RememberIn(GraphOptionsSet& set) const {
  if (options && graphIndex >= 0 && graphIndex < kGraphCount) set[graphIndex] = *options;
}

RenderedPage RenderPage(const CVorelDoc& document, PageGraphs& graphs, int width, int height) {
  return RenderPage(document, PageResults::Of(document), graphs, width, height);
}

RenderedPage RenderPage(const CVorelDoc& document, const PageResults& results, PageGraphs& graphs,
                        int width, int height) {
  RenderedPage out;
  if (width <= 0 || height <= 0) return out;
  PageContents c = MakePageContents(document, results, width, height);
  if (c.empty || c.graphIndex < 0 || c.graphIndex >= kGraphCount) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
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
  GraphOptions options = document.graphOptions[c.graphIndex];
  if (c.autoXOff) options.AutoX = false;
  QImage picture;
  out.graphIndex = c.graphIndex;
  if (c.ownRenderer) {
    // The w-correlation and pairs pages draw themselves; their options stay.
    picture = c.page == PageWCorrelation
                  ? RenderWCorrelationPage(document, results, options, c.width, c.height)
                  : RenderPairsPage(document, results, options, c.width, c.height);
    out.options = options;
  } else {
    graph.options() = options;
    graph.Setup(c.width, c.height, c.graphCount, c.curveCount, c.labelOrigin);
    graph.SetTexts(std::move(c.texts));
    graph.SetCurves(std::move(c.curves));
    graph.SetBand(std::move(c.bandLower), std::move(c.bandUpper));
    graph.SetMarkerAt(c.markerAt);
    graph.SetMissingMarks(std::move(c.missingMarks));
    picture = graph.Render();
    out.options = graph.options();
  }
  if (c.width == width) {
    out.image = picture;
    return out;
  }

  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawImage(QPoint(0, 0), picture);
  painter.end();
  out.image = image;
  return out;
}

}  // namespace vorel
