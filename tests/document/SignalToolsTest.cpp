// The document's tools for choosing and continuing the signal: the
// w-correlation count and page, the group sent to the choice, the periods in
// the choice lists, the forecast dialog and page, their commands' enabling,
// Next and Previous on their pages, and the settings file's new keys.

#include <fstream>
#include <sstream>

#include "DocumentFixture.h"
#include "document/SettingsFile.h"
#include "document/SignalCommandIds.h"
#include "document/dialogs/CDialogForecast.h"
#include "document/dialogs/CDialogWCorrelation.h"
#include "engine/Exceptions.h"

namespace vorel::test {
namespace {

using D = CDialogEVGrouping;

TEST(EVGroupingLine, SharesWithThreeSignificantDigitsAndPeriods) {
  // Shares of 0.1 % and more keep three decimals; smaller ones read with three
  // significant digits, so that they differ where they differ.
  EXPECT_EQ(D::Line(3, 1.0, 4.0), "  3 (25.000 %)");
  EXPECT_EQ(D::Line(14, 1.84e-5, 1.0), " 14 (0.00184 %)");
  EXPECT_EQ(D::Line(15, 1.85e-5, 1.0), " 15 (0.00185 %)");
  EXPECT_EQ(D::Line(2, 0.0, 1.0), "  2 (0.000 %)");
  EXPECT_EQ(D::Line(3, 1.84e-5, 1.0, 12.0), "  3 (0.00184 %, T = 12.0)");
  EXPECT_EQ(D::Line(1, 0.5, 1.0, std::nullopt), "  1 (50.000 %, T = -)");
}

class SignalToolsTest : public DocumentTest {
 protected:
  // A sine of period 12 with two gaps, decomposed at L = 24, eigentriples 1-2
  // reconstructed by principal components.
  void Analyse(bool reconstruct = true) {
    OpenData(WriteSeries("sine.txt", SineCells(96, {10, 50})));
    ExpectCovariance(24);
    doc->ExecuteCommand(kCmdNextStep);
    ASSERT_TRUE(doc->pipeline.hasDecomposition());
    if (!reconstruct) return;
    ExpectChoice({0, 1});
    doc->ExecuteCommand(kCmdChoiceOfEigenvectors);
    ExpectReconstruction(0);
    doc->ExecuteCommand(kCmdReconstruction);
    ASSERT_TRUE(doc->pipeline.hasReconstruction());
  }
  bool Enabled(int id) { return doc->IsCommandEnabled(id); }
};

TEST_F(SignalToolsTest, PeriodsComeWithTheDecompositionAndNameTheChoiceLines) {
  Analyse(false);
  ASSERT_TRUE(doc->pipeline.hasPeriods());
  std::vector<std::string> lines;
  host.Expect("CDialogEVGrouping")
      .Do([&](Dialog&, DialogControls& c) { lines = c.Lines(D::kIdNotUsed); })
      .Cancel();
  doc->ExecuteCommand(kCmdChoiceOfEigenvectors);
  ASSERT_GE(lines.size(), 2u);
  // The harmonic pair: period 12 on both lines.
  EXPECT_NE(lines[0].find(", T = 12.0)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(", T = 12.0)"), std::string::npos) << lines[1];
}

TEST_F(SignalToolsTest, PeriodsFollowTheEigentriplesComputedInTheChoice) {
  // Only the leading 4 computed; "Compute more" brings 8, each with its period.
  doc->settings.eigentriplesComputed = 4;
  Analyse(false);
  ASSERT_EQ(doc->pipeline.computedCount(), 4);
  std::vector<std::string> before, after;
  host.Expect("CDialogEVGrouping")
      .Do([&](Dialog&, DialogControls& c) { before = c.Lines(D::kIdNotUsed); })
      .Press(D::kIdComputeMore)
      .Do([&](Dialog&, DialogControls& c) { after = c.Lines(D::kIdNotUsed); })
      .Cancel();
  doc->ExecuteCommand(kCmdChoiceOfEigenvectors);
  ASSERT_EQ(before.size(), 4u);
  ASSERT_EQ(after.size(), 8u);
  for (const std::string& line : after) EXPECT_NE(line.find(", T = "), std::string::npos) << line;
}

TEST_F(SignalToolsTest, WCorrelationCountPageAndGroupSentToTheChoice) {
  EXPECT_FALSE(Enabled(kCmdWCorrelations));
  EXPECT_FALSE(Enabled(kCmdPageWCorrelation));
  Analyse(false);
  EXPECT_TRUE(Enabled(kCmdWCorrelations));
  EXPECT_TRUE(Enabled(kCmdPagePairs));
  EXPECT_FALSE(Enabled(kCmdForecast));

  // A count outside 1..L is refused and the dialog stays open.
  host.Expect("CDialogWCorrelation")
      .Type(CDialogWCorrelation::kIdCount, "25")
      .Ok()
      .Type(CDialogWCorrelation::kIdCount, "0")
      .Ok()
      .Type(CDialogWCorrelation::kIdCount, "4")
      .Ok();
  doc->ExecuteCommand(kCmdWCorrelations);
  EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{ExceptionWCorrelationCount::kMessage,
                                                           ExceptionWCorrelationCount::kMessage}));
  ASSERT_TRUE(doc->pipeline.hasWCorrelations());
  EXPECT_EQ(doc->pipeline.wcorrelations().rows(), 4);
  EXPECT_EQ(doc->settings.wcorrelationCount, 4);
  EXPECT_EQ(doc->currentPage, PageWCorrelation);
  // The computation is long work that offers Cancel.
  ASSERT_FALSE(host.progressInLongWork.empty());
  const std::vector<std::string>& last = host.progressInLongWork.back();
  EXPECT_NE(std::find(last.begin(), last.end(), "offer cancel"), last.end());

  // Shown again, the matrix of that count is kept (no long work).
  const int works = host.longWorks;
  doc->ExecuteCommand(kCmdPageEigenvectors);
  doc->ExecuteCommand(kCmdPageWCorrelation);
  EXPECT_EQ(host.longWorks, works);
  EXPECT_EQ(doc->currentPage, PageWCorrelation);

  // Without a dragged group, nothing to send; with 1..2 the choice opens with
  // those two chosen.
  EXPECT_FALSE(Enabled(kCmdUseAsChosenEigentriples));
  doc->groupFirst = 1;
  doc->groupLast = 2;
  EXPECT_TRUE(Enabled(kCmdUseAsChosenEigentriples));
  std::vector<std::string> used;
  host.Expect("CDialogEVGrouping")
      .Do([&](Dialog&, DialogControls& c) { used = c.Lines(D::kIdUsed); })
      .Ok();
  doc->ExecuteCommand(kCmdUseAsChosenEigentriples);
  ASSERT_EQ(used.size(), 2u);
  EXPECT_EQ(used[0].substr(0, 5), "  1 (");
  EXPECT_EQ(used[1].substr(0, 5), "  2 (");
  EXPECT_EQ(doc->pipeline.selectedCount(), 2);
  EXPECT_EQ(doc->nextStep, kStepReconstruction);
}

TEST_F(SignalToolsTest, CancelledWCorrelationsLeaveTheAnalysisAsItWas) {
  Analyse(false);
  host.cancelProgress = true;
  host.Expect("CDialogWCorrelation").Type(CDialogWCorrelation::kIdCount, "6").Ok();
  const int page = doc->currentPage;
  doc->ExecuteCommand(kCmdWCorrelations);
  EXPECT_FALSE(doc->pipeline.hasWCorrelations());
  EXPECT_EQ(doc->currentPage, page);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SignalToolsTest, ForecastDialogPageAndRefusals) {
  Analyse();
  EXPECT_TRUE(Enabled(kCmdForecast));
  EXPECT_FALSE(Enabled(kCmdPageForecast));
  host.Expect("CDialogForecast")
      .Type(CDialogForecast::kIdSteps, "0")
      .Ok()
      .Type(CDialogForecast::kIdSteps, "12")
      .Choose(CDialogForecast::kIdInterval, 1)
      .Type(CDialogForecast::kIdLevel, "150")
      .Ok()
      .Type(CDialogForecast::kIdLevel, "90")
      .Type(CDialogForecast::kIdReplicates, "20")
      .Choose(CDialogForecast::kIdRecurrent, 1)
      .Ok();
  doc->ExecuteCommand(kCmdForecast);
  EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{ExceptionForecastSteps::kMessage,
                                                           ExceptionIntervalLevel::kMessage}));
  ASSERT_TRUE(doc->pipeline.hasForecast());
  const ForecastResult& f = doc->pipeline.forecast();
  ASSERT_EQ(f.forward.size(), 12);
  ASSERT_TRUE(f.hasInterval());
  EXPECT_EQ(doc->settings.forecastMethod, ForecastMethod::kVector);
  EXPECT_DOUBLE_EQ(doc->settings.forecastLevel, 0.9);
  EXPECT_EQ(doc->settings.forecastReplicates, 20);
  // The sine continued: sin(2 pi t / 12) at t = 97..108.
  for (int h = 0; h < 12; ++h) {
    EXPECT_NEAR(f.forward(h), std::sin(2 * M_PI * (97 + h) / 12.0), 1e-6) << h;
    EXPECT_LE(f.lower(h), f.upper(h));
  }
  EXPECT_EQ(doc->currentPage, PageForecast);
  EXPECT_TRUE(Enabled(kCmdPageForecast));

  // Previous goes back to the initial and reconstructed series; a new choice
  // drops the forecast and its page.
  doc->ExecuteCommand(kCmdPreviousStep);
  EXPECT_EQ(doc->currentPage, PageInitialAndReconstructed);
  ExpectChoice({0});
  doc->ExecuteCommand(kCmdChoiceOfEigenvectors);
  EXPECT_FALSE(doc->pipeline.hasForecast());
  EXPECT_FALSE(Enabled(kCmdPageForecast));
}

TEST_F(SignalToolsTest, CancelledForecastKeepsTheFormerOne) {
  Analyse();
  host.Expect("CDialogForecast").Type(CDialogForecast::kIdSteps, "5").Ok();
  doc->ExecuteCommand(kCmdForecast);
  ASSERT_TRUE(doc->pipeline.hasForecast());
  host.cancelProgress = true;
  host.Expect("CDialogForecast")
      .Type(CDialogForecast::kIdSteps, "9")
      .Choose(CDialogForecast::kIdInterval, 1)
      .Ok();
  doc->ExecuteCommand(kCmdForecast);
  ASSERT_TRUE(doc->pipeline.hasForecast());
  EXPECT_EQ(doc->pipeline.forecast().forward.size(), 5);
  EXPECT_FALSE(doc->pipeline.forecast().hasInterval());
}

TEST_F(SignalToolsTest, NextAndPreviousOnTheNewPages) {
  Analyse();
  struct Case {
    int from;
    int command;
    int to;
  };
  // The analysis has gone up to the residuals: Next from the pairs goes on to
  // the reconstruction, Previous from the matrix to the eigenvectors.
  const std::vector<Case> cases = {
      {PageWCorrelation, kCmdNextStep, PagePairs},
      {PagePairs, kCmdNextStep, PageReconstructed},
      {PageWCorrelation, kCmdPreviousStep, PageEigenvectors},
      {PagePairs, kCmdPreviousStep, PageWCorrelation},
      {PageForecast, kCmdPreviousStep, PageInitialAndReconstructed},
  };
  for (const Case& c : cases) {
    doc->currentPage = c.from;
    doc->ExecuteCommand(c.command);
    EXPECT_EQ(doc->currentPage, c.to) << c.from << " " << c.command;
  }
  // The specified pages keep their own order.
  doc->currentPage = PageEigenvectors;
  doc->ExecuteCommand(kCmdNextStep);
  EXPECT_EQ(doc->currentPage, PageReconstructed);
}

TEST_F(SignalToolsTest, LogScaleAndNewSectionsInTheSettingsFile) {
  doc->graphOptions[GraphIndexOfPage(PageSingularValues)].LogScale = true;
  doc->graphOptions[GraphIndexOfPage(PageForecast)].FontHeight = 14;
  doc->graphOptions[GraphIndexOfPage(PageWCorrelation)].ShowGrid = false;
  doc->SaveAllSettings();
  Restart();
  doc->LoadGraphSettings();
  EXPECT_TRUE(doc->graphOptions[GraphIndexOfPage(PageSingularValues)].LogScale);
  EXPECT_EQ(doc->graphOptions[GraphIndexOfPage(PageForecast)].FontHeight, 14);
  EXPECT_FALSE(doc->graphOptions[GraphIndexOfPage(PageWCorrelation)].ShowGrid);

  // An older file lacks the key and the sections: their options stay at the
  // defaults.
  SettingsFile(doc->settingsPath()).WriteDefaultSettings();
  std::ifstream in(doc->settingsPath());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("LogScale"), std::string::npos);
  EXPECT_EQ(text.str().find("FORECAST"), std::string::npos);
  Restart();
  doc->LoadGraphSettings();
  EXPECT_FALSE(doc->graphOptions[GraphIndexOfPage(PageSingularValues)].LogScale);
  EXPECT_EQ(doc->graphOptions[GraphIndexOfPage(PageForecast)].FontHeight, 10);
}

}  // namespace
}  // namespace vorel::test
