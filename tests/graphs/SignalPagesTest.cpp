// The pages of the signal's tools: the w-correlation heat map (its cells, the
// hovered cell's text, the dragged group), the pairs page, the forecast page
// with its band and marker, the periods in the eigenvector titles and the
// singular values on the logarithmic scale.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "RecordingHost.h"
#include "document/CVorelDoc.h"
#include "graphs/Graph.h"
#include "graphs/PageContents.h"
#include "graphs/PageRenderer.h"
#include "graphs/SignalPages.h"

namespace vorel {
namespace {

class SignalPagesTest : public testing::Test {
 protected:
  SignalPagesTest() : host(dir.path().toStdString()), doc(host) {
    series = MaskedSeries(30);
    reconstructed = MaskedSeries(30);
    for (int t = 1; t <= 30; ++t) {
      series.set(t, std::sin(t / 3.0), t != 12);
      reconstructed.set(t, std::sin(t / 3.0), true);
    }
    w = Matrix::Identity(3, 3);
    w(0, 1) = w(1, 0) = -0.8731;
    w(0, 2) = w(2, 0) = 0.5;
    page.series = &series;
    page.reconstructed = &reconstructed;
    page.wcorrelations = &w;
  }
  QImage Draw(int pageCode, int width = 800, int height = 600) {
    doc.currentPage = pageCode;
    PageGraphs graphs;
    return RenderPage(doc, page, graphs, width, height).image;
  }

  QTemporaryDir dir;
  test::RecordingHost host;
  CVorelDoc doc;
  MaskedSeries series, reconstructed;
  Matrix w;
  PageResults page;
};

TEST_F(SignalPagesTest, HeatMapCellsHoverTextAndGroup) {
  const int fontHeight = doc.graphOptions[GraphIndexOfPage(PageWCorrelation)].FontHeight;
  const WCorrelationGeometry g = WCorrelationGeometry::Of(800, 600, 3, fontHeight);
  ASSERT_GT(g.cell, 10.0);
  const auto centre = [&](int i, int j) {
    return QPoint(static_cast<int>(g.left + (j - 0.5) * g.cell),
                  static_cast<int>(g.top + (i - 0.5) * g.cell));
  };
  // Every cell centre maps back to its cell; outside the map is nothing.
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      const auto cell = g.CellAt(centre(i, j).x(), centre(i, j).y());
      ASSERT_TRUE(cell.has_value());
      EXPECT_EQ(*cell, std::make_pair(i, j));
    }
  }
  EXPECT_FALSE(g.CellAt(g.left - 1, g.top + 1).has_value());
  EXPECT_FALSE(g.CellAt(static_cast<int>(g.left + 3 * g.cell) + 1, g.top + 1).has_value());
  EXPECT_EQ(WCorrelationHoverText(w, 1, 2), "1, 2: 0.873");
  EXPECT_EQ(WCorrelationHoverText(w, 3, 1), "3, 1: 0.500");

  // |rho| as grey: 1 black, 0 white, 0.873 dark, 0.5 mid-grey.
  const QImage image = Draw(PageWCorrelation);
  EXPECT_EQ(qGray(image.pixel(centre(1, 1))), 0);
  EXPECT_EQ(qGray(image.pixel(centre(2, 3))), 255);
  EXPECT_NEAR(qGray(image.pixel(centre(1, 2))), 255 * (1 - 0.8731), 2);
  EXPECT_NEAR(qGray(image.pixel(centre(1, 3))), 127.5, 2);

  // The dragged group is framed in colour on the diagonal.
  doc.groupFirst = 1;
  doc.groupLast = 2;
  const QImage framed = Draw(PageWCorrelation);
  const QPoint corner(static_cast<int>(g.left + 2 * g.cell), centre(2, 2).y());
  const QColor edge(framed.pixel(corner));
  EXPECT_GT(edge.red(), 150);
  EXPECT_LT(edge.green(), 100);
  EXPECT_NE(image.pixel(corner), framed.pixel(corner));
}

TEST_F(SignalPagesTest, PairsPageDrawsACircleForAHarmonicPair) {
  // Eigenvectors 1 and 2: a cosine and a sine over 24 points; their pair panel
  // holds points on a circle.
  MaskedMatrix U;
  U.Resize(24, 3);
  for (int i = 1; i <= 24; ++i) {
    U.set(i, 1, std::cos(2 * M_PI * i / 12), true);
    U.set(i, 2, std::sin(2 * M_PI * i / 12), true);
    U.set(i, 3, 1.0, true);
  }
  std::vector<std::optional<double>> periods = {12.0, 12.0, std::nullopt};
  page.eigenvectors = &U;
  page.periods = &periods;
  const QImage image = Draw(PagePairs);
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width() / 5; ++x) {
      const QColor c(image.pixel(x, y));
      if (c.blue() > 150 && c.red() < 120) ++drawn;
    }
  }
  EXPECT_GT(drawn, 100);  // the polygon of the first panel
  doc.currentPage = PagePairs;
  const PageContents c = MakePageContents(doc, page, 800, 600);
  EXPECT_EQ(c.page, PagePairs);
  EXPECT_TRUE(c.ownRenderer);
}

TEST_F(SignalPagesTest, ForecastPageCurvesBandAndMarker) {
  ForecastResult f;
  f.forward = Vector::LinSpaced(5, 1.0, 2.0);
  f.lower = f.forward.array() - 0.5;
  f.upper = f.forward.array() + 0.5;
  f.backward = Vector::Constant(2, -1.0);
  f.backwardLower = f.backward.array() - 0.25;
  f.backwardUpper = f.backward.array() + 0.25;
  page.forecast = &f;
  page.forecastLevel = 0.9;
  page.forecastReplicates = 40;
  doc.currentPage = PageForecast;
  const PageContents c = MakePageContents(doc, page, 800, 600);
  ASSERT_EQ(c.curves.size(), 3u);
  for (const MaskedSeries& curve : c.curves) EXPECT_EQ(curve.length(), 2 + 30 + 5);
  // The series keeps its gap (at 2 + 12); the forecast stands at 1..2 and
  // 33..37 and joins the reconstruction at its ends.
  EXPECT_FALSE(c.curves[0].isValid(14));
  EXPECT_FALSE(c.curves[0].isValid(1));
  EXPECT_TRUE(c.curves[2].isValid(1) && c.curves[2].isValid(33) && c.curves[2].isValid(32));
  EXPECT_FALSE(c.curves[2].isValid(20));
  EXPECT_DOUBLE_EQ(c.curves[2].value(37), 2.0);
  EXPECT_DOUBLE_EQ(c.bandUpper.value(37), 2.5);
  EXPECT_DOUBLE_EQ(c.bandLower.value(1), -1.25);
  EXPECT_FALSE(c.bandLower.isValid(20));
  EXPECT_EQ(c.markerAt, 32);
  EXPECT_EQ(c.labelOrigin, -1);
  EXPECT_EQ(c.texts.secondCaptions[0], "Band: 90 % prediction interval, 40 bootstrap series");

  // The band is shaded; without an interval nothing is.
  const auto shaded = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(255, 214, 170);
    }
    return n;
  };
  EXPECT_GT(shaded(Draw(PageForecast)), 50);
  ForecastResult plain;
  plain.forward = f.forward;
  page.forecast = &plain;
  EXPECT_EQ(shaded(Draw(PageForecast)), 0);
}

TEST_F(SignalPagesTest, PeriodsInTheEigenvectorTitlesAndTheLogScale) {
  MaskedMatrix U;
  U.Resize(4, 4);
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) U.set(i, j, i * j, true);
  }
  MaskedSeries eigenvalues(4), shares(4);
  for (int j = 1; j <= 4; ++j) {
    eigenvalues.set(j, std::pow(100.0, 4 - j), false);
    shares.set(j, 25.0, true);
  }
  std::vector<std::optional<double>> periods = {std::nullopt, 12.04, 12.04, 3.5};
  page.eigenvectors = &U;
  page.eigenvalues = &eigenvalues;
  page.shares = &shares;
  page.periods = &periods;
  page.windowLength = 4;
  doc.currentPage = PageEigenvectors;
  doc.firstEigenvector = 1;
  PageContents c = MakePageContents(doc, page, 800, 600);
  EXPECT_EQ(c.texts.titles[0], "Eigenvector #1,  T = -");
  EXPECT_EQ(c.texts.titles[1], "Eigenvector #2,  T = 12.0");
  EXPECT_EQ(c.texts.legends[1], "Eigenvector #2");

  doc.currentPage = PageSingularValues;
  c = MakePageContents(doc, page, 800, 600);
  EXPECT_DOUBLE_EQ(c.curves[0].value(2), 100.0);  // sqrt(10^4)
  // The page offers the logarithmic axis; its values stay the singular values
  // (the renderer draws their logarithms and labels them with the values).
  EXPECT_TRUE(c.offersLogScale);
  doc.graphOptions[GraphIndexOfPage(PageSingularValues)].LogScale = true;
  c = MakePageContents(doc, page, 800, 600);
  EXPECT_DOUBLE_EQ(c.curves[0].value(1), 1000.0);  // sqrt(10^6)
}

}  // namespace
}  // namespace vorel
