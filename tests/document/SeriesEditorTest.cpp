// "Edit source series": the editor's lines and buttons, the length change with
// its warning, and the command that writes the edits back.

#include <functional>

#include "SeriesToolsFixture.h"
#include "document/dialogs/CDialogEditSourceSeries.h"
#include "document/dialogs/CDialogWarningNewSL.h"
#include "engine/Exceptions.h"

namespace vorel::test {
namespace {

using E = CDialogEditSourceSeries;
using W = CDialogWarningNewSL;

// The lines of the element list box, one per element, with the element number counted from 1.
std::vector<std::string> ListOf(DialogControls& c) { return c.Lines(E::kIdElements); }

class SeriesEditorTest : public SeriesToolsTest {
 protected:
  // x = 1, 2, missing, 4, 5, 6, 7, 8 (window length 4).
  void OpenEight() {
    // Element 3 is "nan", which the loader keeps as missing; every test here starts from these
    // eight values.
    OpenData(WriteSeries("eight.txt", {"1", "2", "nan", "4", "5", "6", "7", "8"}));
  }
};

TEST_F(SeriesEditorTest, LinesOfTheFourStatesAndTheRestoreButtons) {
  OpenEight();
  // Rows are counted from 0: Select {4, 5} marks elements 5 and 6 missing, and Select {1, 2, 5}
  // then sets elements 2, 3 and 6 to 2.
  host.Expect("CDialogEditSourceSeries")
      .Do([](Dialog& d, DialogControls& c) {
        EXPECT_EQ(d.caption(), "Edit source series");
        // The new-length box starts at the current length.
        EXPECT_EQ(c.Text(E::kIdNewLength), "8");
        EXPECT_EQ(ListOf(c), (std::vector<std::string>{"(1)  1.000", "(2)  2.000", "(3)  MV",
                                                       "(4)  4.000", "(5)  5.000", "(6)  6.000",
                                                       "(7)  7.000", "(8)  8.000"}));
      })
      .Select(E::kIdElements, {4, 5})
      .Press(E::kIdSetMissing)
      .Type(E::kIdNewValue, "2")
      .Select(E::kIdElements, {1, 2, 5})
      .Press(E::kIdSetValues)
      .Do([](Dialog&, DialogControls& c) {
        // Element 2 already holds 2: unchanged. Element 3 was missing, 6 was
        // declared missing: both take the value.
        const auto lines = ListOf(c);
        // "(n) *  v" marks a value set in the editor, "(n)  AMV" an element declared missing, "(n)
        // MV" one missing in the data.
        EXPECT_EQ(lines[1], "(2)  2.000");
        EXPECT_EQ(lines[2], "(3) *  2.000");
        EXPECT_EQ(lines[4], "(5)  AMV");
        EXPECT_EQ(lines[5], "(6) *  2.000");
        // Setting values keeps the list's selection.
        EXPECT_EQ(c.Selection(E::kIdElements), (std::vector<int>{1, 2, 5}));
      })
      .Select(E::kIdElements, {2, 4})
      .Press(E::kIdRestore)
      .Do([](Dialog& d, DialogControls& c) {
        const auto lines = ListOf(c);
        // Restore turns element 5 back into its loaded value and drops the mark of element 3,
        // while element 6, not selected, keeps its edit.
        EXPECT_EQ(lines[2], "(3) MV") << "one blank after a restore";
        EXPECT_EQ(lines[4], "(5)  5.000");
        EXPECT_EQ(lines[5], "(6) *  2.000");
        const auto& e = static_cast<E&>(d);
        // workFlags counts elements from 1 and is false only for elements still edited.
        EXPECT_TRUE(e.workFlags.isValid(3) && e.workFlags.isValid(5));
        EXPECT_FALSE(e.workFlags.isValid(6));
      })
      .Ok();
  doc->ExecuteCommand(kCmdEditSourceSeries);

  EXPECT_TRUE(host.messages.empty());
  // An accepted edit always leaves this step triple in this file, while an untouched analysis
  // keeps 34, 26, 26.
  ExpectSteps(31, 22, 22);
  const MaskedSeries& x = doc->pipeline.series();
  ASSERT_EQ(x.length(), 8);
  EXPECT_FALSE(x.isValid(3));
  EXPECT_TRUE(x.isValid(5));
  EXPECT_EQ(x.value(5), 5.0);
  EXPECT_TRUE(x.isValid(6));
  EXPECT_EQ(x.value(6), 2.0);
  // editFlags marks only element 6 as edited: 7 of the 8 elements remain valid.
  EXPECT_FALSE(doc->editFlags.isValid(6));
  EXPECT_EQ(doc->editFlags.CountValid(), 7);
  EXPECT_EQ(doc->loadedSeries.value(6), 6.0) << "the loaded series keeps its values";
  EXPECT_EQ(doc->settings.windowLength, 4) << "same length: the window stays";

  // The next run shows the user's marks in full lines; Restore ALL writes one
  // blank; a message box re-activates the dialog, which fills the list again.
  host.Expect("CDialogEditSourceSeries")
      .Do([](Dialog&, DialogControls& c) {
        // A new run rebuilds the list from the stored edits: element 6 keeps its mark, and element
        // 3 shows two blanks, unlike the one blank right after a restore.
        EXPECT_EQ(ListOf(c)[5], "(6) *  2.000");
        EXPECT_EQ(ListOf(c)[2], "(3)  MV");
      })
      .Select(E::kIdElements, {0})
      .Press(E::kIdSetMissing)
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(ListOf(c)[0], "(1)  AMV"); })
      .Press(E::kIdRestoreAll)
      .Do([](Dialog&, DialogControls& c) {
        // After Restore ALL every line has a single blank.
        EXPECT_EQ(ListOf(c),
                  (std::vector<std::string>{"(1) 1.000", "(2) 2.000", "(3) MV", "(4) 4.000",
                                            "(5) 5.000", "(6) 6.000", "(7) 7.000", "(8) 8.000"}));
      })
      .Type(E::kIdNewLength, "2")
      .Press(E::kIdChangeLength)
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(ListOf(c)[0], "(1)  1.000"); })
      .Cancel();
  // Length 2 is refused with kMessageTooShort, the only message of this run; the box re-activates
  // the dialog, which refills the list in its two-blank form, and Cancel then keeps element 6 at 2
  // from the first run.
  doc->ExecuteCommand(kCmdEditSourceSeries);
  EXPECT_EQ(host.messageTexts(), std::vector<std::string>{E::kMessageTooShort});
  EXPECT_EQ(doc->pipeline.series().value(6), 2.0) << "Cancel discards the edits";
}

// The new value is element 5's (row 4), not element 7's (row 6), though row 6 was selected first;
// with nothing selected, row 2 gives the 0 stored for a missing element.
TEST_F(SeriesEditorTest, DoubleClickTakesTheFirstSelectedValue) {
  OpenEight();
  host.Expect("CDialogEditSourceSeries")
      .Select(E::kIdElements, {6})
      .DoubleClick(E::kIdElements, 4)
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(c.Text(E::kIdNewValue), "5"); })
      .Select(E::kIdElements, {})
      .DoubleClick(E::kIdElements, 2)  // missing: its stored 0
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(c.Text(E::kIdNewValue), "0"); })
      .Cancel();
  doc->ExecuteCommand(kCmdEditSourceSeries);
  EXPECT_TRUE(host.messages.empty());
}

// Lengthening 8 to 11 adds rows 8 to 10 as missing; Restore ALL keeps them missing with the
// one-blank form.
TEST_F(SeriesEditorTest, LengtheningAddsMissingElementsThatRestoreAllKeeps) {
  OpenEight();
  host.Expect("CDialogEditSourceSeries")
      .Type(E::kIdNewLength, "11")
      .Press(E::kIdChangeLength)
      .Do([](Dialog&, DialogControls& c) {
        const auto lines = ListOf(c);
        ASSERT_EQ(lines.size(), 11u);
        EXPECT_EQ(lines[8], "(9)  MV");
        EXPECT_EQ(lines[10], "(11)  MV");
      })
      .Press(E::kIdRestoreAll)
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(ListOf(c)[9], "(10) MV"); })
      .Ok();
  doc->ExecuteCommand(kCmdEditSourceSeries);
  ASSERT_EQ(doc->pipeline.length(), 11);
  ASSERT_EQ(doc->loadedSeries.length(), 11);
  ASSERT_EQ(doc->editFlags.length(), 11);
  // Elements count from 1, so 9 to 11 are the three added: missing in both series with a stored 0,
  // and not marked as edits.
  for (int t = 9; t <= 11; ++t) {
    EXPECT_FALSE(doc->pipeline.series().isValid(t));
    EXPECT_FALSE(doc->loadedSeries.isValid(t));
    EXPECT_EQ(doc->loadedSeries.value(t), 0.0);
    EXPECT_TRUE(doc->editFlags.isValid(t));
  }
  EXPECT_EQ(doc->pipeline.series().value(8), 8.0);
  // The new window length is half the new length, rounded down: 11 gives 5.
  EXPECT_EQ(doc->settings.windowLength, 5) << "floor(11 / 2)";
  ExpectSteps(31, 22, 22);
}

// Shortening asks first: "Cancel changes" keeps the length (and Ok still
// closes the editor), "Apply changes" drops the last elements everywhere.
TEST_F(SeriesEditorTest, ShorteningWithTheWarning) {
  OpenEight();
  // The analysis moves the steps to 34, 26, 26, which a refused change must keep.
  Analyse(4, 1);
  host.Expect("CDialogEditSourceSeries").Type(E::kIdNewLength, "6").Ok();
  // "Cancel changes" does not reopen the editor: the warning is the last dialog run and the length
  // stays 8.
  host.Expect("CDialogWarningNewSL")
      .Do([](Dialog& d, DialogControls& c) {
        EXPECT_EQ(d.caption(), "Attention!");
        EXPECT_EQ(c.Text(W::kIdText),
                  "Attention!\nPart of series values will be lost: you set the series length "
                  "less than the initial series lenght.");
        EXPECT_EQ(c.Text(kIdOk), "Apply changes");
        EXPECT_EQ(c.Text(kIdCancel), "Cancel changes");
      })
      .Cancel();
  doc->ExecuteCommand(kCmdEditSourceSeries);
  EXPECT_EQ(host.dialogsRun.back(), "CDialogWarningNewSL");
  EXPECT_EQ(doc->pipeline.length(), 8);
  ExpectSteps(34, 26, 26);  // nothing was changed: the analysis keeps its step

  // Applying the shorter length cuts all three series to 6; element 1's missing mark exists only
  // in the pipeline, the loaded series keeps it valid, and the window becomes 6 / 2 = 3.
  host.Expect("CDialogEditSourceSeries")
      .Select(E::kIdElements, {0})
      .Press(E::kIdSetMissing)
      .Type(E::kIdNewLength, "6")
      .Ok();
  host.Expect("CDialogWarningNewSL").Ok();
  doc->ExecuteCommand(kCmdEditSourceSeries);
  ASSERT_EQ(doc->pipeline.length(), 6);
  EXPECT_EQ(doc->loadedSeries.length(), 6);
  EXPECT_EQ(doc->editFlags.length(), 6);
  EXPECT_FALSE(doc->pipeline.series().isValid(1));
  EXPECT_TRUE(doc->loadedSeries.isValid(1));
  EXPECT_EQ(doc->pipeline.series().value(6), 6.0);
  EXPECT_EQ(doc->settings.windowLength, 3);
  ExpectSteps(31, 22, 22);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SeriesEditorTest, OkWithoutAButtonKeepsTheAnalysisStep) {
  OpenEight();
  Analyse(4, 1);
  const MaskedSeries series = doc->pipeline.series();
  // Ok without pressing any button leaves both the series and the analysis step as they were.
  host.Expect("CDialogEditSourceSeries").Ok();
  doc->ExecuteCommand(kCmdEditSourceSeries);
  ExpectSteps(34, 26, 26);
  EXPECT_EQ(doc->pipeline.series(), series);
  // Any of the four buttons counts as a change, even when no element changed.
  host.Expect("CDialogEditSourceSeries").Press(E::kIdRestore).Ok();
  // Restore with nothing selected changes no element but still resets the step.
  doc->ExecuteCommand(kCmdEditSourceSeries);
  ExpectSteps(31, 22, 22);
  EXPECT_EQ(doc->pipeline.series(), series);
}

TEST_F(SeriesEditorTest, WindowLengthOfTheNewLength) {
  OpenEight();
  // Each pair is (new length, window) with the window half the length, rounded down; the lengths
  // follow on from each other, 8 to 10 to 13 to 4, so only the last is shorter and brings up the
  // warning.
  for (const auto& [M, L] : std::vector<std::pair<int, int>>{{10, 5}, {13, 6}, {4, 2}}) {
    SCOPED_TRACE(M);
    host.Expect("CDialogEditSourceSeries").Type(E::kIdNewLength, std::to_string(M)).Ok();
    if (M < doc->pipeline.length()) host.Expect("CDialogWarningNewSL").Ok();
    doc->ExecuteCommand(kCmdEditSourceSeries);
    EXPECT_EQ(doc->pipeline.length(), M);
    EXPECT_EQ(doc->settings.windowLength, L);
  }
  EXPECT_TRUE(host.messages.empty());
}

// The editor's refusals: the message, where it is shown, and what is kept.
struct EditorFailure {
  // Names the test case through the instantiation below and in printed parameters.
  const char* name;
  friend void PrintTo(const EditorFailure& row, std::ostream* os) { *os << row.name; }
  // Queues the dialog scripts of the case on the host before the command runs.
  std::function<void(ScriptedHost&)> script;
  std::vector<std::string> messages;
  // Class of the innermost dialog open when the first message was shown; empty when none was.
  const char* shownIn;
  int length;  // of the series afterwards
  // The document's nextStep expected after the command.
  int nextStep;
};

class EditorFailures : public SeriesEditorTest,
                       public ::testing::WithParamInterface<EditorFailure> {};

TEST_P(EditorFailures, MessageAndState) {
  const EditorFailure& row = GetParam();
  OpenEight();
  row.script(host);
  doc->ExecuteCommand(kCmdEditSourceSeries);
  EXPECT_EQ(host.messageTexts(), row.messages);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages[0].dialog, row.shownIn);
  EXPECT_EQ(doc->pipeline.length(), row.length);
  EXPECT_EQ(doc->nextStep, row.nextStep);
  // In every case the window length stays at 4, including the case that leaves the series at
  // length 3.
  EXPECT_EQ(doc->settings.windowLength, 4);
}

const EditorFailure kEditorFailures[] = {
    {"OkWithLengthTwo",
     [](ScriptedHost& host) {
       // Ok with length 2 shows the message and leaves the editor open, so the script can still
       // check it and then cancel.
       host.Expect("CDialogEditSourceSeries")
           .Type(E::kIdNewLength, "2")
           .Ok()
           .Do([](Dialog& d, DialogControls&) { EXPECT_FALSE(d.ended()); })
           .Cancel();
     },
     {E::kMessageTooShort},
     "CDialogEditSourceSeries",
     8,
     31},
    {"LengthThreeGivesWindowOne",
     [](ScriptedHost& host) {
       // Length 3 passes the warning and is applied, but its window of 3 / 2 = 1 is refused after
       // the dialogs close, so the message has no dialog and the window stays 4.
       host.Expect("CDialogEditSourceSeries").Type(E::kIdNewLength, "3").Ok();
       host.Expect("CDialogWarningNewSL").Ok();
     },
     {ExceptionWindowLength::kMessage},
     "",
     3,
     31},
    {"NewValueNotANumber",
     [](ScriptedHost& host) {
       // A value that is not a number shows a message, sets no element and leaves changed false.
       host.Expect("CDialogEditSourceSeries")
           .Select(E::kIdElements, {0})
           .Type(E::kIdNewValue, "one")
           .Press(E::kIdSetValues)
           .Do([](Dialog& d, DialogControls& c) {
             EXPECT_FALSE(static_cast<E&>(d).changed);
             EXPECT_EQ(ListOf(c)[0], "(1)  1.000");
           })
           .Cancel();
     },
     {"Please enter a number."},
     "CDialogEditSourceSeries",
     8,
     31},
    {"NewLengthNotAnInteger",
     [](ScriptedHost& host) {
       // A length that is not an integer keeps the editor open after Ok.
       host.Expect("CDialogEditSourceSeries")
           .Type(E::kIdNewLength, "9.5")
           .Ok()
           .Do([](Dialog& d, DialogControls&) { EXPECT_FALSE(d.ended()); })
           .Cancel();
     },
     {"Please enter an integer."},
     "CDialogEditSourceSeries",
     8,
     31},
};

// Each instance is named by the case's name field.
INSTANTIATE_TEST_SUITE_P(All, EditorFailures, ::testing::ValuesIn(kEditorFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorel::test
