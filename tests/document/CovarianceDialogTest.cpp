// The covariance matrix dialog: checks in order, partial effects, and the
// additional-information path.

#include <algorithm>

#include "DocumentFixture.h"
#include "document/dialogs/CDialogEditSourceSeries.h"
#include "engine/Exceptions.h"

namespace vorel::test {
namespace {

using D = CDialogCovarianceMatrix;

class CovarianceDialogTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // 20 values, 6 and 7 missing; the window length starts at 10.
    OpenData(WriteSeries("s.txt", SineCells(20, {6, 7})));
  }
};

TEST_F(CovarianceDialogTest, ShowsTheAnalysisParameters) {
  ExpectCovariance(5, 1, 1);
  doc->ExecuteCommand(kCmdNextStep);
  doc->ExecuteCommand(kCmdPageInitialSeries);
  host.Expect("CDialogCovarianceMatrix")
      .Do([](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Text(D::kIdWindowLength), "5");
        EXPECT_EQ(c.Text(D::kIdThreshold), "1");
        EXPECT_EQ(c.State(D::kIdSvd), 1);
      })
      .Cancel();
  doc->ExecuteCommand(kCmdCovarianceMatrix);
  EXPECT_EQ(doc->settings.covarianceMethod, CovarianceMethod::kToeplitz);
  EXPECT_EQ(doc->settings.threshold, 1);
  EXPECT_EQ(doc->pipeline.settings().covarianceMethod, CovarianceMethod::kToeplitz);
  ExpectSteps(32, 22, 24);
}

TEST_F(CovarianceDialogTest, OkRunsTheDecompositionAndClearsTheChoice) {
  ExpectCovariance(5, 2, 0);
  doc->ExecuteCommand(kCmdNextStep);
  const SsaPipeline& a = doc->pipeline;
  EXPECT_EQ(a.settings().windowLength, 5);
  EXPECT_EQ(doc->settings.windowLength, 5);
  EXPECT_EQ(doc->settings.cadzowWindowLength, 5);
  EXPECT_EQ(a.settings().threshold, 2);
  EXPECT_EQ(a.settings().covarianceMethod, CovarianceMethod::kSvd);
  EXPECT_EQ(a.trajectory().rows(), 5);
  EXPECT_EQ(a.eigenvalues().length(), 5);
  EXPECT_EQ(a.eigenvectors().rows(), 5);
  EXPECT_EQ(a.selectedCount(), 0);
  // Every kept column has at most 2 missing components: all 16 are kept.
  EXPECT_EQ(a.keptTrajectory().cols(), 16);
}

// Each refusal shows its message and keeps the dialog open; a refused step
// leaves the analysis and the settings exactly as they were (here: no
// decomposition yet, window length 10, threshold 0), whichever check refused.
TEST_F(CovarianceDialogTest, RefusalsInOrder) {
  struct Case {
    const char* name;
    const char* windowLength;
    const char* threshold;
    std::string message;
  };
  const std::vector<Case> cases{
      {"window length N", "20", "0", ExceptionWindowLength::kMessage},
      {"window length 1", "1", "0", ExceptionWindowLength::kMessage},
      {"threshold above L", "5", "6", ExceptionThresholdOutOfRange::kMessage},
      {"negative threshold", "6", "-1", ExceptionThresholdOutOfRange::kMessage},
      // With L = 15 every lagged vector holds a missing value.
      {"no vector kept", "15", "0", ExceptionThresholdDeleteAllVectors::kMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    host.Expect("CDialogCovarianceMatrix")
        .Type(D::kIdWindowLength, c.windowLength)
        .Type(D::kIdThreshold, c.threshold)
        .Ok()
        .Do([&](Dialog& d, DialogControls&) {
          EXPECT_FALSE(d.ended());
          EXPECT_EQ(doc->settings.windowLength, 10);
          EXPECT_EQ(doc->settings.cadzowWindowLength, 10);
          EXPECT_FALSE(doc->pipeline.hasDecomposition());
          EXPECT_EQ(doc->settings.threshold, 0);
          EXPECT_EQ(doc->pipeline.settings().threshold, 0);
        })
        .Cancel();
    doc->ExecuteCommand(kCmdNextStep);
    EXPECT_EQ(host.messageTexts(), std::vector<std::string>{c.message});
    ExpectSteps(31, 22, 22);
  }
}

TEST_F(CovarianceDialogTest, WindowLengthNMinusOneIsAccepted) {
  // No missing value, so that some lagged vector of length 19 is complete.
  OpenData(WriteSeries("full.txt", SineCells(20)));
  ExpectCovariance(19);
  doc->ExecuteCommand(kCmdNextStep);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(doc->pipeline.settings().windowLength, 19);
  ExpectSteps(32, 23, 24);
}

TEST_F(CovarianceDialogTest, ThresholdAboveLIsRefusedWithoutMissingValues) {
  OpenData(WriteSeries("full.txt", SineCells(20)));
  host.Expect("CDialogCovarianceMatrix")
      .Type(D::kIdWindowLength, "4")
      .Type(D::kIdThreshold, "5")
      .Ok()
      .Cancel();
  doc->ExecuteCommand(kCmdNextStep);
  EXPECT_EQ(host.messageTexts(), std::vector<std::string>{ExceptionThresholdOutOfRange::kMessage});
}

// A field that does not parse shows the framework's message and the dialog
// stays open with what was typed: nothing is computed from the values the
// fields held before (the window length, method and threshold stay as they were).
TEST_F(CovarianceDialogTest, UnparsedFieldKeepsTheDialogOpenAndComputesNothing) {
  const int L = doc->settings.windowLength;
  host.Expect("CDialogCovarianceMatrix")
      .Type(D::kIdWindowLength, "7x")
      .Choose(D::kIdSvd, 1)
      .Type(D::kIdThreshold, "99")
      .Ok()
      .Do([](Dialog& d, DialogControls& c) {
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(c.Text(D::kIdWindowLength), "7x");
      })
      .Cancel();
  doc->ExecuteCommand(kCmdNextStep);
  EXPECT_EQ(host.messageTexts(), std::vector<std::string>{"Please enter an integer."});
  EXPECT_EQ(doc->settings.windowLength, L);
  EXPECT_EQ(doc->settings.covarianceMethod, CovarianceMethod::kSvd);
  EXPECT_EQ(doc->settings.threshold, 0);
  EXPECT_FALSE(doc->pipeline.hasDecomposition());
  EXPECT_EQ(doc->nextStep, kStepCovariance);

  // The threshold does not parse; "Additional information" stops there too.
  host.messages.clear();
  host.Expect("CDialogCovarianceMatrix")
      .Type(D::kIdWindowLength, " 6 ")
      .Choose(D::kIdSvd, 1)
      .Type(D::kIdThreshold, "")
      .Ok()
      .Press(D::kIdAdditionalInfo)
      .Do([](Dialog& d, DialogControls& c) {
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(c.Text(D::kIdThreshold), "");
      })
      .Cancel();
  doc->ExecuteCommand(kCmdNextStep);
  EXPECT_EQ(host.messageTexts(),
            (std::vector<std::string>{"Please enter an integer.", "Please enter an integer."}));
  EXPECT_EQ(doc->settings.windowLength, L);
  EXPECT_FALSE(doc->pipeline.hasThresholdCurves());
  EXPECT_FALSE(doc->addInfoRequested);
  EXPECT_EQ(doc->nextStep, kStepCovariance);
}

TEST_F(CovarianceDialogTest, AdditionalInformationWithAnInvalidWindowLength) {
  host.Expect("CDialogCovarianceMatrix")
      .Type(D::kIdWindowLength, "20")
      .Press(D::kIdAdditionalInfo)
      .Do([](Dialog& d, DialogControls&) { EXPECT_FALSE(d.ended()); })
      .Cancel();
  doc->ExecuteCommand(kCmdNextStep);
  EXPECT_EQ(host.messageTexts(), std::vector<std::string>{ExceptionWindowLength::kMessage});
  EXPECT_EQ(doc->settings.windowLength, 10);
  EXPECT_FALSE(doc->pipeline.hasThresholdCurves());
  EXPECT_EQ(doc->addInfoWindowLength, 10);
  EXPECT_FALSE(doc->addInfoRequested);
  ExpectSteps(31, 22, 22);
}

TEST_F(CovarianceDialogTest, AdditionalInformationLeavesTheAnalysisParameters) {
  ExpectCovariance(5, 1, 1);
  doc->ExecuteCommand(kCmdNextStep);
  const HankelTrajectory trajectory = doc->pipeline.trajectory();
  const int redraws = host.redraws;
  host.Expect("CDialogCovarianceMatrix")
      .Type(D::kIdWindowLength, "8")
      .Choose(D::kIdSvd, 0)
      .Type(D::kIdThreshold, "3")
      .Press(D::kIdAdditionalInfo);
  doc->ExecuteCommand(kCmdCovarianceMatrix);
  const SsaPipeline& a = doc->pipeline;
  EXPECT_EQ(a.settings().windowLength, 5);
  EXPECT_EQ(doc->settings.windowLength, 5);
  EXPECT_EQ(doc->settings.cadzowWindowLength, 5);
  EXPECT_EQ(a.settings().threshold, 1);
  EXPECT_EQ(doc->settings.threshold, 1);
  EXPECT_EQ(a.settings().covarianceMethod, CovarianceMethod::kToeplitz);
  EXPECT_EQ(doc->settings.covarianceMethod, CovarianceMethod::kToeplitz);
  EXPECT_TRUE(a.trajectory() == trajectory);
  // The curves are those of L = 8 (thresholds 0..8): of the K = 13 lagged
  // vectors, 1..6 miss x(6) and x(7), vector 7 misses x(7) only.
  ASSERT_EQ(a.columnsAfterDeletion().length(), 9);
  EXPECT_EQ(a.columnsAfterDeletion().value(1), 6.0);
  EXPECT_EQ(a.columnsAfterDeletion().value(2), 7.0);
  EXPECT_EQ(a.columnsAfterDeletion().value(3), 13.0);
  EXPECT_EQ(a.columnsAfterDeletion().value(9), 13.0);
  EXPECT_EQ(doc->addInfoWindowLength, 8);
  EXPECT_GT(host.redraws, redraws);
  ExpectSteps(31, 21, 22);
}

// An edit to 3 values cannot set the window length 1 and leaves 10, which no
// longer fits; "Additional information" then keeps the entered length instead
// of the old one (the curves are those of L = 2, K = 2).
TEST_F(CovarianceDialogTest, AdditionalInformationWhenThePreviousLengthNoLongerFits) {
  host.Expect("CDialogEditSourceSeries").Type(CDialogEditSourceSeries::kIdNewLength, "3").Ok();
  host.Expect("CDialogWarningNewSL").Ok();
  doc->ExecuteCommand(kCmdEditSourceSeries);
  ASSERT_EQ(doc->pipeline.length(), 3);
  ASSERT_EQ(doc->settings.windowLength, 10);
  host.messages.clear();
  host.Expect("CDialogCovarianceMatrix").Type(D::kIdWindowLength, "2").Press(D::kIdAdditionalInfo);
  doc->ExecuteCommand(kCmdNextStep);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(doc->addInfoWindowLength, 2);
  EXPECT_EQ(doc->settings.windowLength, 2);
  EXPECT_EQ(doc->settings.cadzowWindowLength, 2);
  EXPECT_EQ(doc->pipeline.thresholdCurvesWindowLength(), 2);
  ASSERT_EQ(doc->pipeline.columnsAfterDeletion().length(), 3);    // L + 1 thresholds
  EXPECT_EQ(doc->pipeline.columnsAfterDeletion().value(3), 2.0);  // K columns
  ExpectSteps(31, 21, 22);
}


// The live line under the fields, as the user types: 20 values with x(6) and
// x(7) missing. At L = 10 lagged vector j holds x(j)..x(j+9): j = 1..6 miss
// both values, j = 7 misses x(7) only, j = 8..11 are complete.
TEST_F(CovarianceDialogTest, LiveCountFollowsTheTypedEntries) {
  struct Case {
    std::string L, t, line;
  };
  const std::vector<Case> cases{
      {"10", "0", "kept 4 of 11 lagged vectors"},
      {"10", "1", "kept 5 of 11 lagged vectors"},
      {" 10 ", "2", "kept 11 of 11 lagged vectors"},
      {"19", "0",
       "Warning: none of the 2 lagged vectors has at most 0 missing values; raise the threshold "
       "(Smallest that keeps vectors: 2)."},
      {"20", "0", "The window length must be a whole number from 2 to 19."},
      {"x", "0", "The window length must be a whole number from 2 to 19."},
      {"5", "6", "The threshold must be a whole number from 0 to the window length (5)."},
      {"5", "", "The threshold must be a whole number from 0 to the window length (5)."},
  };
  DialogScript& script = host.Expect("CDialogCovarianceMatrix");
  // Opened on L = 10, t = 0 the line is there before anything is typed.
  script.Do([](Dialog&, DialogControls& c) {
    EXPECT_EQ(c.Text(D::kIdKeptCount), "kept 4 of 11 lagged vectors");
  });
  for (const Case& k : cases) {
    script.Type(D::kIdWindowLength, k.L).Type(D::kIdThreshold, k.t).Do(
        [k](Dialog&, DialogControls& c) {
          EXPECT_EQ(c.Text(D::kIdKeptCount), k.line) << "L " << k.L << " t " << k.t;
        });
  }
  script.Cancel();
  doc->ExecuteCommand(kCmdNextStep);
  EXPECT_TRUE(host.messages.empty());  // typing never shows a message
}

// "Smallest that keeps vectors" proposes the smallest threshold that keeps at
// least half of the lagged vectors, and OK then goes through.
TEST_F(CovarianceDialogTest, SmallestThresholdThatKeepsVectors) {
  host.Expect("CDialogCovarianceMatrix")
      .Type(D::kIdWindowLength, "17")  // K = 4: j = 1..4 all hold x(6), x(7)
      .Type(D::kIdThreshold, "0")
      .Press(D::kIdSmallestThreshold)
      .Do([](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Text(D::kIdThreshold), "2");
        EXPECT_EQ(c.Text(D::kIdKeptCount), "kept 4 of 4 lagged vectors");
      })
      .Type(D::kIdWindowLength, "10")  // 4 of 11 complete, 5 with t = 1, all with 2
      .Press(D::kIdSmallestThreshold)
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(c.Text(D::kIdThreshold), "2"); })
      .Type(D::kIdWindowLength, "4")  // 12 of 17 complete: half need no missing value
      .Press(D::kIdSmallestThreshold)
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(c.Text(D::kIdThreshold), "0"); })
      .Type(D::kIdWindowLength, "25")  // invalid: the threshold stays, the line says why
      .Press(D::kIdSmallestThreshold)
      .Do([](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Text(D::kIdThreshold), "0");
        EXPECT_EQ(c.Text(D::kIdKeptCount),
                  "The window length must be a whole number from 2 to 19.");
      })
      .Type(D::kIdWindowLength, "17")
      .Press(D::kIdSmallestThreshold)
      .Ok();
  doc->ExecuteCommand(kCmdNextStep);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(doc->pipeline.settings().windowLength, 17);
  EXPECT_EQ(doc->pipeline.settings().threshold, 2);
  ExpectSteps(kStepChoice, PageSingularValues, PageEigenvectors);
}

// After "Additional information" the curves' page offers the covariance step
// at once, and the dialog reopens with what was typed; a new series forgets it.
TEST_F(CovarianceDialogTest, AdditionalInformationKeepsTheTypedEntries) {
  host.Expect("CDialogCovarianceMatrix")
      .Type(D::kIdWindowLength, "8")
      .Choose(D::kIdSvd, 1)
      .Type(D::kIdThreshold, "3")
      .Press(D::kIdAdditionalInfo);
  doc->ExecuteCommand(kCmdNextStep);
  ASSERT_EQ(doc->currentPage, PageAdditionalInfo);
  EXPECT_TRUE(doc->IsCommandEnabled(kCmdCovarianceMatrix));
  host.Expect("CDialogCovarianceMatrix")
      .Do([](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Text(D::kIdWindowLength), "8");
        EXPECT_EQ(c.State(D::kIdSvd), 1);  // the radio group's index: "<<Toeplitz>>"
        EXPECT_EQ(c.Text(D::kIdThreshold), "3");
      })
      .Ok();
  ASSERT_TRUE(doc->ExecuteCommand(kCmdCovarianceMatrix));
  EXPECT_EQ(doc->pipeline.settings().windowLength, 8);
  EXPECT_EQ(doc->pipeline.settings().threshold, 3);
  ExpectSteps(kStepChoice, PageSingularValues, PageEigenvectors);

  // Typed for this series, then another series: the dialog starts from the
  // new series' own window length.
  host.Expect("CDialogCovarianceMatrix")
      .Type(D::kIdWindowLength, "6")
      .Press(D::kIdAdditionalInfo);
  doc->ExecuteCommand(kCmdCovarianceMatrix);
  // A range chosen on one series says nothing about the next: every page
  // returns to its automatic X range.
  doc->graphOptions[GraphIndexOfPage(PageInitialSeries)].AutoX = false;
  doc->graphOptions[GraphIndexOfPage(PageResiduals)].AutoX = false;
  OpenData(WriteSeries("t.txt", SineCells(30, {})));
  for (const GraphOptions& g : doc->graphOptions) EXPECT_TRUE(g.AutoX);
  host.Expect("CDialogCovarianceMatrix")
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(c.Text(D::kIdWindowLength), "15"); })
      .Cancel();
  doc->ExecuteCommand(kCmdNextStep);
}

// The iterative solver of a long window stops at the user's request (Esc or
// the progress bar's Cancel): no message, the dialog stays open with what was
// typed, the analysis is as it was.
TEST_F(CovarianceDialogTest, IterativeSolverStoppedByTheUser) {
  OpenData(WriteSeries("long.txt", SineCells(3000, {10, 11, 12})));
  doc->settings.eigentriplesComputed = 4;  // the leading 4 of L, by the iterative solver
  host.cancelWork = [] { return true; };
  host.Expect("CDialogCovarianceMatrix")
      .Type(D::kIdWindowLength, "1500")
      .Type(D::kIdThreshold, "3")
      .Ok()
      .Do([](Dialog& d, DialogControls& c) {
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(c.Text(D::kIdWindowLength), "1500");
      })
      .Cancel();
  doc->ExecuteCommand(kCmdNextStep);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(doc->pipeline.hasDecomposition());
  EXPECT_EQ(doc->nextStep, kStepCovariance);
  // The solver did start (its progress was shown) before it was stopped.
  EXPECT_NE(std::find(host.progress.begin(), host.progress.end(), "show"), host.progress.end());
}
}  // namespace
}  // namespace vorel::test

namespace vorel::test {
namespace {

// An analysis that cannot fit in memory (with a gap and a threshold that keeps
// incomplete lagged vectors, the L x L matrix of L = 100,000 takes 80 GB) is
// refused before anything of that size is allocated, with the message
// vorel-batch gives for it: the largest window length that fits, and that
// threshold 0 or the <<Toeplitz>> method would let this one fit.
TEST_F(CovarianceDialogTest, AnalysisThatCannotFitIsRefusedWithTheMemoryMessage) {
  OpenData(WriteSeries("long.txt", SineCells(200001, {1000})));
  host.Expect("CDialogCovarianceMatrix")
      .Type(D::kIdWindowLength, "100000")
      .Type(D::kIdThreshold, "5")
      .Ok()
      .Do([&](Dialog& d, DialogControls&) { EXPECT_FALSE(d.ended()); })
      .Cancel();
  doc->ExecuteCommand(kCmdNextStep);
  ASSERT_EQ(host.messageTexts().size(), 1u);
  const std::string message = host.messageTexts().front();
  const std::string first =
      "Attention!\nNot enough memory for this analysis (series length 200001, window "
      "length 100000).\nThe largest window length that fits is ";
  EXPECT_EQ(message.substr(0, first.size()), first);
  EXPECT_EQ(message.substr(0, ExceptionNotEnoughMemory(200001, 100000, 0).message().size()),
            ExceptionNotEnoughMemory(200001, 100000, 0).message());
  EXPECT_NE(message.find("\nWindow length 100000 fits with the <<Toeplitz>> method or with "
                         "threshold 0."),
            std::string::npos)
      << message;
  ExpectSteps(31, 22, 22);
}

}  // namespace
}  // namespace vorel::test
