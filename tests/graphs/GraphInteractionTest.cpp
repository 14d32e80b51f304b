// Zoom, pan and readout of a drawn panel, read back through its layout; the
// scale labels' decimals; drawing at a device pixel ratio of 2.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <string>

#include "graphs/Graph.h"
#include "graphs/GraphReadout.h"
#include "graphs/GraphZoom.h"

namespace vorel {
namespace {

MaskedSeries Ramp(int n, double scale = 1.0) {
  MaskedSeries s(n);
  for (int t = 1; t <= n; ++t) s.set(t, scale * t, true);
  return s;
}

// One graph of 1..100 drawn at 600 x 400 (two curves: t and 2t, x(5) missing
// in the second), or two stacked graphs of one curve each.
Graph Drawn(int graphs = 1) {
  Graph g;
  const int curves = graphs == 1 ? 2 : 1;
  g.Setup(600, 400, graphs, curves, 1);
  MaskedSeries doubled = Ramp(100, 2.0);
  doubled.set(5, 0.0, false);
  g.SetCurves({Ramp(100), doubled});
  GraphTexts texts;
  texts.legends = graphs == 1 ? std::vector<std::string>{"Initial series", "Reconstructed series"}
                              : std::vector<std::string>{"Eigenvector #1", "Eigenvector #2"};
  g.SetTexts(texts);
  g.Render();
  return g;
}

// Redraws with the options a zoom wrote.
void Redraw(Graph& g, const GraphOptions& o) {
  g.options() = o;
  g.Render();
}

TEST(GraphZoom, RectangleBecomesTheRangeShown) {
  Graph g = Drawn();
  GraphOptions o = g.options();
  ASSERT_TRUE(g.drewGraphs());
  const int x0 = g.XOf(20), x1 = g.XOf(40);
  const int y0 = g.YOf(0, 150.0), y1 = g.YOf(0, 50.0);
  ASSERT_TRUE(GraphZoom::ZoomToRect(g, o, x0, y0, x1, y1));
  EXPECT_FALSE(o.AutoX);
  EXPECT_EQ(o.XLeftBound, 20);
  EXPECT_EQ(o.XRightBound, 40);
  EXPECT_FALSE(o.AutoY);
  // One pixel row is worth (range / plot height): the bounds are within it.
  const double perPixel =
      (g.layout().yHigh[0] - g.layout().yLow[0]) / (g.PlotBottom(0) - g.PlotTop(0));
  EXPECT_NEAR(o.YLowerBound, 50.0, 2 * perPixel);
  EXPECT_NEAR(o.YUpperBound, 150.0, 2 * perPixel);
  // Drawn with them, the picture shows exactly that range.
  Redraw(g, o);
  EXPECT_EQ(g.layout().first, 20);
  EXPECT_EQ(g.layout().last, 40);
  EXPECT_DOUBLE_EQ(g.layout().yLow[0], o.YLowerBound);

  // A click (no width) changes nothing; Reset returns to the automatic ranges.
  GraphOptions same = o;
  EXPECT_FALSE(GraphZoom::ZoomToRect(g, same, x0, y0, x0 + 1, y0));
  EXPECT_EQ(same, o);
  EXPECT_TRUE(GraphZoom::Reset(g, o));
  EXPECT_TRUE(o.AutoX);
  EXPECT_TRUE(o.AutoY);
  EXPECT_FALSE(GraphZoom::Zoomed(o));
}

TEST(GraphZoom, StackedGraphsZoomInXOnly) {
  Graph g = Drawn(2);
  GraphOptions o = g.options();
  ASSERT_TRUE(
      GraphZoom::ZoomToRect(g, o, g.XOf(10), g.PlotTop(1) + 5, g.XOf(30), g.PlotBottom(1) - 5));
  EXPECT_EQ(o.XLeftBound, 10);
  EXPECT_EQ(o.XRightBound, 30);
  EXPECT_TRUE(o.AutoY);
}

TEST(GraphZoom, WheelKeepsThePointUnderThePointer) {
  Graph g = Drawn();
  GraphOptions o = g.options();
  const int x = g.XOf(75);
  ASSERT_TRUE(GraphZoom::ZoomAround(g, o, x, g.YOf(0, 100.0), 0.5));
  // Half of 1..100 around 75: 38..88 (rounded), 75 keeps its place in it.
  EXPECT_NEAR(o.XLeftBound, 38, 1);
  EXPECT_NEAR(o.XRightBound, 87, 1);
  const double before = (75.0 - 1) / 99;
  const double after = (75.0 - o.XLeftBound) / (o.XRightBound - o.XLeftBound);
  EXPECT_NEAR(after, before, 0.03);
  // Zooming out past the whole series returns to the automatic X range.
  Redraw(g, o);
  GraphOptions out = g.options();
  ASSERT_TRUE(GraphZoom::ZoomAround(g, out, x, g.YOf(0, 100.0), 10.0));
  EXPECT_TRUE(out.AutoX);
  EXPECT_EQ(out.XLeftBound, 1);
  EXPECT_EQ(out.XRightBound, 100);
}

TEST(GraphZoom, PanKeepsTheWidthAndStopsAtTheEnds) {
  Graph g = Drawn();
  GraphOptions o = g.options();
  o.AutoX = false;
  o.XLeftBound = 41;
  o.XRightBound = 60;
  Redraw(g, o);
  // A drag to the left by 5 indices' width shows later indices.
  ASSERT_TRUE(GraphZoom::Pan(g, o, -static_cast<int>(std::lround(5 * g.layout().sx)), 0));
  EXPECT_EQ(o.XRightBound - o.XLeftBound, 19);
  EXPECT_NEAR(o.XLeftBound, 46, 1);
  // Far to the right: it stops at the first index with its width.
  Redraw(g, o);
  GraphZoom::Pan(g, o, 100000, 0);
  EXPECT_EQ(o.XLeftBound, 1);
  EXPECT_EQ(o.XRightBound, 20);
  // The whole range (AutoX) does not pan.
  GraphOptions whole = Drawn().options();
  EXPECT_FALSE(GraphZoom::Pan(Drawn(), whole, 50, 0));
}

TEST(GraphReadout, NamesEachCurveValueAtTheIndex) {
  Graph g = Drawn();
  ReadoutSeries share{0, "share", "%", Ramp(100, 0.5)};
  g.SetReadouts({share});
  const int y = g.YOf(0, 20.0);
  EXPECT_EQ(GraphReadout::IndexAt(g, g.XOf(12), y), 12);
  EXPECT_EQ(GraphReadout::Text(g, g.XOf(12), y),
            "x = 12   Initial series = 12   Reconstructed series = 24   share = 6 %");
  EXPECT_EQ(GraphReadout::Text(g, g.XOf(5), y),
            "x = 5   Initial series = 5   Reconstructed series = missing   share = 2.5 %");
  // Outside the plot (the left margin): nothing.
  EXPECT_EQ(GraphReadout::Text(g, g.PlotLeft() - 3, y), "");
  EXPECT_EQ(GraphReadout::IndexAt(g, g.PlotLeft() - 3, y), 0);
  // Stacked graphs: the graph under the pointer.
  Graph s = Drawn(2);
  EXPECT_EQ(GraphReadout::Text(s, s.XOf(3), (s.PlotTop(1) + s.PlotBottom(1)) / 2),
            "x = 3   Eigenvector #2 = 6");
}

// Labels lo + (hi - lo) s / steps: the fewest decimals (from Precision, up
// to 9) at which neighbouring labels differ.
TEST(GraphScale, DecimalsTellNeighbouringLabelsApart) {
  struct Case {
    double lo, hi;
    int steps, precision, decimals;
  };
  const Case cases[] = {
      {0, 10, 10, 1, 1},          // 0.0 1.0 ... 10.0
      {0, 0.01, 10, 1, 3},        // 0.000 0.001 ... 0.010
      {100, 100.001, 5, 1, 4},    // 100.0000 100.0002 ...
      {0, 1000, 4, 2, 2},         // Precision stays the minimum
      {0, 1e-12, 4, 1, 1},        // even 9 decimals cannot: Precision
      {5, 5, 4, 3, 3},            // no interval
      {0.5, 0.5000003, 3, 0, 7},  // 0.5000000 0.5000001 ...
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Graph::ScaleDecimals(c.lo, c.hi, c.steps, c.precision), c.decimals)
        << c.lo << ".." << c.hi << " in " << c.steps;
  }
}

TEST(GraphScale, NarrowRangeGetsDistinctLabelsAndAWiderMargin) {
  Graph g;
  g.options().Precision = 1;
  g.Setup(600, 400, 1, 1, 1);
  MaskedSeries s(50);
  for (int t = 1; t <= 50; ++t) s.set(t, 315.0 + 0.001 * (t % 7), true);
  g.SetCurves({s});
  g.Render();
  const Graph::Layout& l = g.layout();
  ASSERT_TRUE(g.drewGraphs());
  EXPECT_GT(l.yDecimals, 1);
  EXPECT_EQ(l.yDecimals, Graph::ScaleDecimals(l.yLow[0], l.yHigh[0], l.yStepCount, 1));
  // The margin holds the longest label.
  const QFontMetrics metrics(g.normalFont());
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", l.yDecimals, l.yHigh[0]);
  EXPECT_GE(l.leftMargin, metrics.horizontalAdvance(QString::fromLatin1(text)));
}

// On a logarithmic axis the curves hold logarithms; the labels and the
// readout show the values, with the decimals the smallest labels need.
TEST(GraphScale, LogarithmicAxisShowsTheValues) {
  Graph g;
  g.options().LogScale = true;
  g.options().Precision = 1;
  g.Setup(600, 400, 1, 1, 1);
  MaskedSeries logs(5);
  const double values[] = {30000.0, 200.0, 3.0, 0.05, 0.002};
  for (int t = 1; t <= 5; ++t) logs.set(t, std::log10(values[t - 1]), true);
  g.SetCurves({logs});
  g.SetTexts({{}, {}, {}, {}, {"Singular values"}});
  g.Render();
  ASSERT_TRUE(g.drewGraphs());
  EXPECT_NEAR(g.LabelValue(std::log10(200.0)), 200.0, 1e-9);
  // The lowest labels lie near 0.002: without 3 decimals or more they would read alike.
  EXPECT_GE(g.layout().yDecimals, 3);
  EXPECT_EQ(GraphReadout::Text(g, g.XOf(4), g.YOf(0, std::log10(3.0))),
            "x = 4   Singular values = 0.05");
  g.options().LogScale = false;
  EXPECT_DOUBLE_EQ(g.LabelValue(2.0), 2.0);
}

// At a device pixel ratio of 2 the panel is drawn with twice the pixels each
// way and the same layout: not a 1x picture scaled up (whose 2 x 2 blocks
// would all be uniform).
TEST(GraphRender, HighDensityDrawsAtFullResolution) {
  Graph g = Drawn();
  const QImage once = g.Render(1.0);
  const Graph::Layout layout = g.layout();
  const QImage twice = g.Render(2.0);
  ASSERT_EQ(twice.width(), 2 * once.width());
  ASSERT_EQ(twice.height(), 2 * once.height());
  EXPECT_DOUBLE_EQ(twice.devicePixelRatio(), 2.0);
  EXPECT_EQ(g.layout().leftMargin, layout.leftMargin);
  EXPECT_EQ(g.layout().first, layout.first);
  int mixedBlocks = 0;
  for (int y = 0; y + 1 < twice.height(); y += 2) {
    for (int x = 0; x + 1 < twice.width(); x += 2) {
      const QRgb a = twice.pixel(x, y);
      if (twice.pixel(x + 1, y) != a || twice.pixel(x, y + 1) != a ||
          twice.pixel(x + 1, y + 1) != a) {
        ++mixedBlocks;
      }
    }
  }
  EXPECT_GT(mixedBlocks, 100);
}

}  // namespace
}  // namespace vorel
