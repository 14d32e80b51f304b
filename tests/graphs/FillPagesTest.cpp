// The reconstruction pages after a gap-filling method with a residual fill:
// the signal's fill and the residual's fill drawn apart at the gaps.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "RecordingHost.h"
#include "document/CVorelDoc.h"
#include "graphs/Graph.h"
#include "graphs/PageContents.h"

namespace vorel {
namespace {

// Two harmonics and an AR-like wiggle, with gaps of 1, 3 and 5 points (one at
// the start).
MaskedSeries SeriesWithGaps() {
  const int N = 120;
  MaskedSeries s(N);
  double e = 0.0;
  for (int t = 1; t <= N; ++t) {
    e = 0.7 * e + 0.3 * std::sin(1.7 * t * t);
    s.set(t, 5.0 + 2.0 * std::sin(2 * M_PI * t / 12.0) + e, true);
  }
  for (int t : {1, 2, 30, 60, 61, 62, 90, 91, 92, 93, 94}) s.setValid(t, false);
  return s;
}

class FillPagesTest : public testing::Test {
 protected:
  FillPagesTest() : host(dir.path().toStdString()), doc(host) {}

  void Run(ResidualFillMethod residual) {
    doc.pipeline.SetSeries(SeriesWithGaps());
    doc.settings.SetWindowLength(24);
    doc.settings.eigentriples.assign(3, 1);
    doc.settings.reconstructionMethod = ReconstructionMethod::kIterative;
    doc.settings.residualFill = residual;
    doc.pipeline.Run(doc.settings);
    doc.highestPage = PageResiduals;
  }
  PageContents Show(int page) {
    doc.currentPage = page;
    return MakePageContents(doc, 800, 600);
  }

  QTemporaryDir dir;
  test::RecordingHost host;
  CVorelDoc doc;
};

TEST_F(FillPagesTest, TheSignalsAndTheResidualsFillAreDrawnApart) {
  // The signal alone: the same fill without a residual fill.
  Run(ResidualFillMethod::None);
  const MaskedSeries signalOnly = doc.pipeline.reconstructed();
  EXPECT_EQ(Show(PageInitialAndReconstructed).curveCount, 2) << "nothing to draw apart";

  Run(ResidualFillMethod::Ar);
  const MaskedSeries& series = doc.pipeline.series();
  const MaskedSeries& rec = doc.pipeline.reconstructed();
  const auto nextToGap = [&](int t) {
    return series.isValid(t) &&
           ((t > 1 && !series.isValid(t - 1)) || (t < series.length() && !series.isValid(t + 1)));
  };

  const PageContents both = Show(PageInitialAndReconstructed);
  ASSERT_EQ(both.curveCount, 3);
  ASSERT_EQ(both.curves.size(), 3u);
  EXPECT_EQ(both.texts.legends[2], "Signal's fill at the gaps");
  EXPECT_NE(both.texts.secondCaptions[0].find("Residual fill - AR("), std::string::npos)
      << both.texts.secondCaptions[0];
  EXPECT_EQ(both.missingMarks.back(), Graph::kMarkNone);
  const MaskedSeries& signal = both.curves[2];
  for (int t = 1; t <= series.length(); ++t) {
    SCOPED_TRACE(t);
    if (!series.isValid(t)) {
      ASSERT_TRUE(signal.isValid(t));
      EXPECT_NEAR(signal.value(t), signalOnly.value(t), 1e-9);
    } else if (nextToGap(t)) {
      ASSERT_TRUE(signal.isValid(t));
      EXPECT_EQ(signal.value(t), rec.value(t));
    } else {
      EXPECT_FALSE(signal.isValid(t));
    }
  }
  // The residual fill moved the gaps' values somewhere.
  double moved = 0.0;
  for (int t = 1; t <= series.length(); ++t) {
    if (!series.isValid(t)) moved += std::abs(rec.value(t) - signalOnly.value(t));
  }
  EXPECT_GT(moved, 1e-3);

  const PageContents alone = Show(PageReconstructed);
  ASSERT_EQ(alone.curveCount, 2);
  EXPECT_EQ(alone.curves[1], signal);

  // The residuals page: the residual's fill at the gaps, the residuals beside them.
  const PageContents residuals = Show(PageResiduals);
  ASSERT_EQ(residuals.curveCount, 2);
  const MaskedSeries& fill = residuals.curves[1];
  for (int t = 1; t <= series.length(); ++t) {
    SCOPED_TRACE(t);
    if (!series.isValid(t)) {
      ASSERT_TRUE(fill.isValid(t));
      EXPECT_NEAR(signal.value(t) + fill.value(t), rec.value(t), 1e-9);
    } else if (nextToGap(t)) {
      EXPECT_EQ(fill.value(t), series.value(t) - rec.value(t));
    } else {
      EXPECT_FALSE(fill.isValid(t));
    }
  }
}

// After Cadzow iterations the reconstruction has no residual fill of its own.
TEST_F(FillPagesTest, CadzowResultsDrawNoResidualFill) {
  Run(ResidualFillMethod::Linear);
  EXPECT_EQ(Show(PageResiduals).curveCount, 2);
  doc.settings.cadzowIterations = 2;
  NullProgress none;
  ASSERT_FALSE(doc.pipeline.RunCadzowIterations(doc.settings, none, nullptr).has_value());
  doc.cadzowResult = true;
  EXPECT_EQ(Show(PageInitialAndReconstructed).curveCount, 2);
  EXPECT_EQ(Show(PageResiduals).curveCount, 1);
}

}  // namespace
}  // namespace vorel
