/*
 * Builds page contents from a document's analysis results and draws the pages, then checks the
 * texts, curves, layout and graph options that come out. The fixture makes every result by hand in
 * HandResults, whose PageResults points at its own members, and sets the document's comparison
 * series, file names and highest page. Show sets the current page and calls MakePageContents. Draw
 * calls RenderPage and only then stores the returned options with RememberIn, so a test can see
 * what drawing alone changes. The PageResultsOf tests build PageResults from the document's
 * pipeline and check which parameters name the pages.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "RecordingHost.h"
#include "document/CVorelDoc.h"
#include "graphs/PageContents.h"
#include "graphs/PageRenderer.h"

namespace vorel {
namespace {

// Fills indices 1..n with scale * t, all present; e.g. Ramp(5, 4.0) gives 4, 8, 12, 16, 20.
MaskedSeries Ramp(int n, double scale) {
  MaskedSeries s(n);
  for (int t = 1; t <= n; ++t) s.set(t, scale * t, true);
  return s;
}

// A document with the results of every step made by hand: series of 20
// values (one missing), L = 5. The pages read them as they read those of the
// document's analysis.
struct HandResults {
  // Every result is filled first, and then page is pointed at these members, so the pages read
  // this object's own series.
  HandResults() {
    series = Ramp(20, 1.0);
    series.setValid(7, false);
    // Every flag is cleared so that the singular-values test can show the page's copy comes out
    // valid while these flags stay as they are.
    eigenvalues = Ramp(5, 4.0);  // 4, 8, ...: square roots 2, 2.83, ...
    eigenvalues.SetAllValid(false);
    shares = Ramp(5, 10.0);
    // The eigenvector subtitles show two decimals, so 24.5 reads "24.50 %" and 12.254 reads "12.25
    // %".
    shares.value(2) = 24.5;
    shares.value(3) = 12.254;
    eigenvectors.Resize(5, 5);
    for (int i = 1; i <= 5; ++i) {
      // Entry (i, j) is 10 i + j, and row 2 is marked missing. The eigenvector test still expects
      // its curves to be valid at every row.
      for (int j = 1; j <= 5; ++j) eigenvectors.set(i, j, 10 * i + j, i != 2);
    }
    reconstructed = Ramp(20, 1.5);
    residuals = Ramp(20, -0.5);
    columnsAfterDeletion = Ramp(6, 2.0);
    distortedRatio = Ramp(6, 0.1);
    // The deviations captions expect 0.123457 and 2.500000, which are these series' first values
    // (0.1234567 and 2.5) at six decimals.
    cadzowDeviationValid = Ramp(3, 0.1234567);
    cadzowDeviationMissing = Ramp(3, 2.5);
    cadzowDeviationMissing.setValid(2, false);
    page.series = &series;
    page.eigenvalues = &eigenvalues;
    page.shares = &shares;
    page.eigenvectors = &eigenvectors;
    page.reconstructed = &reconstructed;
    page.residuals = &residuals;
    page.columnsAfterDeletion = &columnsAfterDeletion;
    page.distortedRatio = &distortedRatio;
    page.cadzowDeviationValid = &cadzowDeviationValid;
    page.cadzowDeviationMissing = &cadzowDeviationMissing;
    page.windowLength = 5;
    // With doc.cadzowResult set, these two values give the caption "Cadzow iterations: L=6, N=4".
    page.cadzowWindowLength = 6;
    page.cadzowIterations = 4;
    page.covarianceMethod = CovarianceMethod::kSvd;
    page.reconstructionMethod = ReconstructionMethod::kPrincipalComponents;
  }
  // Copies are deleted because page holds pointers into this object's members; a copy's page would
  // still point at the original's series.
  HandResults(const HandResults&) = delete;
  HandResults& operator=(const HandResults&) = delete;

  MaskedSeries series, eigenvalues, shares, reconstructed, residuals, columnsAfterDeletion,
      distortedRatio, cadzowDeviationValid, cadzowDeviationMissing;
  MaskedMatrix eigenvectors;
  PageResults page;
};

class PageContentsTest : public testing::Test {
 protected:
  // Members are built in the order they are declared, so dir exists before host takes its path and
  // host exists before doc takes it.
  PageContentsTest() : host(dir.path().toStdString()), doc(host) {
    // addInfoWindowLength gives the "L=12" captions of the additional-information page.
    doc.comparisonSeries = Ramp(20, 0.9);
    doc.seriesFromFile = true;
    doc.dataFileName = "data.txt";
    doc.seriesName = "Col 2";
    doc.addInfoWindowLength = 12;
    doc.highestPage = PageDeviations;
  }

  // Contents are built for a w x h panel, 800 x 600 unless a test passes a size.
  PageContents Show(int page, int w = 800, int h = 600) {
    doc.currentPage = page;
    return MakePageContents(doc, a.page, w, h);
  }
  // Draws the current page and stores what its options are to remember, as
  // the view does.
  QImage Draw(PageGraphs& graphs, int w, int h) {
    // RenderPage leaves the document alone; RememberIn then writes the page's options, as the view
    // does.
    const RenderedPage drawn = RenderPage(doc, a.page, graphs, w, h);
    drawn.RememberIn(doc.graphOptions);
    return drawn.image;
  }

  QTemporaryDir dir;
  test::RecordingHost host;
  CVorelDoc doc;
  HandResults a;
};

using Lines = std::vector<std::string>;

TEST_F(PageContentsTest, TextsAndLayoutOfEveryPage) {
  const std::string source = "File: data.txt;  Series: Col 2";
  const std::string methods = "Methods:   CM - SVD,   Reconstruction - PC";
  struct Case {
    int page;
    int graphs, curves, origin;
    GraphTexts texts;
  };
  const Case cases[] = {
      {PageAdditionalInfo,
       2,
       1,
       0,
       {{"Axis  X / Y:    threshold  /  number of columns after deletion",
         "Axis  X / Y:    threshold  /  ratio of <<distorted>> products to whole number of "
         "products"},
        {" ", " "},
        {"", ""},
        {"L=12", "L=12"},
        {"Initial series", "Rec series"}}},
      {PageInitialSeries, 1, 1, 1, {{"Time series"}, {source}, {""}, {""}, {"Initial series"}}},
      {PageSingularValues,
       1,
       1,
       1,
       {{"Singular values"}, {""}, {"L=5"}, {""}, {"Singular values"}}},
      {PageReconstructed,
       1,
       1,
       1,
       {{"Reconstructed series"}, {source}, {"L=5"}, {methods}, {"Reconstructed series"}}},
      {PageInitialAndReconstructed,
       1,
       2,
       1,
       {{"Initial and Reconstructed series"},
        {source},
        {"L=5"},
        {methods},
        {"Initial series", "Reconstructed series"}}},
      {PageResiduals, 1, 1, 1, {{"Residuals"}, {source}, {"L=5"}, {methods}, {"Residuals"}}},
      {PageDeviations,
       1,
       2,
       1,
       {{"Reconstructed and compared series"},
        {"Compared series: simulated"},
        {"Total deviation - 0.123457"},
        {"Deviation for missing values - 2.500000"},
        {"Reconstructed series", "Compared series"}}},
  };
  for (const Case& c : cases) {
    const PageContents p = Show(c.page);
    EXPECT_FALSE(p.empty) << c.page;
    // The graph index is the page code less 21; index 0 is the additional-information page and
    // index 1 the initial series.
    EXPECT_EQ(p.graphIndex, c.page - 21);
    EXPECT_EQ(p.graphCount, c.graphs) << c.page;
    EXPECT_EQ(p.curveCount, c.curves) << c.page;
    EXPECT_EQ(p.labelOrigin, c.origin) << c.page;
    EXPECT_EQ(p.texts, c.texts) << c.page;
    EXPECT_EQ(static_cast<int>(p.curves.size()), c.graphs * c.curves) << c.page;
    // Only the additional-information page asks for the automatic X range to be switched off.
    EXPECT_EQ(p.autoXOff, c.page == PageAdditionalInfo);
    EXPECT_FALSE(p.showScrollBar);
    EXPECT_EQ(p.width, 800);
  }
  EXPECT_TRUE(Show(PageEmpty).empty);
}

// A simulated series, a Cadzow result, a compared file and other methods change the subtitle, the
// captions and the legend.
TEST_F(PageContentsTest, SourceParameterMethodsAndComparedLines) {
  doc.seriesFromFile = false;
  doc.cadzowResult = true;
  doc.comparisonFromFile = true;
  doc.compareFileName = "ref.csv";
  a.page.covarianceMethod = CovarianceMethod::kToeplitz;
  a.page.reconstructionMethod = ReconstructionMethod::kProjection;
  PageContents p = Show(PageInitialAndReconstructed);
  EXPECT_EQ(p.texts.subtitles, Lines{"Program simulation"});
  EXPECT_EQ(p.texts.firstCaptions, Lines{"Cadzow iterations: L=6, N=4"});
  EXPECT_EQ(p.texts.secondCaptions,
            Lines{"Methods:   CM - Toeplitz,   Reconstruction - Projection"});
  EXPECT_EQ(p.texts.legends, (Lines{"Initial series", "Rec. series (Cadzow)"}));
  // The reconstruction page keeps its own name after Cadzow iterations.
  EXPECT_EQ(Show(PageReconstructed).texts.legends, Lines{"Reconstructed series"});

  // With a compared file, the deviations page becomes two graphs of one curve each, both subtitled
  // with the file name. The fixture's default is one graph of two curves.
  p = Show(PageDeviations);
  EXPECT_EQ(p.graphCount, 2);
  EXPECT_EQ(p.curveCount, 1);
  EXPECT_EQ(p.texts.titles, (Lines{"Total deviation", "Deviation for missing values"}));
  EXPECT_EQ(p.texts.subtitles, (Lines{"Compared series: ref.csv", "Compared series: ref.csv"}));
  EXPECT_EQ(p.texts.firstCaptions,
            (Lines{"Axis X: number of iteration", "Axis X: number of iteration"}));
  EXPECT_EQ(p.texts.legends, p.texts.titles);
  ASSERT_EQ(p.curves.size(), 2u);
  EXPECT_EQ(p.curves[1].length(), 3);
  // Index 2 is missing in a.cadzowDeviationMissing, yet the page's copy has it present, with value
  // 2 * 2.5.
  EXPECT_TRUE(p.curves[1].isValid(2));  // all present
  EXPECT_EQ(p.curves[1].value(2), 5.0);
}

TEST_F(PageContentsTest, CurvesAreCopiesOfTheResults) {
  PageContents p = Show(PageInitialAndReconstructed);
  EXPECT_EQ(p.curves[0], a.series);
  EXPECT_EQ(p.curves[1], a.reconstructed);
  EXPECT_FALSE(p.curves[0].isValid(7));

  p = Show(PageSingularValues);
  ASSERT_EQ(p.curves[0].length(), 5);
  for (int t = 1; t <= 5; ++t) {
    // Each singular value is the square root of its eigenvalue: t = 2 gives sqrt(8), about 2.83.
    EXPECT_DOUBLE_EQ(p.curves[0].value(t), std::sqrt(4.0 * t));
    EXPECT_TRUE(p.curves[0].isValid(t));
  }
  EXPECT_FALSE(a.eigenvalues.isValid(1));  // the analysis' flags stay

  p = Show(PageAdditionalInfo);
  EXPECT_EQ(p.curves[0], a.columnsAfterDeletion);
  EXPECT_EQ(p.curves[1], a.distortedRatio);
}

// With firstEigenvector 2, eigenvectors 2 and 3 are shown. At 490 x 300 a scroll bar stands at x =
// 475 and the panel narrows to that width. Its maximum is 4 for 5 eigenvectors shown two at a
// time, and its position is the first eigenvector shown.
TEST_F(PageContentsTest, EigenvectorPageAndItsScrollBar) {
  doc.firstEigenvector = 2;
  PageContents p = Show(PageEigenvectors, 490, 300);
  EXPECT_EQ(p.texts.titles, (Lines{"Eigenvector #2", "Eigenvector #3"}));
  EXPECT_EQ(p.texts.subtitles, (Lines{"Share: 24.50 %", "Share: 12.25 %"}));
  EXPECT_EQ(p.texts.legends, p.texts.titles);
  ASSERT_EQ(p.curves.size(), 2u);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(p.curves[0].value(i), 10 * i + 2);
    EXPECT_EQ(p.curves[1].value(i), 10 * i + 3);
    EXPECT_TRUE(p.curves[0].isValid(i));
  }
  EXPECT_TRUE(p.showScrollBar);
  EXPECT_EQ(p.scrollBarX, 475);
  EXPECT_EQ(p.width, 475);
  EXPECT_EQ(p.scrollMax, 4);
  EXPECT_EQ(p.scrollPosition, 2);

  // At 480 x 300 and at 800 x 240 there is no bar, and the panel keeps the full width.
  for (auto [w, h] : {std::pair{480, 300}, std::pair{800, 240}}) {
    p = Show(PageEigenvectors, w, h);
    EXPECT_FALSE(p.showScrollBar) << w << "x" << h;
    EXPECT_EQ(p.width, w);
  }
}

TEST_F(PageContentsTest, RenderingWritesOnlyThePageOptions) {
  PageGraphs graphs;
  const GraphOptionsSet before = doc.graphOptions;
  const MaskedSeries series = a.series;
  doc.graphOptions[GraphIndexOfPage(PageInitialSeries)].AutoX = false;
  doc.graphOptions[GraphIndexOfPage(PageInitialSeries)].XLeftBound = 5;
  doc.graphOptions[GraphIndexOfPage(PageInitialSeries)].XRightBound = 5;
  doc.currentPage = PageInitialSeries;
  const QImage image = Draw(graphs, 640, 480);
  EXPECT_EQ(image.size(), QSize(640, 480));
  const GraphOptions& o = doc.graphOptions[1];
  EXPECT_EQ(o.XLeftBound, 1);  // equal bounds: whole series, reset
  EXPECT_EQ(o.XRightBound, 20);
  EXPECT_EQ(o.YLowerBound, 1);  // the automatic range, 7 missing
  EXPECT_EQ(o.YUpperBound, 20);
  EXPECT_EQ(graphs[1].pointCount(), 20);
  EXPECT_EQ(a.series, series);
  for (int g = 0; g < kGraphCount; ++g) {
    if (g != 1) {
      EXPECT_EQ(doc.graphOptions[g], before[g]) << g;
    }
  }

  // The additional-information page switches its graph's AutoX off for good.
  doc.currentPage = PageAdditionalInfo;
  // The switch to AutoX off lasts because Draw stores it with RememberIn.
  Draw(graphs, 640, 480);
  EXPECT_FALSE(doc.graphOptions[0].AutoX);
  EXPECT_TRUE(graphs[0].drewGraphs());
}

// Drawing changes nothing in the document: what the page's options are to
// remember comes back with the picture, and only the caller stores it.
TEST_F(PageContentsTest, DrawingReturnsWhatTheOptionsRemember) {
  // RenderPage gets a const document here, so any change of options can reach it only through
  // drawn.options and RememberIn.
  PageGraphs graphs;
  doc.graphOptions[GraphIndexOfPage(PageInitialSeries)].XLeftBound = 5;
  doc.graphOptions[GraphIndexOfPage(PageInitialSeries)].XRightBound = 5;
  const GraphOptionsSet before = doc.graphOptions;
  const CVorelDoc& document = doc;
  doc.currentPage = PageInitialSeries;
  const RenderedPage drawn = RenderPage(document, a.page, graphs, 640, 480);
  EXPECT_TRUE(doc.graphOptions == before);
  ASSERT_TRUE(drawn.options.has_value());
  EXPECT_EQ(drawn.graphIndex, GraphIndexOfPage(PageInitialSeries));
  EXPECT_EQ(drawn.options->XLeftBound, 1);
  EXPECT_EQ(drawn.options->XRightBound, 20);
  EXPECT_EQ(drawn.options->YUpperBound, 20);
  GraphOptionsSet remembered = before;
  drawn.RememberIn(remembered);
  EXPECT_EQ(remembered[1], *drawn.options);

  // The additional-information page asks for AutoX off; the empty page for nothing.
  doc.currentPage = PageAdditionalInfo;
  // AutoX off is only asked for: the document keeps AutoX true until a caller stores it.
  const RenderedPage info = RenderPage(document, a.page, graphs, 640, 480);
  EXPECT_TRUE(doc.graphOptions[0].AutoX);
  ASSERT_TRUE(info.options.has_value());
  EXPECT_FALSE(info.options->AutoX);
  doc.currentPage = PageEmpty;
  const RenderedPage empty = RenderPage(document, a.page, graphs, 640, 480);
  EXPECT_FALSE(empty.options.has_value());
  // The empty page returns no options, so RememberIn leaves the set as it was.
  empty.RememberIn(remembered);
  EXPECT_EQ(remembered[1], *drawn.options);
}

// A document whose analysis has no results yet (no series, no step) shows
// its pages without curves instead of failing; its own parameters name them.
TEST(PageResultsOf, ResultsNotComputedAreShownAsNoCurve) {
  // With no pipeline results, Of gives null pointers, but windowLength still comes from the
  // settings (7).
  QTemporaryDir dir;
  test::RecordingHost host(dir.path().toStdString());
  CVorelDoc doc(host);
  doc.settings.SetWindowLength(7);
  const PageResults r = PageResults::Of(doc);
  EXPECT_EQ(r.eigenvalues, nullptr);
  EXPECT_EQ(r.reconstructed, nullptr);
  EXPECT_EQ(r.columnsAfterDeletion, nullptr);
  EXPECT_EQ(r.cadzowDeviationValid, nullptr);
  EXPECT_EQ(r.windowLength, 7);
  PageGraphs graphs;
  for (int page = PageAdditionalInfo; page <= PageDeviations; ++page) {
    doc.currentPage = page;
    const PageContents c = MakePageContents(doc, 800, 600);
    // Every curve is empty except the document's own comparison series, and each page still draws
    // a full 800 x 600 image.
    for (const MaskedSeries& curve : c.curves) {
      // The deviations page shows the document's own comparison series too.
      if (!(curve == doc.comparisonSeries)) {
        EXPECT_EQ(curve.length(), 0) << page;
      }
    }
    // This overload takes no PageResults and works from the document alone.
    const RenderedPage drawn = RenderPage(doc, graphs, 800, 600);
    EXPECT_EQ(drawn.image.size(), QSize(800, 600)) << page;
  }
}

// The pages name the parameters of the results they show.
TEST(PageResultsOf, ParametersOfTheResultsShown) {
  QTemporaryDir dir;
  test::RecordingHost host(dir.path().toStdString());
  CVorelDoc doc(host);
  MaskedSeries series(30);
  for (int t = 1; t <= 30; ++t) series.value(t) = std::sin(0.8 * t) + 0.01 * t;
  doc.pipeline.SetSeries(series);
  AnalysisSettings s;
  s.SetWindowLength(6);
  s.covarianceMethod = CovarianceMethod::kToeplitz;
  s.ChooseEigentriples(1, 2);
  s.reconstructionMethod = ReconstructionMethod::kPrincipalComponents;
  doc.pipeline.Run(s);
  // The document's settings moved on since (as a dialog's Cancel leaves them).
  doc.settings = s;
  doc.settings.SetWindowLength(9);
  doc.settings.covarianceMethod = CovarianceMethod::kSvd;
  doc.settings.reconstructionMethod = ReconstructionMethod::kProjection;
  PageResults r = PageResults::Of(doc);
  EXPECT_EQ(r.windowLength, 6);
  EXPECT_EQ(r.covarianceMethod, CovarianceMethod::kToeplitz);
  EXPECT_EQ(r.reconstructionMethod, ReconstructionMethod::kPrincipalComponents);
  // The settings' cadzowWindowLength (9) is used while there is no Cadzow result.
  EXPECT_EQ(r.cadzowWindowLength, 9);  // no Cadzow result: the settings'
  EXPECT_EQ(r.reconstructed, &doc.pipeline.reconstructed());

  s.cadzowWindowLength = 8;
  s.cadzowIterations = 2;
  NullProgress progress;
  // The test requires an empty result from the run before it reads the Cadzow parameters, which
  // then come from this run: 8 and 2.
  ASSERT_FALSE(doc.pipeline.RunCadzowIterations(s, progress, nullptr).has_value());
  r = PageResults::Of(doc);
  EXPECT_EQ(r.cadzowWindowLength, 8);
  EXPECT_EQ(r.cadzowIterations, 2);
}

TEST_F(PageContentsTest, EigenvectorPageAt490ShowsTheMessage) {
  PageGraphs graphs;
  doc.currentPage = PageEigenvectors;
  // At 490 x 400 the eigenvector graph is 475 wide and draws no graphs; at 600 wide it draws them.
  const QImage image = Draw(graphs, 490, 400);
  EXPECT_EQ(image.width(), 490);
  EXPECT_EQ(graphs[3].width(), 475);
  EXPECT_FALSE(graphs[3].drewGraphs());
  Draw(graphs, 600, 400);
  EXPECT_TRUE(graphs[3].drewGraphs());
}

TEST_F(PageContentsTest, EmptyPageIsAFramedWhiteRectangle) {
  PageGraphs graphs;
  doc.currentPage = PageEmpty;
  // The empty page is a black one-pixel frame along the image edges with white everywhere inside.
  const QImage image = Draw(graphs, 300, 200);
  ASSERT_EQ(image.size(), QSize(300, 200));
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{299, 0}, std::pair{0, 199}, std::pair{299, 199},
                      std::pair{150, 0}, std::pair{0, 100}}) {
    EXPECT_EQ(image.pixel(x, y), black) << x << "," << y;
  }
  for (int y = 1; y < 199; ++y) {
    for (int x = 1; x < 299; ++x) ASSERT_EQ(image.pixel(x, y), white);
  }
}

}  // namespace
}  // namespace vorel
