// The page of the check of the filling: one curve per window length (and
// residual fill) over r, the references, the chosen cell, refused cells left
// out and counted, a table of one cell, and the page drawn through the
// document's page description.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>
#include <string>

#include "RecordingHost.h"
#include "document/CVorelDoc.h"
#include "graphs/CrossValidationPage.h"
#include "graphs/PageContents.h"
#include "graphs/PageRenderer.h"

namespace vorel {
namespace {

CrossValidationRow Row(ReconstructionMethod method, int window, int rank, double rmse,
                       ResidualFillMethod residual = ResidualFillMethod::None, int refused = 0) {
  CrossValidationRow row;
  row.method = method;
  row.window = window;
  row.rank = rank;
  row.rmse = rmse;
  row.rmseSpread = rmse / 10.0;
  row.residual = residual;
  row.refused = refused;
  return row;
}

// Windows 12 and 24 at r = 1..3 (the cell L=24 r=3 refused on a seed), then
// linear interpolation and the state-space fill; L=24 r=2 chosen.
FillChoiceResult Grid() {
  using M = ReconstructionMethod;
  FillChoiceResult r;
  r.table.rows = {Row(M::kIterative, 12, 1, 0.9),  Row(M::kIterative, 12, 2, 0.5),
                  Row(M::kIterative, 12, 3, 0.45), Row(M::kIterative, 24, 3, 0.3),
                  Row(M::kIterative, 24, 1, 0.8),  Row(M::kIterative, 24, 2, 0.2),
                  Row(M::kLinear, 0, 0, 0.7),      Row(M::kStateSpace, 0, 0, 0.6)};
  r.table.rows[3].refused = 1;
  r.table.linear = 6;
  r.table.stateSpace = 7;
  r.table.hidden = {12, 13};
  r.chosen = 5;
  r.runnerUp = 7;
  return r;
}

TEST(CrossValidationPlot, OneCurvePerWindowWithTheChosenCellAndTheReferences) {
  const FillChoiceResult result = Grid();
  const CrossValidationPlot plot = CrossValidationPlot::Of(result);
  ASSERT_EQ(plot.curves.size(), 2u);
  EXPECT_EQ(plot.curves[0].legend, "L=12");
  EXPECT_EQ(plot.curves[1].legend, "L=24");
  // The cells by increasing r; the refused one left out and counted.
  ASSERT_EQ(plot.curves[0].points.size(), 3u);
  ASSERT_EQ(plot.curves[1].points.size(), 2u);
  EXPECT_EQ(plot.curves[1].refused, 1);
  EXPECT_EQ(plot.curves[1].points[0].rank, 1);
  EXPECT_EQ(plot.curves[1].points[1].rank, 2);
  EXPECT_DOUBLE_EQ(plot.curves[1].points[1].rmse, 0.2);
  EXPECT_DOUBLE_EQ(plot.curves[1].points[1].spread, 0.02);
  // The chosen row (5) is the second cell of L=24.
  EXPECT_EQ(plot.chosenCurve, 1);
  EXPECT_EQ(plot.chosenPoint, 1);
  EXPECT_EQ(plot.curves[1].points[1].row, 5);
  EXPECT_EQ(plot.chosenReference, -1);
  ASSERT_EQ(plot.references.size(), 2u);
  EXPECT_EQ(plot.references[0].legend, "linear interpolation 0.7");
  EXPECT_EQ(plot.references[1].legend, "state-space fill 0.6");
  // The axes hold every cell with its spread and every reference.
  EXPECT_EQ(plot.rankFirst, 1);
  EXPECT_EQ(plot.rankLast, 3);
  EXPECT_LE(plot.low, 0.2 - 0.02);
  EXPECT_GE(plot.high, 0.9 + 0.09);
  EXPECT_EQ(plot.summary, result.Summary());
  EXPECT_EQ(plot.hidden, "Hidden values per seed: 12, 13 (2 seeds); fills refused: 1");
}

TEST(CrossValidationPlot, ResidualFillsMakeCurvesOfTheirOwnAndAReferenceCanBeChosen) {
  using M = ReconstructionMethod;
  FillChoiceResult r;
  r.table.rows = {Row(M::kIterative, 24, 1, 0.5, ResidualFillMethod::None),
                  Row(M::kIterative, 24, 1, 0.4, ResidualFillMethod::Ar),
                  Row(M::kIterative, 24, 2, 0.3, ResidualFillMethod::None),
                  Row(M::kIterative, 24, 2, 0.35, ResidualFillMethod::Ar),
                  Row(M::kStateSpace, 0, 0, 0.1)};
  r.table.stateSpace = 4;
  r.table.hidden = {10};
  r.chosen = 4;
  const CrossValidationPlot plot = CrossValidationPlot::Of(r);
  ASSERT_EQ(plot.curves.size(), 2u);
  EXPECT_EQ(plot.curves[0].legend, "L=24, residual none");
  EXPECT_EQ(plot.curves[1].legend, "L=24, residual ar");
  EXPECT_EQ(plot.curves[0].points.size(), 2u);
  EXPECT_EQ(plot.chosenCurve, -1);
  EXPECT_EQ(plot.chosenReference, 0);
  EXPECT_EQ(plot.hidden, "Hidden values per seed: 10 (1 seed)");
}

// Each combined curve takes the colour of the iterative curve of its window
// and residual fill, dashed; curves of other windows or residual fills take
// colours of their own.
TEST(CrossValidationPlot, CombinedCurvesShareTheirIterativeColourDashed) {
  using M = ReconstructionMethod;
  using R = ResidualFillMethod;
  FillChoiceResult r;
  r.table.rows = {Row(M::kIterative, 24, 1, 0.5, R::Ar), Row(M::kCombined, 24, 1, 0.4, R::Ar),
                  Row(M::kIterative, 36, 1, 0.6, R::Ar), Row(M::kCombined, 36, 1, 0.45, R::Ar),
                  Row(M::kIterative, 24, 1, 0.7, R::None)};
  r.table.hidden = {10};
  r.chosen = 1;
  const CrossValidationPlot plot = CrossValidationPlot::Of(r);
  ASSERT_EQ(plot.curves.size(), 5u);
  std::map<std::string, const CrossValidationCurve*> by;
  for (const CrossValidationCurve& c : plot.curves) by[c.legend] = &c;
  const auto& it24 = *by.at("iterative L=24, residual ar");
  const auto& co24 = *by.at("combined L=24, residual ar");
  const auto& it36 = *by.at("iterative L=36, residual ar");
  const auto& co36 = *by.at("combined L=36, residual ar");
  const auto& none24 = *by.at("iterative L=24, residual none");
  EXPECT_EQ(co24.colour, it24.colour);
  EXPECT_EQ(co36.colour, it36.colour);
  EXPECT_NE(it24.colour, it36.colour);
  EXPECT_NE(none24.colour, it24.colour);
  EXPECT_NE(none24.colour, it36.colour);
  EXPECT_TRUE(co24.dashed);
  EXPECT_TRUE(co36.dashed);
  EXPECT_FALSE(it24.dashed || it36.dashed || none24.dashed);
}

TEST(CrossValidationPlot, ASingleCellIsAPointAtTheChosenCount) {
  // No grid: the settings' own choice (rank 0) of three eigentriples.
  FillChoiceResult r;
  r.settings.ChooseEigentriples(1, 3);
  r.table.rows = {Row(ReconstructionMethod::kIterative, 24, 0, 0.25),
                  Row(ReconstructionMethod::kLinear, 0, 0, 0.5)};
  r.table.linear = 1;
  r.table.hidden = {5, 5, 6};
  r.chosen = 0;
  const CrossValidationPlot plot = CrossValidationPlot::Of(r);
  ASSERT_EQ(plot.curves.size(), 1u);
  ASSERT_EQ(plot.curves[0].points.size(), 1u);
  EXPECT_EQ(plot.curves[0].points[0].rank, 3);
  EXPECT_EQ(plot.rankFirst, 3);
  EXPECT_EQ(plot.rankLast, 3);
  EXPECT_EQ(plot.chosenCurve, 0);
  EXPECT_LT(plot.low, plot.high);
}

// The colour of the chosen cell's ring (red), found in a picture.
bool HasRing(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 40 && c.blue() < 40) return true;
    }
  }
  return false;
}

TEST(CrossValidationPage, DrawnThroughThePageDescription) {
  QTemporaryDir dir;
  test::RecordingHost host(dir.path().toStdString());
  CVorelDoc doc(host);
  doc.currentPage = PageCheckFilling;
  const FillChoiceResult result = Grid();
  PageResults results;
  results.crossValidation = &result;
  const PageContents c = MakePageContents(doc, results, 800, 600);
  EXPECT_FALSE(c.empty);
  EXPECT_TRUE(c.ownRenderer);
  EXPECT_EQ(c.graphIndex, GraphIndexOfPage(PageCheckFilling));
  ASSERT_EQ(c.texts.subtitles.size(), 1u);
  EXPECT_EQ(c.texts.subtitles[0], result.Summary());

  PageGraphs graphs;
  const RenderedPage page = RenderPage(doc, results, graphs, 800, 600);
  ASSERT_EQ(page.image.width(), 800);
  EXPECT_EQ(page.graphIndex, GraphIndexOfPage(PageCheckFilling));
  EXPECT_TRUE(HasRing(page.image));
  // Without a chosen cell there is no ring; too small a view says so.
  FillChoiceResult none = Grid();
  none.chosen = -1;
  EXPECT_FALSE(HasRing(
      RenderCrossValidationPage(CrossValidationPlot::Of(none), doc.graphOptions[0], 800, 600)));
  const QImage tiny =
      RenderCrossValidationPage(CrossValidationPlot::Of(result), doc.graphOptions[0], 120, 90);
  EXPECT_FALSE(HasRing(tiny));
}

}  // namespace
}  // namespace vorel
