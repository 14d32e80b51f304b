// The gap-filling methods in the reconstruction dialog: the radio and combo
// indices, the fill options and their refusals, the reconstruction through
// the document with its status line, the Cadzow iterations after it, and the
// options in the settings file.

#include <algorithm>

#include "SeriesToolsFixture.h"
#include "document/FillSettingsSection.h"
#include "document/FillStatus.h"
#include "document/SettingsFile.h"
#include "document/dialogs/CDialogCadzow.h"
#include "document/dialogs/CDialogFillOptions.h"
#include "document/dialogs/CDialogProjectionOptions.h"
#include "document/dialogs/DataExchange.h"
#include "document/dialogs/DialogChoices.h"
#include "engine/Exceptions.h"

namespace vorel::test {
namespace {

using R = CDialogReconstruction;
using F = CDialogFillOptions;

// The order matches the reconstruction dialog's radio indices 0 to 5: the test starting at every
// method sets kAllMethods[i] and finds the radio at i, so index 2 is the iterative fill, 3 the
// state-space fill and 4 the linear fill in the tests below.
constexpr ReconstructionMethod kAllMethods[] = {ReconstructionMethod::kPrincipalComponents,
                                                ReconstructionMethod::kProjection,
                                                ReconstructionMethod::kIterative,
                                                ReconstructionMethod::kStateSpace,
                                                ReconstructionMethod::kLinear,
                                                ReconstructionMethod::kCombined};

TEST(FillChoicesTest, EveryMethodAndOptionRoundTripsThroughItsIndex) {
  // Six radio entries; each index maps to a method and back, and each method to an index and back,
  // so neither mapping skips or repeats an entry.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(RadioIndexOf(ReconstructionMethodAt(i)), i);
    EXPECT_EQ(ReconstructionMethodAt(RadioIndexOf(kAllMethods[i])), kAllMethods[i]);
  }
  // Index 0 is "the method's default": nothing set, and back.
  EXPECT_EQ(ChoiceIndexOf(std::optional<CentringMethod>()), 0);
  EXPECT_EQ(ChoiceIndexOf(std::optional<ResidualFillMethod>()), 0);
  EXPECT_FALSE(CentringAt(0).has_value());
  EXPECT_FALSE(ResidualFillAt(0).has_value());
  // The real options start at 1 because 0 stands for no value; the order none, mean, line matches
  // the dialog's lines "none", "mean", "straight line".
  int index = 1;
  for (CentringMethod m : {CentringMethod::None, CentringMethod::Mean, CentringMethod::Line}) {
    EXPECT_EQ(ChoiceIndexOf(std::optional(m)), index);
    EXPECT_EQ(CentringAt(index), m);
    ++index;
  }
  index = 1;
  for (ResidualFillMethod m :
       {ResidualFillMethod::None, ResidualFillMethod::Linear, ResidualFillMethod::Ar}) {
    EXPECT_EQ(ChoiceIndexOf(std::optional(m)), index);
    EXPECT_EQ(ResidualFillAt(index), m);
    ++index;
  }
  // An index of no entry (no selection: -1, or beyond the list) sets nothing.
  for (int bad : {-1, 4, 100}) {
    // Index 4 is one past the last entry, 3, so it sets nothing, just like the -1 of a list
    // without a selection.
    EXPECT_FALSE(CentringAt(bad).has_value());
    EXPECT_FALSE(ResidualFillAt(bad).has_value());
  }
}

TEST(FillChoicesTest, PeriodTexts) {
  // A period of 0 is shown as "found", -1 as "none", and any other value as its digits.
  EXPECT_EQ(F::PeriodText(0), "found");
  EXPECT_EQ(F::PeriodText(-1), "none");
  EXPECT_EQ(F::PeriodText(12), "12");
  // Parsing ignores case and surrounding spaces, so " Found " and "None" are read back to 0 and
  // -1.
  EXPECT_EQ(F::PeriodOfText(" Found "), 0);
  EXPECT_EQ(F::PeriodOfText("None"), -1);
  EXPECT_EQ(F::PeriodOfText(" 0 "), -1);  // as vorel-batch's --period 0
  EXPECT_EQ(F::PeriodOfText("2"), 2);
  EXPECT_EQ(F::PeriodOfText("365"), 365);
  // The smallest period accepted is 2; "1", negative numbers, words, fractions and trailing
  // letters give no value, which the dialog then refuses with its period message.
  for (const char* bad : {"1", "-1", "-12", "", "twelve", "12.5", "3x"}) {
    EXPECT_FALSE(F::PeriodOfText(bad).has_value()) << bad;
  }
}

TEST(FillStatusTest, RangeOfThePresentValues) {
  // The series is indexed from 1, and set takes a value and whether it is present.
  MaskedSeries s(4);
  s.set(1, -2.0, true);
  s.set(2, 100.0, false);
  s.set(3, 3.0, true);
  s.set(4, 1.0, true);
  // The value 100 at t = 2 is absent and ignored, so the range is 3 - (-2) = 5; without t = 1 it
  // is 3 - 1 = 2.
  EXPECT_EQ(PresentRange(s), 5.0);
  s.setValid(1, false);
  EXPECT_EQ(PresentRange(s), 2.0);
  s.set(3, 1.0, true);
  // A zero range, like the empty series on the next line, gives 1 instead, so a change divided by
  // the range never divides by zero.
  EXPECT_EQ(PresentRange(s), 1.0) << "all equal";
  EXPECT_EQ(PresentRange(MaskedSeries(0)), 1.0);
}

TEST(FillStatusTest, SaysWhatRan) {
  FillDetails d;
  d.iterations = 23;
  d.lastChange = 8.4e-6;  // of a range of 20
  d.residual = ResidualFillMethod::Ar;
  d.arOrder = 3;
  // A non-empty residualFilled is what lets the residual part appear in the text; the FillDetails
  // named none below has a residual method but no filled values, and no residual is named for it.
  d.residualFilled = Vector::Zero(5);
  // The last change is shown relative to the range: 8.4e-6 / 20 = 4.2e-07.
  EXPECT_EQ(FillStatusText(ReconstructionMethod::kIterative, d, 20.0),
            "Iterative fill: 23 iterations, last change 4.2e-07 of the range; residual AR(3)");
  // With converged false the iteration count gets "(stopped at the maximum)"; the text above shows
  // that d's default state prints no such note.
  d.converged = false;
  d.residual = ResidualFillMethod::Linear;
  EXPECT_EQ(FillStatusText(ReconstructionMethod::kIterative, d, 20.0),
            "Iterative fill: 23 iterations (stopped at the maximum), last change 4.2e-07 of the "
            "range; residual linear");
  // The projection is named only for its residual part; with nothing to report, as on the lines at
  // the end of this test, its text is empty.
  EXPECT_EQ(FillStatusText(ReconstructionMethod::kProjection, d, 20.0),
            "Projection; residual linear");

  FillDetails s;
  s.model = "trend + seasonal 12";
  // In these two cases "level + " is put in front of a model that does not already read "level",
  // and "level" alone is shown as it is.
  EXPECT_EQ(FillStatusText(ReconstructionMethod::kStateSpace, s, 1.0),
            "State-space fill: level + trend + seasonal 12");
  s.model = "level";
  EXPECT_EQ(FillStatusText(ReconstructionMethod::kStateSpace, s, 1.0), "State-space fill: level");
  EXPECT_EQ(FillStatusText(ReconstructionMethod::kLinear, FillDetails{}, 1.0), "Linear fill");
  // The combined fill names both of its parts.
  d.model = "level + seasonal 12";
  // The combined text takes the iterative part from the iteration fields and the state-space part
  // from model, in that order, then the residual.
  EXPECT_EQ(FillStatusText(ReconstructionMethod::kCombined, d, 20.0),
            "Combined fill: iterative, 23 iterations (stopped at the maximum), last change 4.2e-07 "
            "of the range; state space, level + seasonal 12; residual linear");
  // A residual fill chosen on a series without gaps did not run: not named.
  FillDetails none;
  none.residual = ResidualFillMethod::Ar;
  EXPECT_EQ(FillStatusText(ReconstructionMethod::kLinear, none, 1.0), "Linear fill");
  EXPECT_EQ(FillStatusText(ReconstructionMethod::kProjection, none, 1.0), "");
  // The principal components have no status line at all.
  EXPECT_EQ(FillStatusText(ReconstructionMethod::kPrincipalComponents, FillDetails{}, 1.0), "");
}

// Drives a whole document through the scripted host; each host.Expect is queued before the command
// that opens its dialog, and dialogs take their expectations in the order they open.
class FillOptionsDialogTest : public SeriesToolsTest {
 protected:
  // The sine example with gaps at 12..14 and 30, analysed up to the choice
  // of the leading two eigentriples at L = 12.
  void PrepareChoice(std::vector<int> missing = {12, 13, 14, 30}) {
    // Sixty cells for t = 1..60, where each t listed in missing becomes a gap.
    std::vector<std::string> cells;
    for (int t = 1; t <= 60; ++t) {
      bool gap = false;
      for (int m : missing) gap = gap || m == t;
      char buffer[64];
      // %.17g writes each double with enough digits to read back to the same bits, which lets the
      // iterative test compare present values with EXPECT_EQ.
      std::snprintf(buffer, sizeof buffer, "%.17g", SineExample(t));
      // Gaps are written as the text "nan", the same missing-value code the hand-written settings
      // file below names.
      cells.push_back(gap ? "nan" : buffer);
    }
    OpenData(WriteSeries("gaps.txt", cells));
    ExpectCovariance(12);
    doc->ExecuteCommand(kCmdNextStep);
    doc->ExecuteCommand(kCmdNextStep);
    // Rows 0, 1 and 2 are chosen, that is, three eigentriples.
    ExpectChoice({0, 1, 2});
    doc->ExecuteCommand(kCmdNextStep);
    // The streamed message is evaluated only when the assertion fails, so front() is called only
    // on a non-empty list.
    ASSERT_TRUE(host.messages.empty()) << host.messages.front().text;
  }
};

// The dialog opens on the settings' method, whichever it is, and an OK keeps it.
TEST_F(FillOptionsDialogTest, TheDialogStartsFromEveryMethod) {
  PrepareChoice();
  // A copy taken before the loop, so that each method's run can be compared with the untouched
  // original series.
  const MaskedSeries source = doc->pipeline.series();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // The dialog reads its initial radio from the document's settings, so the method is set before
    // the command opens it.
    doc->settings.reconstructionMethod = kAllMethods[i];
    host.Expect("CDialogReconstruction")
        .Do([i](Dialog& d, DialogControls& c) {
          EXPECT_EQ(static_cast<R&>(d).methodIndex, i);
          // The radio group's state and the dialog's methodIndex field agree on the same index.
          EXPECT_EQ(c.State(R::kIdPrincipalComponents), i);
        })
        .Ok();
    doc->ExecuteCommand(kCmdReconstruction);
    EXPECT_TRUE(host.messages.empty());
    // An OK both commits the method to the pipeline and runs the reconstruction with it.
    EXPECT_EQ(doc->pipeline.settings().reconstructionMethod, kAllMethods[i]);
    // The series is never changed; the gap-filling methods fill its gaps.
    const MaskedSeries& series = doc->pipeline.series();
    EXPECT_EQ(series, source);
    const MaskedSeries& rec = doc->pipeline.reconstructed();
    // Only the gap-filling methods are checked: present values within 0.5 of the series, gaps
    // finite and within 1.0 of the sine.
    if (FillsGaps(kAllMethods[i])) {
      for (int t = 1; t <= series.length(); ++t) {
        if (series.isValid(t)) {
          EXPECT_NEAR(rec.value(t), series.value(t), 0.5) << t;
        } else {
          EXPECT_TRUE(std::isfinite(rec.value(t))) << t;
          EXPECT_NEAR(rec.value(t), SineExample(t), 1.0) << t;
        }
      }
    }
  }
}

// Method options opens the fill options for a gap-filling method and the
// projection options for the others, as before.
TEST_F(FillOptionsDialogTest, MethodOptionsOpensTheOptionsOfTheChosenMethod) {
  PrepareChoice();
  // Index 2 (iterative) opens the fill options, 1 (projection) the projection options, and 4
  // (linear) the fill options again; the final Cancel keeps nothing.
  host.Expect("CDialogReconstruction")
      .Choose(R::kIdPrincipalComponents, 2)
      .Press(R::kIdMethodOptions)
      .Choose(R::kIdPrincipalComponents, 1)
      .Press(R::kIdMethodOptions)
      .Choose(R::kIdPrincipalComponents, 4)
      .Press(R::kIdMethodOptions)
      .Cancel();
  host.Expect("CDialogFillOptions")
      .Do([](Dialog& d, DialogControls& c) {
        EXPECT_EQ(d.caption(), "Fill method options");
        const auto& f = static_cast<F&>(d);
        // The first line names the default of the method the dialog was opened for: mean centring
        // and an AR residual fill for the iterative fill.
        EXPECT_EQ(f.CentringLines(), (std::vector<std::string>{"Method's default (mean)", "none",
                                                               "mean", "straight line"}));
        EXPECT_EQ(f.ResidualLines(), (std::vector<std::string>{"Method's default (AR model)",
                                                               "none", "linear", "AR model"}));
        EXPECT_EQ(c.State(F::kIdCentring), 0);
        EXPECT_EQ(c.State(F::kIdResidual), 0);
        // With the default settings the dialog shows tolerance 1e-06, 100 iterations, and period 0
        // as "found".
        EXPECT_EQ(c.Text(F::kIdTolerance), "1e-06");
        EXPECT_EQ(c.Text(F::kIdMaxIterations), "100");
        EXPECT_EQ(c.Text(F::kIdPeriod), "found");
      })
      .Cancel();
  host.Expect("CDialogProjectionOptions").Cancel();
  host.Expect("CDialogFillOptions")
      .Do([](Dialog& d, DialogControls&) {
        // The linear fill takes no residual fill by default.
        EXPECT_EQ(static_cast<F&>(d).ResidualLines().front(), "Method's default (none)");
      })
      .Cancel();
  doc->ExecuteCommand(kCmdReconstruction);
  // dialogsRun counts every dialog since the document was opened, so the three from PrepareChoice
  // come first.
  EXPECT_EQ(host.dialogsRun, (std::vector<std::string>{
                                 "CDialogFileChoice", "CDialogCovarianceMatrix",
                                 "CDialogEVGrouping", "CDialogReconstruction", "CDialogFillOptions",
                                 "CDialogProjectionOptions", "CDialogFillOptions"}));
}

// An OK without changes keeps every option unset (the method's default).
TEST_F(FillOptionsDialogTest, AnUnchangedOkKeepsTheDefaults) {
  AnalysisSettings settings;
  settings.reconstructionMethod = ReconstructionMethod::kIterative;
  const AnalysisSettings before = settings;
  host.Expect("CDialogFillOptions").Ok();
  // The dialog is built directly on a settings object and writes back only on an accepted OK.
  F dialog(host, settings, ReconstructionMethod::kIterative);
  EXPECT_EQ(host.RunModal(dialog), DialogResult::Ok);
  // Both combo boxes stay at index 0, which maps back to an unset optional, so the settings
  // compare equal to the copy taken before.
  EXPECT_EQ(settings, before);
  EXPECT_FALSE(settings.centring.has_value());
  EXPECT_FALSE(settings.residualFill.has_value());
}

TEST_F(FillOptionsDialogTest, AcceptedOptionsReachTheSettings) {
  struct Case {
    int centring, residual;
    const char *tolerance, *iterations, *period;
    std::optional<CentringMethod> wantCentring;
    std::optional<ResidualFillMethod> wantResidual;
    double wantTolerance;
    int wantIterations, wantPeriod;
  };
  const Case cases[] = {
      {3, 2, "1e-4", "50", "none", CentringMethod::Line, ResidualFillMethod::Linear, 1e-4, 50, -1},
      {1, 3, "0.5", "1", "12", CentringMethod::None, ResidualFillMethod::Ar, 0.5, 1, 12},
      {2, 1, " 2e-9 ", "100000", "2", CentringMethod::Mean, ResidualFillMethod::None, 2e-9, 100000,
       2},
      {0, 0, "1e-6", "100", "found", std::nullopt, std::nullopt, 1e-6, 100, 0},
      {0, 0, "1e-6", "100", "0", std::nullopt, std::nullopt, 1e-6, 100, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tolerance);
    AnalysisSettings settings;
    // The values set here differ from every case's expected result, so each case shows that the OK
    // overwrote them: index 0 clears the optionals and "found" replaces 7 with 0.
    settings.centring = CentringMethod::Mean;
    settings.residualFill = ResidualFillMethod::Linear;
    settings.stateSpacePeriod = 7;
    host.Expect("CDialogFillOptions")
        .Choose(F::kIdCentring, k.centring)
        .Choose(F::kIdResidual, k.residual)
        .Type(F::kIdTolerance, k.tolerance)
        .Type(F::kIdMaxIterations, k.iterations)
        .Type(F::kIdPeriod, k.period)
        .Ok();
    F dialog(host, settings, ReconstructionMethod::kIterative);
    EXPECT_EQ(host.RunModal(dialog), DialogResult::Ok);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(settings.centring, k.wantCentring);
    EXPECT_EQ(settings.residualFill, k.wantResidual);
    EXPECT_DOUBLE_EQ(settings.iterativeTolerance, k.wantTolerance);
    EXPECT_EQ(settings.iterativeMaxIterations, k.wantIterations);
    EXPECT_EQ(settings.stateSpacePeriod, k.wantPeriod);
  }
}

// Bad input: a message, the dialog stays open, the settings do not change.
TEST_F(FillOptionsDialogTest, BadInputIsRefusedAndChangesNothing) {
  struct Case {
    int field;
    const char* text;
    const char* message;
  };
  // A tolerance must be a finite positive number, where "1e999" overflows and gets the generic
  // number message; the iterations must be a positive integer; any period text that cannot be
  // parsed gets the period message.
  const Case cases[] = {
      {F::kIdTolerance, "0", F::kMessageTolerance},
      {F::kIdTolerance, "-1e-6", F::kMessageTolerance},
      {F::kIdTolerance, "small", kMessageEnterNumber},
      {F::kIdTolerance, "1e999", kMessageEnterNumber},
      {F::kIdMaxIterations, "0", F::kMessageIterations},
      {F::kIdMaxIterations, "-5", F::kMessageIterations},
      {F::kIdMaxIterations, "2.5", kMessageEnterInteger},
      {F::kIdPeriod, "1", F::kMessagePeriod},
      {F::kIdPeriod, "-1", F::kMessagePeriod},
      {F::kIdPeriod, "-12", F::kMessagePeriod},
      {F::kIdPeriod, "auto", F::kMessagePeriod},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    host.messages.clear();
    AnalysisSettings settings;
    // The dialog is opened for the state-space fill here, to show that it refuses bad input with
    // this method as well.
    settings.reconstructionMethod = ReconstructionMethod::kStateSpace;
    const AnalysisSettings before = settings;
    // After the refused OK the dialog is still open, and only the Cancel ends it, so RunModal
    // returns Cancel and exactly one message is shown.
    host.Expect("CDialogFillOptions")
        .Choose(F::kIdCentring, 3)  // a change that must not reach the settings
        .Type(k.field, k.text)
        .Ok()
        .Do([](Dialog& d, DialogControls&) { EXPECT_FALSE(d.ended()); })
        .Cancel();
    F dialog(host, settings, ReconstructionMethod::kStateSpace);
    EXPECT_EQ(host.RunModal(dialog), DialogResult::Cancel);
    EXPECT_EQ(host.messageTexts(), std::vector<std::string>{k.message});
    // Even the centring choice made before the refused OK is not written back.
    EXPECT_EQ(settings, before);
  }
}

// The user's path: Iterative, its options, OK: the series' present values are
// kept to the bit, the gaps are filled, the status line says what ran.
TEST_F(FillOptionsDialogTest, IterativeWithOptionsFillsTheGaps) {
  PrepareChoice();
  // Index 2 selects the iterative fill; its options are set before the final OK runs it.
  host.Expect("CDialogReconstruction")
      .Choose(R::kIdPrincipalComponents, 2)
      .Press(R::kIdMethodOptions)
      .Ok();
  host.Expect("CDialogFillOptions")
      .Choose(F::kIdResidual, 2)  // linear
      .Type(F::kIdTolerance, "1e-9")
      .Type(F::kIdMaxIterations, "200")
      .Ok();
  doc->ExecuteCommand(kCmdReconstruction);
  ASSERT_TRUE(host.messages.empty()) << host.messages.front().text;
  ExpectSteps(34, 26, 26);
  EXPECT_EQ(doc->settings.reconstructionMethod, ReconstructionMethod::kIterative);
  EXPECT_EQ(doc->settings.residualFill, ResidualFillMethod::Linear);
  EXPECT_EQ(doc->settings.iterativeMaxIterations, 200);
  const SsaPipeline& p = doc->pipeline;
  EXPECT_EQ(p.settings().reconstructionMethod, ReconstructionMethod::kIterative);
  const MaskedSeries& series = p.series();
  for (int t = 1; t <= 60; ++t) {
    if (series.isValid(t)) {
      // The series is kept; its signal (three eigentriples hold it) is itself.
      EXPECT_EQ(series.value(t), SineExample(t)) << t;
      // Reconstructed present values lie within 1e-6 of the series, and gaps within 1e-4 of the
      // sine.
      EXPECT_NEAR(p.reconstructed().value(t), series.value(t), 1e-6) << t;
    } else {
      // A pure sine plus a level: three eigentriples hold it exactly.
      EXPECT_NEAR(p.reconstructed().value(t), SineExample(t), 1e-4) << t;
    }
  }
  const FillDetails& d = p.fillDetails();
  EXPECT_GE(d.iterations, 1);
  EXPECT_EQ(d.residual, ResidualFillMethod::Linear);
  // The fill reports exactly one status line, built from the pipeline's details and the range of
  // the present values.
  ASSERT_EQ(host.progressTexts.size(), 1u);
  EXPECT_EQ(host.progressTexts[0],
            FillStatusText(ReconstructionMethod::kIterative, d, PresentRange(series)));
  EXPECT_DOUBLE_EQ(PresentRange(series), 6.0);  // 10 +- 3
  // rfind with position 0 can only match at the start, so this checks a prefix.
  EXPECT_EQ(host.progressTexts[0].rfind("Iterative fill: ", 0), 0u) << host.progressTexts[0];
  EXPECT_NE(host.progressTexts[0].find("; residual linear"), std::string::npos);
  // The iterations went through the progress bar, one step each.
  ASSERT_GE(host.progress.size(), 4u);
  // The progress log opens with an offer to cancel, then a show, then one step per iteration, and
  // ends with a hide.
  EXPECT_EQ(host.progress[1], "offer cancel");
  EXPECT_EQ(host.progress[2], "show");
  EXPECT_EQ(std::count(host.progress.begin(), host.progress.end(), "step"), d.iterations);
  EXPECT_EQ(host.progress.back(), "hide");
  // Every wait cursor shown during the run was taken down again.
  EXPECT_EQ(host.waitCursorDepth, 0);
}

// The combination rule is the projection's and the principal components':
// a series they cannot take is filled by the gap-filling methods.
TEST_F(FillOptionsDialogTest, TheCombinationRuleDoesNotApplyToTheGapFillers) {
  // Gaps at t = 1, 4 and 8, with L = 4, threshold 2 and rows 0 to 2 chosen.
  OpenData(WriteSeries("s.txt", {"nan", "2", "3", "nan", "5", "1", "2", "nan", "4", "3"}));
  ExpectCovariance(4, 2);
  doc->ExecuteCommand(kCmdNextStep);
  ExpectChoice({0, 1, 2});
  doc->ExecuteCommand(kCmdChoiceOfEigenvectors);
  host.Expect("CDialogReconstruction")
      .Choose(R::kIdPrincipalComponents, 1)
      .Ok()  // refused
      .Choose(R::kIdPrincipalComponents, 4)
      .Ok();
  doc->ExecuteCommand(kCmdReconstruction);
  // Choosing the projection gives the single refusal message; the dialog stays open and the linear
  // fill at index 4 is accepted.
  EXPECT_EQ(host.messageTexts(), std::vector<std::string>{ExceptionImposibleToCombine::kMessage});
  EXPECT_EQ(doc->pipeline.settings().reconstructionMethod, ReconstructionMethod::kLinear);
  // The straight line between the neighbours.
  EXPECT_DOUBLE_EQ(doc->pipeline.reconstructed().value(4), 4.0);
  EXPECT_DOUBLE_EQ(doc->pipeline.reconstructed().value(8), 3.0);
  // The linear fill's default residual fill is none, so no residual part follows its name.
  EXPECT_EQ(host.progressTexts, std::vector<std::string>{"Linear fill"});
}

// The Cadzow iterations go on from a gap-filling method's result.
TEST_F(FillOptionsDialogTest, CadzowIterationsAfterAGapFiller) {
  PrepareChoice();
  // Index 2 reconstructs with the iterative fill, which the Cadzow command then continues from.
  host.Expect("CDialogReconstruction").Choose(R::kIdPrincipalComponents, 2).Ok();
  doc->ExecuteCommand(kCmdReconstruction);
  ASSERT_TRUE(host.messages.empty());
  host.Expect("CDialogCadzow").Type(CDialogCadzow::kIdIterations, "3").Ok();
  EXPECT_TRUE(doc->ExecuteCommand(kCmdCadzow));
  EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
  EXPECT_TRUE(doc->pipeline.reconstructedByCadzow());
  EXPECT_EQ(doc->pipeline.settings().cadzowIterations, 3);
  // The series is the sum of three eigentriples: the iterations keep it.
  for (int t = 1; t <= 60; ++t) {
    // Every point, gaps included, stays within 1e-3 of the sine after three iterations.
    EXPECT_NEAR(doc->pipeline.reconstructed().value(t), SineExample(t), 1e-3) << t;
  }
}

// The state-space fill with a period of none and a linear fill: their status
// lines name the model and the residual fill.
TEST_F(FillOptionsDialogTest, StateSpaceStatusNamesItsModel) {
  PrepareChoice();
  // Index 3 is the state-space fill; its options set period 12 and a linear residual fill.
  host.Expect("CDialogReconstruction")
      .Choose(R::kIdPrincipalComponents, 3)
      .Press(R::kIdMethodOptions)
      .Ok();
  host.Expect("CDialogFillOptions").Type(F::kIdPeriod, "12").Choose(F::kIdResidual, 2).Ok();
  doc->ExecuteCommand(kCmdReconstruction);
  ASSERT_TRUE(host.messages.empty()) << host.messages.front().text;
  EXPECT_EQ(doc->settings.stateSpacePeriod, 12);
  ASSERT_EQ(host.progressTexts.size(), 1u);
  EXPECT_EQ(host.progressTexts[0].rfind("State-space fill: ", 0), 0u) << host.progressTexts[0];
  EXPECT_NE(host.progressTexts[0].find("seasonal 12"), std::string::npos) << host.progressTexts[0];
  EXPECT_NE(host.progressTexts[0].find("; residual linear"), std::string::npos);
}

// --- the settings file ------------------------------------------------------------

TEST_F(FillOptionsDialogTest, TheOptionsRoundTripThroughTheSettingsFile) {
  // Every method with default options, then two iterative settings with all fields set; the second
  // reuses the first's 17 iterations.
  const std::vector<AnalysisSettings> table = [] {
    std::vector<AnalysisSettings> t;
    for (ReconstructionMethod m : kAllMethods) {
      AnalysisSettings s;
      s.reconstructionMethod = m;
      t.push_back(s);
    }
    AnalysisSettings a;
    a.reconstructionMethod = ReconstructionMethod::kIterative;
    a.centring = CentringMethod::Line;
    a.residualFill = ResidualFillMethod::None;
    a.iterativeTolerance = 3.3e-7;
    a.iterativeMaxIterations = 17;
    a.stateSpacePeriod = -1;
    t.push_back(a);
    a.centring = CentringMethod::None;
    a.residualFill = ResidualFillMethod::Ar;
    a.iterativeTolerance = 0.1;
    a.stateSpacePeriod = 52;
    t.push_back(a);
    return t;
  }();
  for (const AnalysisSettings& saved : table) {
    // The trace shows the section text, so a failing row names its settings.
    SCOPED_TRACE(FillSettingsSection(saved));
    doc->settings = saved;
    doc->SaveAllSettings();
    // The restarted document reads its settings back from the file just saved.
    Restart();
    AnalysisSettings expected;  // the fields the file keeps, the others at their defaults
    expected.reconstructionMethod = saved.reconstructionMethod;
    expected.centring = saved.centring;
    expected.residualFill = saved.residualFill;
    expected.iterativeTolerance = saved.iterativeTolerance;
    expected.iterativeMaxIterations = saved.iterativeMaxIterations;
    expected.stateSpacePeriod = saved.stateSpacePeriod;
    EXPECT_EQ(doc->settings, expected);
  }
}

// A file written by hand: the method it names is the dialog's radio; values
// out of range or unknown words leave the defaults.
TEST_F(FillOptionsDialogTest, AFileNamingAMethodSelectsItsRadio) {
  // Each value here is invalid except the method, "ar" and the missing-value code, so the checks
  // below show which entries are kept and which fall back to defaults.
  WriteFile(SettingsFile::kFileName,
            "DATA_OPEN\nMV_code: nan\nFILL\nRec_Method: state-space\nFill_Centring: LINE\n"
            "Fill_Residual: ar\nFill_Tolerance: 0\nFill_MaxIterations: 0\nFill_Period: 1\n");
  Restart();
  EXPECT_EQ(doc->settings.reconstructionMethod, ReconstructionMethod::kStateSpace);
  // "LINE" in upper case is not recognised, while the lower-case "ar" is.
  EXPECT_FALSE(doc->settings.centring.has_value()) << "case matters";
  EXPECT_EQ(doc->settings.residualFill, ResidualFillMethod::Ar);
  EXPECT_EQ(doc->settings.iterativeTolerance, AnalysisSettings{}.iterativeTolerance);
  EXPECT_EQ(doc->settings.iterativeMaxIterations, AnalysisSettings{}.iterativeMaxIterations);
  // Period 1 is refused as in the dialog, which leaves 0, the value shown as "found".
  EXPECT_EQ(doc->settings.stateSpacePeriod, 0);

  AnalysisSettings settings = doc->settings;
  host.Expect("CDialogReconstruction")
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(c.State(R::kIdPrincipalComponents), 3); })
      .Cancel();
  // The dialog works on a copy of the settings, so its Cancel leaves the document untouched.
  R dialog(host, settings);
  EXPECT_EQ(host.RunModal(dialog), DialogResult::Cancel);

  WriteFile(SettingsFile::kFileName, "FILL\nRec_Method: kalman\nFill_Period: none\n");
  Restart();
  // An unknown method word leaves the projection, and "none" reads as period -1, even though this
  // file has no data section.
  EXPECT_EQ(doc->settings.reconstructionMethod, ReconstructionMethod::kProjection);
  EXPECT_EQ(doc->settings.stateSpacePeriod, -1);
}

}  // namespace
}  // namespace vorel::test
