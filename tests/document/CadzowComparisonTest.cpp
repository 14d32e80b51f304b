// "Compare reconstructed series with" and "Cadzow method": the comparison and
// Cadzow dialogs, the commands and their steps and pages.

#include <algorithm>

#include "SeriesToolsFixture.h"
#include "document/dialogs/CDialogCadzow.h"
#include "document/dialogs/CDialogComparison.h"
#include "document/dialogs/CDialogSeriesSimulation.h"
#include "engine/Exceptions.h"
#include "engine/ProgressSink.h"

namespace vorel::test {
namespace {

using C = CDialogCadzow;
using K = CDialogComparison;
using S = CDialogSeriesSimulation;
using F = CDialogFileChoice;

// Message texts compared character for character. The initial button text kCompareOff3 has three
// spaces before OFF, while the texts shown after pressing the button (kCompareOn2, kCompareOff2)
// have two, so each constant belongs to a particular moment in the dialog.
constexpr const char* kLengthsDiffer =
    "Error! The lengths of compared series should coincide. \nLoad another series, please.";
constexpr const char* kEmptySeries = "Attention!\nThere is an empty series selected.";
constexpr const char* kCompareOff3 = "Compare iterations with a given time series   OFF";
constexpr const char* kCompareOn2 = "Compare iterations with a given time series  ON";
constexpr const char* kCompareOff2 = "Compare iterations with a given time series  OFF";

// Root-mean-square deviations of r from c: over the positions where the
// source and c are present, and over the others.
std::pair<double, double> Rms(const MaskedSeries& r, const MaskedSeries& source,
                              const MaskedSeries& c) {
  // Worked example: r = {1,2,3}, c = {1,1,1}, source valid at 1 and 2 only gives s1 = 0+1, n1 = 2,
  // so sqrt(0.5) ≈ 0.707; s2 = 4, n2 = 1, so 2. A position where c is missing also falls in the
  // second sum.
  double s1 = 0, s2 = 0;
  int n1 = 0, n2 = 0;
  for (int i = 1; i <= r.length(); ++i) {
    const double d = r.value(i) - c.value(i);
    if (source.isValid(i) && c.isValid(i)) {
      s1 += d * d;
      ++n1;
    } else {
      s2 += d * d;
      ++n2;
    }
  }
  // A group with no positions yields 0.0 instead of dividing by zero, which is why a complete
  // comparison series expects a missing deviation of exactly 0.
  return {n1 ? std::sqrt(s1 / n1) : 0.0, n2 ? std::sqrt(s2 / n2) : 0.0};
}

// Builds on SeriesToolsTest, adding the sine example analysis and a file holding its complete
// series to compare against.
class ComparisonTest : public SeriesToolsTest {
 protected:
  // sine-gaps.txt analysed at L = 12 with the three leading eigentriples.
  void AnalyseSineExample() {
    OpenData(Example("sine-gaps.txt"));
    // Window length 12 and three eigentriples; the Cadzow defaults and failure rows below assume
    // this L = 12 with N = 60.
    Analyse(12, 3);
  }
  // The complete series of sine-gaps.txt, as a data file.
  std::string WriteTrueSine() {
    std::vector<std::string> cells;
    // Sixty points written with six decimals, which is why comparisons against SineExample use a
    // 1e-6 tolerance rather than exact equality.
    for (int t = 1; t <= 60; ++t) cells.push_back(Fixed6(SineExample(t)));
    return WriteSeries("sine-true.txt", cells);
  }
  static std::string Fixed6(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    return buffer;
  }
};

TEST_F(ComparisonTest, FromFileThroughStep35) {
  AnalyseSineExample();
  doc->ExecuteCommand(kCmdNextStep);  // residuals, step 34
  ExpectSteps(35, 27, 27);
  const MaskedSeries series = doc->pipeline.series();
  const std::string truth = WriteTrueSine();

  host.Expect("CDialogComparison")
      .Do([](Dialog& d, DialogControls&) {
        EXPECT_EQ(d.caption(), "Comparison of reconstructed series ");
      })
      .Press(K::kIdFromFile);
  // The first file offered has 468 rows against the series' 60, so its choice is refused; the
  // second answer supplies the matching file.
  host.AnswerOpenFile(Example("co2.txt"));  // 468 rows, the series has 60
  host.Expect("CDialogFileChoice").Press(F::kIdOpenFile).Ok();
  host.AnswerOpenFile(truth);
  host.Expect("CDialogFileChoice").Press(F::kIdOpenFile).Ok();
  doc->ExecuteCommand(kCmdNextStep);  // step 35: the comparison

  // Only one message, raised while the comparison dialog was up, so the dialog stayed open after
  // the mismatch and accepted the second file.
  EXPECT_EQ(host.messageTexts(), std::vector<std::string>{kLengthsDiffer});
  EXPECT_EQ(host.messages[0].dialog, "CDialogComparison");
  ExpectSteps(36, 28, 28);
  // The data file path and the analysed series are unchanged: loading the comparison file leaves
  // the source data alone.
  EXPECT_TRUE(doc->comparisonFromFile);
  EXPECT_FALSE(doc->cadzowResult);
  EXPECT_EQ(doc->compareFilePath, truth);
  EXPECT_EQ(doc->compareFileName, "sine-true.txt");
  EXPECT_EQ(doc->dataFilePath, Example("sine-gaps.txt"));
  EXPECT_EQ(doc->pipeline.series(), series);
  ASSERT_EQ(doc->comparisonSeries.length(), 60);
  // Position 9 is compared because the truth file fills every point, whatever the source has
  // there.
  EXPECT_NEAR(doc->comparisonSeries.value(9), SineExample(9), 1e-6);

  // The deviations are recomputed independently with Rms and must match the pipeline's single
  // entry, one per comparison made so far.
  const auto [valid, missing] = Rms(doc->pipeline.reconstructed(), series, doc->comparisonSeries);
  ASSERT_EQ(doc->pipeline.cadzowDeviationValid().length(), 1);
  ASSERT_EQ(doc->pipeline.cadzowDeviationMissing().length(), 1);
  EXPECT_NEAR(doc->pipeline.cadzowDeviationValid().value(1), valid, 1e-12);
  EXPECT_NEAR(doc->pipeline.cadzowDeviationMissing().value(1), missing, 1e-12);
  // Positive because sine-gaps.txt has gaps, so the second group of positions is not empty.
  EXPECT_GT(missing, 0.0);
  EXPECT_EQ(doc->pipeline.reconstructed().CountValid(), 60);

  // With the comparison on, Next runs the Cadzow iterations (step 36); the
  // file choice offers the comparison file again.
  host.Expect("CDialogCadzow")
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(c.Text(C::kIdCompare), kCompareOff3); })
      .Press(C::kIdCompare)
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(c.Text(C::kIdCompare), kCompareOn2); })
      .Type(C::kIdIterations, "2")
      .Ok();
  // With the comparison toggled on, the Cadzow run asks for the comparison source again; the file
  // choice opens already showing the previous path and its 60 lines, so OK alone accepts it.
  host.Expect("CDialogComparison").Press(K::kIdFromFile);
  host.Expect("CDialogFileChoice")
      .Do([&truth](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Text(F::kIdFullPath), truth);
        EXPECT_EQ(c.Lines(F::kIdContents).size(), 60u);
      })
      .Ok();
  doc->ExecuteCommand(kCmdNextStep);
  ExpectSteps(36, 26, 28);
  EXPECT_TRUE(doc->cadzowResult);
  EXPECT_TRUE(doc->compareDuringCadzow);
  // Two requested iterations give two deviation entries; the last one must match the final
  // reconstruction.
  ASSERT_EQ(doc->pipeline.cadzowDeviationValid().length(), 2);
  const auto [valid2, missing2] = Rms(doc->pipeline.reconstructed(), series, doc->comparisonSeries);
  EXPECT_NEAR(doc->pipeline.cadzowDeviationValid().value(2), valid2, 1e-12);
  EXPECT_NEAR(doc->pipeline.cadzowDeviationMissing().value(2), missing2, 1e-12);
  EXPECT_GT(doc->pipeline.cadzowDeviationMissing().value(1), 0.0);
  // Still only the earlier length message: the repeated comparison raised nothing new.
  EXPECT_EQ(host.messages.size(), 1u);
}

// The table holds the file read last: offering the comparison file again
// reads it again, so OK takes its column and not one of the data file.
TEST_F(ComparisonTest, TheComparisonFileIsReadAgainWhenOffered) {
  AnalyseSineExample();
  const std::string truth = WriteTrueSine();
  host.Expect("CDialogComparison").Press(K::kIdFromFile);
  host.AnswerOpenFile(truth);
  host.Expect("CDialogFileChoice").Press(F::kIdOpenFile).Ok();
  doc->ExecuteCommand(kCmdCompare);
  host.Expect("CDialogFileChoice").Cancel();  // Open data reads sine-gaps.txt again
  doc->ExecuteCommand(kCmdOpenData);
  // After reopening the data the table holds sine-gaps.txt again, with row 8 missing.
  ASSERT_EQ(doc->DataTable.rows(), 60);
  ASSERT_FALSE(doc->DataTable.isValid(8, 1));

  host.Expect("CDialogComparison").Press(K::kIdFromFile);
  host.Expect("CDialogFileChoice").Ok();
  doc->ExecuteCommand(kCmdCompare);
  EXPECT_TRUE(host.messages.empty());
  // All 60 points are present and point 8 matches the sine, which the data file lacks there; this
  // shows OK re-read the comparison file instead of taking the table's current column.
  EXPECT_EQ(doc->comparisonSeries.CountValid(), 60);
  EXPECT_NEAR(doc->comparisonSeries.value(8), SineExample(8), 1e-6);
}

TEST_F(ComparisonTest, GeneratedFromTheSourceComponentsWithoutNoise) {
  // Simulated source: constant 10 plus a cosine of amplitude 3 and frequency 1/12, plus noise with
  // standard deviation 0.2, length 48.
  DialogScript& s = host.Expect("CDialogSeriesSimulation")
                        .Type(S::kIdValue, "10")
                        .Press(S::kIdAddConstant)
                        .Type(S::kIdA, "3")
                        .Type(S::kIdAlpha, "0.0833333333333333")
                        .Press(S::kIdAddCosine)
                        .Type(S::kIdStandard, "0.2")
                        .Press(S::kIdAddNoise)
                        .Type(S::kIdLength, "48");
  s.Ok();
  doc->ExecuteCommand(kCmdSimulateSeries);
  Analyse(12, 3);
  const MaskedSeries series = doc->pipeline.series();

  // Generate opens the simulation dialog prefilled with the source's components and length.
  host.Expect("CDialogComparison").Press(K::kIdGenerate);
  host.Expect("CDialogSeriesSimulation")
      .Do([](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Text(S::kIdCaption), "Comparison with the simulated series");
        EXPECT_EQ(c.Text(kIdOk), "Ok");
        EXPECT_EQ(c.Text(S::kIdLength), "48");
        EXPECT_EQ(c.Lines(S::kIdComponents),
                  (std::vector<std::string>{
                      "10.000", "3.000 * exp (0.000 * n) cos (2 * Pi * 0.083 * n + 2 * Pi *0.000)",
                      "noise N(0,0.200)"}));
      })
      .Type(S::kIdLength, "47")
      .Ok();
  host.Expect("CDialogSeriesSimulation")
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(c.Text(S::kIdLength), "47"); })
      .Type(S::kIdLength, "48")
      .Ok();
  doc->ExecuteCommand(kCmdCompare);

  EXPECT_EQ(host.messageTexts(), std::vector<std::string>{kLengthsDiffer});
  ExpectSteps(35, 28, 28);
  EXPECT_FALSE(doc->comparisonFromFile);
  // Three source components are kept, but only two are used for the comparison: the noise is
  // dropped.
  ASSERT_EQ(doc->comparisonComponents.size(), 2u);
  EXPECT_EQ(doc->sourceComponents.size(), 3u);
  ASSERT_EQ(doc->comparisonSeries.length(), 48);
  for (int i = 1; i <= 48; ++i) {
    // Exact match to the noise-free formula with n = i − 1, so point 1 corresponds to n = 0.
    EXPECT_NEAR(doc->comparisonSeries.value(i),
                10 + 3 * std::cos(2 * M_PI * 0.0833333333333333 * (i - 1)), 1e-12);
  }
  const auto [valid, missing] = Rms(doc->pipeline.reconstructed(), series, doc->comparisonSeries);
  EXPECT_NEAR(doc->pipeline.cadzowDeviationValid().value(1), valid, 1e-12);
  EXPECT_EQ(doc->pipeline.cadzowDeviationMissing().value(1), 0.0) << "nothing is missing";

  // The next Generate offers the kept components (noise gone); an empty list
  // is refused; a list of noise only gives zeros.
  host.Expect("CDialogComparison").Press(K::kIdGenerate);
  // Both kept components are deleted. OK with an empty list is refused with kEmptySeries and the
  // dialog reopens, where noise alone is then added.
  host.Expect("CDialogSeriesSimulation")
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(c.Lines(S::kIdComponents).size(), 2u); })
      .Select(S::kIdComponents, {0})
      .Press(S::kIdDelete)
      .Select(S::kIdComponents, {0})
      .Press(S::kIdDelete)
      .Ok();
  host.Expect("CDialogSeriesSimulation").Press(S::kIdAddNoise).Ok();
  doc->ExecuteCommand(kCmdCompare);
  // Messages accumulate in host.messages, so the earlier length message is still first.
  EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{kLengthsDiffer, kEmptySeries}));
  EXPECT_TRUE(doc->comparisonComponents.empty());
  // A noise-only list yields 48 zeros, all present, consistent with noise being left out of
  // comparison series.
  EXPECT_EQ(doc->comparisonSeries.values().cwiseAbs().maxCoeff(), 0.0);
  EXPECT_EQ(doc->comparisonSeries.CountValid(), 48);

  // Cancelling the simulation leaves the comparison dialog open; cancelling
  // that changes nothing.
  doc->ExecuteCommand(kCmdPageInitialSeries);
  // Cancelling the nested simulation returns to the comparison dialog without ending it;
  // cancelling that leaves the comparison data as it was.
  host.Expect("CDialogComparison")
      .Press(K::kIdGenerate)
      .Do([](Dialog& d, DialogControls&) { EXPECT_FALSE(d.ended()); })
      .Cancel();
  host.Expect("CDialogSeriesSimulation").Cancel();
  doc->ExecuteCommand(kCmdCompare);
  ExpectSteps(35, 22, 28);
}

TEST_F(ComparisonTest, CadzowWithoutComparison) {
  AnalyseSineExample();
  const MaskedSeries series = doc->pipeline.series();
  const MaskedSeries eigenvalues = doc->pipeline.eigenvalues();
  const MaskedSeries before = doc->pipeline.reconstructed();
  host.Expect("CDialogCadzow")
      .Do([](Dialog& d, DialogControls& c) {
        EXPECT_EQ(d.caption(), "Cadzow method");
        // Defaults: the Cadzow window starts at the analysis L, with 10 iterations and comparison
        // off.
        EXPECT_EQ(c.Text(C::kIdWindowLength), "12");
        EXPECT_EQ(c.Text(C::kIdIterations), "10");
        EXPECT_EQ(c.Text(C::kIdCompare), kCompareOff3);
      })
      .Type(C::kIdIterations, "3")
      .Type(C::kIdWindowLength, "20")
      .Ok();
  EXPECT_TRUE(doc->ExecuteCommand(kCmdCadzow));

  EXPECT_TRUE(host.messages.empty());
  ExpectSteps(35, 26, 27);
  EXPECT_TRUE(doc->cadzowResult);
  EXPECT_FALSE(doc->compareDuringCadzow);
  // One "step" per iteration between begin and hide, with the range 0 to 3 matching the iteration
  // count.
  EXPECT_EQ(host.progress,
            (std::vector<std::string>{"begin 0 3", "show", "step", "step", "step", "hide"}));
  // The wait cursor is balanced back to zero after the run.
  EXPECT_EQ(host.waitCursorDepth, 0);
  EXPECT_EQ(doc->pipeline.series(), series);
  EXPECT_EQ(doc->pipeline.eigenvalues(), eigenvalues);
  // The Cadzow window is stored separately; the analysis window length stays 12.
  EXPECT_EQ(doc->settings.windowLength, 12);
  EXPECT_EQ(doc->settings.cadzowWindowLength, 20);
  EXPECT_EQ(doc->settings.cadzowIterations, 3);
  // Without a comparison the valid-deviation series is three zeros, all present.
  EXPECT_EQ(doc->pipeline.cadzowDeviationValid(), MaskedSeries(3)) << "zeros, all present";
  EXPECT_FALSE(doc->pipeline.reconstructed() == before);
  // Residuals are recomputed from the Cadzow result and keep the source's pattern of missing
  // points.
  for (int t = 1; t <= 60; ++t) {
    EXPECT_DOUBLE_EQ(doc->pipeline.residuals().value(t),
                     series.value(t) - doc->pipeline.reconstructed().value(t));
    EXPECT_EQ(doc->pipeline.residuals().isValid(t), series.isValid(t));
  }
}

// Stopped by the user after the second of five iterations: the result is
// that of two iterations (the same as asking for two), the status line named
// each iteration as it ran.
TEST_F(ComparisonTest, CadzowStoppedByTheUserKeepsTheIterationsDone) {
  AnalyseSineExample();
  // Reference result: a copy of the analysis run directly for two iterations with window 12 and no
  // progress reporting.
  SsaPipeline twice = doc->pipeline;  // the same analysis, asked for two iterations
  AnalysisSettings two = doc->settings;
  two.cadzowIterations = 2;
  two.cadzowWindowLength = 12;
  NullProgress none;
  ASSERT_FALSE(twice.RunCadzowIterations(two, none, nullptr));

  // Cancel is requested once two steps have been recorded, during the third of five iterations.
  host.cancelWork = [this] {
    return std::count(host.progress.begin(), host.progress.end(), "step") >= 2;
  };
  host.Expect("CDialogCadzow").Type(C::kIdIterations, "5").Ok();
  EXPECT_TRUE(doc->ExecuteCommand(kCmdCadzow));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.progress,
            (std::vector<std::string>{"begin 0 5", "show", "step", "step", "hide"}));
  // The status text for iteration 3 is shown before the cancel is noticed, yet no third step
  // follows; the empty text clears the status line.
  EXPECT_EQ(host.progressTexts,
            (std::vector<std::string>{"Cadzow iteration 1 of 5", "Cadzow iteration 2 of 5",
                                      "Cadzow iteration 3 of 5", ""}));
  // The stored iteration count is the number completed, not the 5 requested.
  EXPECT_EQ(doc->pipeline.settings().cadzowIterations, 2);
  EXPECT_EQ(doc->pipeline.cadzowDeviationValid().length(), 2);
  // Bit-equal to the direct two-iteration run, so the abandoned iteration leaves no trace.
  EXPECT_TRUE(doc->pipeline.reconstructed() == twice.reconstructed());
  EXPECT_TRUE(doc->pipeline.reconstructedByCadzow());
}

TEST_F(ComparisonTest, CadzowAtTheLongestWindowWithOneComparedIteration) {
  AnalyseSineExample();
  host.Expect("CDialogCadzow")
      .Press(C::kIdCompare)
      .Type(C::kIdIterations, "1")
      .Type(C::kIdWindowLength, "59")  // N - 1
      .Ok();
  host.Expect("CDialogComparison").Press(K::kIdFromFile);
  host.AnswerOpenFile(WriteTrueSine());
  host.Expect("CDialogFileChoice").Press(F::kIdOpenFile).Ok();
  doc->ExecuteCommand(kCmdCadzow);
  EXPECT_TRUE(host.messages.empty());
  ExpectSteps(36, 26, 28);
  EXPECT_EQ(doc->pipeline.cadzowDeviationValid().length(), 1);
  EXPECT_EQ(doc->pipeline.cadzowDeviationMissing().length(), 1);
  EXPECT_GT(doc->pipeline.cadzowDeviationMissing().value(1), 0.0);
}

TEST_F(ComparisonTest, CancelledCompareButtonAndCancelledCadzow) {
  AnalyseSineExample();
  // Starting with the flag on, one press turns it off, using the two-space text.
  doc->compareDuringCadzow = true;
  host.Expect("CDialogCadzow")
      .Press(C::kIdCompare)
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(c.Text(C::kIdCompare), kCompareOff2); })
      .Cancel();
  host.Expect("CDialogComparison").Cancel();
  EXPECT_TRUE(doc->ExecuteCommand(kCmdCadzow));
  ExpectSteps(34, 26, 26);
  // The toggle stays off even though the Cadzow dialog was cancelled, and nothing was computed.
  EXPECT_FALSE(doc->compareDuringCadzow);
  EXPECT_FALSE(doc->cadzowResult);
  EXPECT_TRUE(host.progress.empty());
  // A cancelled comparison changes nothing either; having no OK button, the
  // dialog does not end on an OK command.
  host.Expect("CDialogComparison")
      .Ok()
      .Do([](Dialog& d, DialogControls&) { EXPECT_FALSE(d.ended()); })
      .Cancel();
  doc->ExecuteCommand(kCmdCompare);
  ExpectSteps(34, 26, 26);
}

// The refusals of the Cadzow dialog's OK (L = 12, N = 60): the message, the
// dialog kept open, and what the analysis keeps after Cancel.
struct CadzowFailure {
  const char* name;
  // Names each row in gtest output.
  friend void PrintTo(const CadzowFailure& row, std::ostream* os) { *os << row.name; }
  const char* windowLength;
  const char* iterations;
  const char* message;
  // Differs between rows: a refused iteration count still keeps the accepted window (20), while a
  // non-integer text keeps the previous 12.
  int keptWindowLength;
};

class CadzowFailures : public ComparisonTest,
                       public ::testing::WithParamInterface<CadzowFailure> {};

TEST_P(CadzowFailures, MessageAndTheDialogStaysOpen) {
  const CadzowFailure& row = GetParam();
  AnalyseSineExample();
  host.Expect("CDialogCadzow")
      .Type(C::kIdWindowLength, row.windowLength)
      .Type(C::kIdIterations, row.iterations)
      .Ok()
      .Do([](Dialog& d, DialogControls&) { EXPECT_FALSE(d.ended()); })
      .Cancel();
  doc->ExecuteCommand(kCmdCadzow);
  EXPECT_EQ(host.messageTexts(), std::vector<std::string>{row.message});
  EXPECT_EQ(host.messages[0].dialog, "CDialogCadzow");
  EXPECT_EQ(doc->settings.cadzowWindowLength, row.keptWindowLength);
  // Every row leaves the iteration count at its default of 10.
  EXPECT_EQ(doc->settings.cadzowIterations, 10);
  ExpectSteps(34, 26, 26);
  EXPECT_FALSE(doc->cadzowResult);
}

const CadzowFailure kCadzowFailures[] = {
    {"WindowBelowL", "11", "5", ExceptionWrongCadzowWL::kMessage, 12},
    {"WindowOfN", "60", "5", ExceptionWrongCadzowWL::kMessage, 12},
    {"NoIterations", "20", "0", ExceptionWrongCadzowIterationsNumber::kMessage, 20},
    {"IterationsNotAnInteger", "20", "2.5", "Please enter an integer.", 12},
};

// Instance names come from each row's name field.
INSTANTIATE_TEST_SUITE_P(All, CadzowFailures, ::testing::ValuesIn(kCadzowFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorel::test
