// "Load data from file" with its delimiter and missing-value code dialogs.

#include <filesystem>
#include <functional>

#include "SeriesToolsFixture.h"
#include "document/dialogs/CDialogMVCode.h"
#include "document/dialogs/CDialogSetDelimiter.h"
#include "document/dialogs/MVCodeExceptions.h"

namespace vorel::test {
namespace {

using F = CDialogFileChoice;
using D = CDialogSetDelimiter;
using M = CDialogMVCode;

// Text shown in the file-choice dialog when reading or converting fails; several tests and failure
// rows expect it exactly.
constexpr const char* kReadingError = "Attention!\nData reading/conversion error occured.";

// Expected content lines: "(i)  " and the value through Fixed3, or "MV" for a missing value.
std::string Line(int i, double v) { return "(" + std::to_string(i) + ")  " + Fixed3(v); }
std::string MvLine(int i) { return "(" + std::to_string(i) + ")  MV"; }

// Checks the dialog holds no file: empty paths, names and contents.
void ExpectEmptyDialog(Dialog& d, DialogControls& c) {
  // Only used inside CDialogFileChoice scripts, where the cast to F matches the running dialog.
  auto& f = static_cast<F&>(d);
  EXPECT_TRUE(f.filePath.empty());
  EXPECT_TRUE(f.shortName.empty());
  EXPECT_FALSE(f.columnChosen);
  EXPECT_TRUE(c.Text(F::kIdFullPath).empty());
  EXPECT_TRUE(c.Text(F::kIdShortName).empty());
  EXPECT_TRUE(c.Lines(F::kIdNames).empty());
  EXPECT_TRUE(c.Lines(F::kIdContents).empty());
}

// Before any file the code field shows "nan" in quotes; after opening, the single column is
// selected and the gaps at 8 to 10, 25 and 41 to 44 list as MV.
TEST_F(SeriesToolsTest, OpenBundledFileListsItsColumnAndContents) {
  const std::string path = Example("sine-gaps.txt");
  host.AnswerOpenFile(path);
  host.Expect("CDialogFileChoice")
      .Do([](Dialog&, DialogControls& c) { EXPECT_EQ(c.Text(F::kIdMvCode), "\"nan\""); })
      .Press(F::kIdOpenFile)
      .Do([&](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Text(F::kIdFullPath), path);
        EXPECT_EQ(c.Text(F::kIdShortName), "sine-gaps.txt");
        EXPECT_EQ(c.Lines(F::kIdNames), std::vector<std::string>{"sine"});
        EXPECT_EQ(c.Selection(F::kIdNames), std::vector<int>{0});
        std::vector<std::string> expected;
        for (int t = 1; t <= 60; ++t) {
          const bool gap = (t >= 8 && t <= 10) || t == 25 || (t >= 41 && t <= 44);
          expected.push_back(gap ? MvLine(t) : Line(t, SineExample(t)));
        }
        EXPECT_EQ(c.Lines(F::kIdContents), expected);
      })
      .Ok();
  doc->ExecuteCommand(kCmdOpenData);

  ASSERT_EQ(host.openRequests.size(), 1u);
  const FileDialogRequest& r = host.openRequests[0];
  EXPECT_EQ(r.title, "Select input file");
  // Every data file first; "*" (not "*.*") also lists names without a dot.
  EXPECT_EQ(r.filters, (std::vector<FileFilter>{{"Data files", "*.txt *.csv *.dat *.vrl"},
                                                {"VRL files *.vrl", "*.vrl"},
                                                {"TXT files *.txt", "*.txt"},
                                                {"DATA files *.dat", "*.dat"},
                                                {"All files", "*"}}));
  // The first open request starts in the examples directory.
  EXPECT_EQ(r.initialDirectory, VOREL_EXAMPLES_DIR);
  EXPECT_TRUE(host.messages.empty());
  ASSERT_EQ(doc->pipeline.length(), 60);
  // 60 points less 8 gap points (3 + 1 + 4) gives 52 valid ones.
  EXPECT_EQ(doc->pipeline.series().CountValid(), 52);
  EXPECT_FALSE(doc->pipeline.series().isValid(25));
  EXPECT_NEAR(doc->pipeline.series().value(26), SineExample(26), 1e-6);
  EXPECT_EQ(doc->loadedSeries, doc->pipeline.series());
  // editFlags counts all 60 points as valid even though the series has 8 gaps.
  EXPECT_EQ(doc->editFlags.CountValid(), 60);
  EXPECT_EQ(doc->dataFileName, "sine-gaps.txt");
  EXPECT_EQ(doc->seriesName, "sine");
  EXPECT_EQ(doc->settings.windowLength, 30);
  ExpectSteps(31, 22, 22);
}

// The two-column example needs the decimal comma and the semicolon: read with
// the default options it fails, after the delimiter dialog it is read, and a
// double click shows the second column.
TEST_F(SeriesToolsTest, DelimiterDialogReadsTheSemicolonFileAndDoubleClickShowsAColumn) {
  const std::string path = Example("two-columns-comma.txt");
  host.AnswerOpenFile(path);
  // Two answers are queued because the open-file button is pressed twice.
  host.AnswerOpenFile(path);
  // The first read uses the default options and fails, leaving the dialog empty; Delimiters then
  // has nothing to reread, and the second open reads with the comma and semicolon chosen in the
  // delimiter script below.
  host.Expect("CDialogFileChoice")
      .Press(F::kIdOpenFile)
      .Do(ExpectEmptyDialog)
      .Press(F::kIdDelimiters)  // no file read: nothing to read again
      .Press(F::kIdOpenFile)
      .Do([](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Lines(F::kIdNames), (std::vector<std::string>{"thousands", "log10"}));
        const auto lines = c.Lines(F::kIdContents);
        ASSERT_EQ(lines.size(), 72u);
        EXPECT_EQ(lines[0], Line(1, 3.035));
        EXPECT_EQ(lines[4], MvLine(5));
      })
      .Select(F::kIdNames, {})
      .DoubleClick(F::kIdNames, 1)
      .Do([](Dialog&, DialogControls& c) {
        const auto lines = c.Lines(F::kIdContents);
        ASSERT_EQ(lines.size(), 72u);
        EXPECT_EQ(lines[0], Line(1, 3.4822));
        EXPECT_EQ(lines[14], MvLine(15));
        EXPECT_EQ(lines[4], Line(5, 3.3041)) << "column 2 has no gap at 5";
      })
      .Ok();
  host.Expect("CDialogSetDelimiter")
      .Do([](Dialog& d, DialogControls& c) {
        EXPECT_EQ(d.caption(), "Delimiters & dec. separator");
        EXPECT_EQ(c.State(D::kIdPoint), 0);
        EXPECT_EQ(c.State(D::kIdSemicolon), 0);
        EXPECT_EQ(c.State(D::kIdSpace), 1);
      })
      .Choose(D::kIdPoint, 1)
      .Press(D::kIdComma)
      .Do([](Dialog& d, DialogControls&) { EXPECT_TRUE(static_cast<D&>(d).commaBoxPushed); })
      .Choose(D::kIdSemicolon, 1)
      .Ok();
  doc->ExecuteCommand(kCmdOpenData);

  // Only the first read, made with the default options, failed, and its message was shown in the
  // file-choice dialog.
  EXPECT_EQ(host.messageTexts(), std::vector<std::string>{kReadingError});
  EXPECT_EQ(host.messages[0].dialog, "CDialogFileChoice");
  EXPECT_EQ(doc->seriesName, "log10");
  EXPECT_EQ(doc->pipeline.length(), 72);
  EXPECT_NEAR(doc->pipeline.series().value(1), 3.4822, 1e-12);
  // The document takes the decimal comma and the delimiter flags set in the delimiter dialog,
  // since the file choice ended with Ok.
  EXPECT_EQ(doc->inputFormat(), (InputFormat{kDecimalComma, true, true, true, true}));
}

// Large values are listed with all their digits.
TEST_F(SeriesToolsTest, ContentsListsLargeValuesInFull) {
  // A long integer string, listed with every digit and ".000", not in exponent form.
  const std::string two200 = "1606938044258990275541962092341162602522202993782792835301376";
  host.AnswerOpenFile(WriteSeries("large.txt", {two200, "-" + two200, "nan"}));
  host.Expect("CDialogFileChoice")
      .Press(F::kIdOpenFile)
      .Do([&](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Lines(F::kIdContents),
                  (std::vector<std::string>{"(1)  " + two200 + ".000", "(2)  -" + two200 + ".000",
                                            MvLine(3)}));
      })
      .Cancel();
  doc->ExecuteCommand(kCmdOpenData);
}

// A new code is written into the document at once and the file is read again
// with it; the reading options, in contrast, flow back only with OK.
TEST_F(SeriesToolsTest, CodeChangeRereadsAtOnceAndStaysAfterCancel) {
  // The second value, -999, is read as a number until the code is changed to "-999".
  const std::string path = WriteSeries("codes.txt", {"1", "-999", "3", "4", "5"});
  host.AnswerOpenFile(path);
  host.Expect("CDialogFileChoice")
      .Press(F::kIdOpenFile)
      .Do([](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Lines(F::kIdContents)[1], Line(2, -999.0));
      })
      .Press(F::kIdChangeMvCode)
      .Do([](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Text(F::kIdMvCode), "\"-999\"");
        EXPECT_EQ(
            c.Lines(F::kIdContents),
            (std::vector<std::string>{Line(1, 1), MvLine(2), Line(3, 3), Line(4, 4), Line(5, 5)}));
      })
      .Press(F::kIdDelimiters)
      .Cancel();
  host.Expect("CDialogMVCode")
      .Do([](Dialog& d, DialogControls& c) {
        EXPECT_EQ(d.caption(), "Missing Value code");
        EXPECT_EQ(c.Text(M::kIdCode), "nan");
      })
      .Type(M::kIdCode, "-999")
      .Ok();
  host.Expect("CDialogSetDelimiter").Choose(D::kIdSemicolon, 1).Ok();
  doc->ExecuteCommand(kCmdOpenData);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(doc->mvCode, "-999");
  // No series was loaded, so no step is offered.
  EXPECT_EQ(doc->nextStep, kStepNone);
  EXPECT_EQ(doc->inputFormat(), InputFormat{}) << "options flow back only with OK";
}

// Codes of a minus sign and digits or of letters and a slash are accepted; up
// to 39 characters.
TEST_F(SeriesToolsTest, AcceptedCodes) {
  // Each pass queues its own pair of scripts; 39 characters is the longest code accepted.
  for (const std::string& code : std::vector<std::string>{"-999", "x/y", std::string(39, 'm')}) {
    SCOPED_TRACE(code);
    host.Expect("CDialogFileChoice").Press(F::kIdChangeMvCode).Cancel();
    host.Expect("CDialogMVCode").Type(M::kIdCode, code).Ok();
    doc->ExecuteCommand(kCmdOpenData);
    EXPECT_EQ(doc->mvCode, code);
  }
  EXPECT_TRUE(host.messages.empty());
}

// Four answers for four presses: the first two are cancelled, the third reads nottem.txt, the
// fourth is cancelled again.
TEST_F(SeriesToolsTest, CancelledFirstFileDialogKeepsTheExamplesDirectoryPending) {
  host.AnswerOpenFile(std::nullopt);
  host.AnswerOpenFile(std::nullopt);
  host.AnswerOpenFile(Example("nottem.txt"));
  host.AnswerOpenFile(std::nullopt);
  host.Expect("CDialogFileChoice")
      .Press(F::kIdOpenFile)
      .Press(F::kIdOpenFile)
      .Press(F::kIdOpenFile)
      .Press(F::kIdOpenFile)
      .Do([](Dialog& d, DialogControls&) {
        // A cancelled file dialog clears the choice, but the file stays read.
        EXPECT_FALSE(static_cast<F&>(d).columnChosen);
      })
      .Ok();
  doc->ExecuteCommand(kCmdOpenData);
  ASSERT_EQ(host.openRequests.size(), 4u);
  EXPECT_EQ(host.openRequests[0].initialDirectory, VOREL_EXAMPLES_DIR);
  EXPECT_EQ(host.openRequests[1].initialDirectory, VOREL_EXAMPLES_DIR);
  EXPECT_EQ(host.openRequests[2].initialDirectory, VOREL_EXAMPLES_DIR);
  // Only after a file has been chosen is the examples directory no longer offered, so the fourth
  // request starts with an empty initial directory.
  EXPECT_EQ(host.openRequests[3].initialDirectory, "");
  EXPECT_FALSE(doc->examplesPathPending);
  // Ok uses the file read by the third request; the later cancel cleared only the column choice.
  EXPECT_EQ(doc->pipeline.length(), 240);
  EXPECT_EQ(doc->dataFileName, "nottem.txt");
}

// With the decimal comma and only the "Comma" box checked the box is ignored:
// every line is one field.
TEST_F(SeriesToolsTest, CommaDecimalWithOnlyTheCommaBoxReadsOneField) {
  // The file uses commas, and with the decimal comma the comma delimiter is ignored, so "a,b" is a
  // single name and "1,5" reads as 1.5.
  const std::string path = WriteFile("c.txt", "a,b\n1,5\n2,25\n3,125\n");
  host.AnswerOpenFile(path);
  host.Expect("CDialogFileChoice")
      .Press(F::kIdDelimiters)
      .Press(F::kIdOpenFile)
      .Do([](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Lines(F::kIdNames), std::vector<std::string>{"a,b"});
        EXPECT_EQ(c.Lines(F::kIdContents),
                  (std::vector<std::string>{Line(1, 1.5), Line(2, 2.25), Line(3, 3.125)}));
      })
      .Ok();
  // Switching between point and comma shows that pressing kIdPoint clears commaBoxPushed and
  // pressing kIdComma sets it; the script ends on the decimal comma.
  host.Expect("CDialogSetDelimiter")
      .Choose(D::kIdSpace, 0)
      .Choose(D::kIdTab, 0)
      .Choose(D::kIdSemicolon, 0)
      .Choose(D::kIdCommaDelimiter, 1)
      .Choose(D::kIdPoint, 1)
      .Press(D::kIdComma)
      .Do([](Dialog& d, DialogControls&) { EXPECT_TRUE(static_cast<D&>(d).commaBoxPushed); })
      .Choose(D::kIdPoint, 0)
      .Press(D::kIdPoint)
      .Do([](Dialog& d, DialogControls&) { EXPECT_FALSE(static_cast<D&>(d).commaBoxPushed); })
      .Choose(D::kIdPoint, 1)
      .Press(D::kIdComma)
      .Ok();
  doc->ExecuteCommand(kCmdOpenData);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(doc->inputFormat(), (InputFormat{kDecimalComma, true, false, false, false}));
  // The third line "3,125" reads as 3.125.
  EXPECT_DOUBLE_EQ(doc->pipeline.series().value(3), 3.125);
}

// Every refusal of the file choice and of its two small dialogs: the message,
// where it was shown, and the dialog left as the table says.
struct FileChoiceFailure {
  // Gives the instantiated test name and is what PrintTo prints for the row.
  const char* name;
  friend void PrintTo(const FileChoiceFailure& row, std::ostream* os) { *os << row.name; }
  // Queues the scripts (the file choice's last) and returns the message expected.
  std::function<std::string(SeriesToolsTest&, ScriptedHost&)> run;
  // Class name of the dialog in which the single message is expected.
  const char* shownIn;
};

class FileChoiceFailures : public SeriesToolsTest,
                           public ::testing::WithParamInterface<FileChoiceFailure> {};

// Each row queues its scripts, runs the open command and expects exactly one message, no next step
// and the default input format, so no refusal leaves a change in the document.
TEST_P(FileChoiceFailures, MessageAndState) {
  const FileChoiceFailure& row = GetParam();
  const std::string expected = row.run(*this, host);
  doc->ExecuteCommand(kCmdOpenData);
  ASSERT_EQ(host.messageTexts(), std::vector<std::string>{expected});
  EXPECT_EQ(host.messages[0].dialog, row.shownIn);
  EXPECT_EQ(doc->nextStep, kStepNone);
  EXPECT_EQ(doc->inputFormat(), InputFormat{});
}

// Code dialog: types code, presses OK (refused), then cancels.
std::string RefusedCode(ScriptedHost& host, const std::string& code, const char* message) {
  host.Expect("CDialogFileChoice").Press(F::kIdChangeMvCode).Cancel();
  host.Expect("CDialogMVCode")
      .Type(M::kIdCode, code)
      .Ok()
      .Do([](Dialog& d, DialogControls&) { EXPECT_FALSE(d.ended()); })
      .Cancel();
  return message;
}

const FileChoiceFailure kFileChoiceFailures[] = {
    {"ReadingFailureAfterFileChoice",
     [](SeriesToolsTest& t, ScriptedHost& host) {
       // "1.2.3" cannot be converted, so the read fails and the dialog stays empty.
       host.AnswerOpenFile(t.WriteSeries("bad.txt", {"1", "1.2.3", "3"}));
       host.Expect("CDialogFileChoice").Press(F::kIdOpenFile).Do(ExpectEmptyDialog).Cancel();
       return std::string(kReadingError);
     },
     "CDialogFileChoice"},
    {"ReadingFailureAfterDelimiterChange",
     [](SeriesToolsTest&, ScriptedHost& host) {
       host.AnswerOpenFile(SeriesToolsTest::Example("sine-gaps.txt"));
       host.Expect("CDialogFileChoice")
           .Press(F::kIdOpenFile)
           .Press(F::kIdDelimiters)
           .Do(ExpectEmptyDialog)
           .Cancel();
       // sine-gaps.txt reads with the point; switching to the decimal comma makes the reread fail.
       host.Expect("CDialogSetDelimiter").Choose(D::kIdPoint, 1).Ok();
       return std::string(kReadingError);
     },
     "CDialogFileChoice"},
    {"FileChangedBeforeDelimiterChange",
     [](SeriesToolsTest& t, ScriptedHost& host) {
       const std::string path = t.WriteSeries("changing.txt", {"1", "2", "3"});
       host.AnswerOpenFile(path);
       host.Expect("CDialogFileChoice")
           .Press(F::kIdOpenFile)
           .Do([path](Dialog&, DialogControls&) {
             // Overwrites the file after it was read, so the reread triggered by Delimiters meets
             // "1.2.3".
             std::ofstream(path, std::ios::binary) << "x\n1\n1.2.3\n";
           })
           .Press(F::kIdDelimiters)
           .Do(ExpectEmptyDialog)
           .Cancel();
       host.Expect("CDialogSetDelimiter").Ok();
       return std::string(kReadingError);
     },
     "CDialogFileChoice"},
    {"FileVanishedBeforeCodeChange",
     [](SeriesToolsTest& t, ScriptedHost& host) {
       const std::string path = t.WriteSeries("vanishing.txt", {"1", "2", "3"});
       host.AnswerOpenFile(path);
       host.Expect("CDialogFileChoice")
           .Press(F::kIdOpenFile)
           .Do([path](Dialog&, DialogControls&) { std::filesystem::remove(path); })
           .Press(F::kIdChangeMvCode)
           .Do(ExpectEmptyDialog)
           .Cancel();
       host.Expect("CDialogMVCode").Type(M::kIdCode, "NA").Ok();
       return "Attention!\nFile " + path + " is not exist!";
     },
     "CDialogFileChoice"},
    {"FileVanishedBetweenChoiceAndReading",
     [](SeriesToolsTest& t, ScriptedHost& host) {
       // The open dialog returns a path that was never written, so reading reports it missing.
       host.AnswerOpenFile(t.dir + "/never-written.txt");
       host.Expect("CDialogFileChoice").Press(F::kIdOpenFile).Do(ExpectEmptyDialog).Cancel();
       return "Attention!\nFile " + t.dir + "/never-written.txt is not exist!";
     },
     "CDialogFileChoice"},
    {"OkWithNoFile",
     [](SeriesToolsTest&, ScriptedHost& host) {
       host.Expect("CDialogFileChoice")
           .Ok()
           .Do([](Dialog& d, DialogControls&) { EXPECT_FALSE(d.ended()); })
           .Cancel();
       return std::string(F::kMessageNoFile);
     },
     "CDialogFileChoice"},
    {"OkWithTwoRows",
     [](SeriesToolsTest& t, ScriptedHost& host) {
       // Two rows are read, but Ok is refused with kMessageTooShort and the contents stay listed.
       host.AnswerOpenFile(t.WriteSeries("two.txt", {"1", "nan"}));
       host.Expect("CDialogFileChoice")
           .Press(F::kIdOpenFile)
           .Ok()
           .Do([](Dialog& d, DialogControls& c) {
             EXPECT_FALSE(d.ended());
             EXPECT_EQ(c.Lines(F::kIdContents), (std::vector<std::string>{Line(1, 1), MvLine(2)}));
           })
           .Cancel();
       return std::string(F::kMessageTooShort);
     },
     "CDialogFileChoice"},
    {"NoDelimiterChecked",
     [](SeriesToolsTest&, ScriptedHost& host) {
       // Space, tab and comma are unchecked while the semicolon starts unchecked, so no delimiter
       // is left.
       host.Expect("CDialogFileChoice").Press(F::kIdDelimiters).Cancel();
       host.Expect("CDialogSetDelimiter")
           .Choose(D::kIdSpace, 0)
           .Choose(D::kIdTab, 0)
           .Choose(D::kIdCommaDelimiter, 0)
           .Ok()
           .Do([](Dialog& d, DialogControls&) { EXPECT_FALSE(d.ended()); })
           .Cancel();
       return std::string(D::kMessageNoDelimiter);
     },
     "CDialogSetDelimiter"},
    {"EmptyCode",
     [](SeriesToolsTest&, ScriptedHost& host) {
       return RefusedCode(host, "", "Enter some value, please.");
     },
     "CDialogMVCode"},
    {"CodeWithBlank",
     [](SeriesToolsTest&, ScriptedHost& host) {
       return RefusedCode(host, "n a", ExceptionMVCodeHaveWrongSymbols::kMessage);
     },
     "CDialogMVCode"},
    {"CodeWithPoint",
     [](SeriesToolsTest&, ScriptedHost& host) {
       return RefusedCode(host, "-9.9", ExceptionMVCodeHaveWrongSymbols::kMessage);
     },
     "CDialogMVCode"},
    {"CodeWithTabSemicolonOrComma",
     [](SeriesToolsTest&, ScriptedHost& host) {
       host.Expect("CDialogFileChoice").Press(F::kIdChangeMvCode).Cancel();
       host.Expect("CDialogMVCode")
           .Type(M::kIdCode, "a\tb")
           .Ok()
           .Type(M::kIdCode, "a;b")
           .Ok()
           .Type(M::kIdCode, "a,b")
           .Ok()
           .Do([&host](Dialog&, DialogControls&) {
             // The three refusals carry the same message; keep one.
             host.messages.resize(1);
           })
           .Cancel();
       return std::string(ExceptionMVCodeHaveWrongSymbols::kMessage);
     },
     "CDialogMVCode"},
    {"CodeOf40Characters",
     [](SeriesToolsTest&, ScriptedHost& host) {
       // 40 characters, one more than the longest accepted code.
       return RefusedCode(host, std::string(40, 'm'), ExceptionMVCodeTooLong::kMessage);
     },
     "CDialogMVCode"},
};

// Each test is named after its row's name field.
INSTANTIATE_TEST_SUITE_P(All, FileChoiceFailures, ::testing::ValuesIn(kFileChoiceFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins the exact texts that the tests and rows above compare against.
TEST(MvCodeMessages, ExactTexts) {
  EXPECT_STREQ(ExceptionNoMVCodeEntered::kMessage, "Enter some value, please.");
  EXPECT_STREQ(ExceptionMVCodeHaveWrongSymbols::kMessage,
               "Attention!\nMissing value code can't include this five symbols:\nspace(' '), "
               "<tab>, semicolon (';'), comma (',') and point ('.').");
  EXPECT_STREQ(CDialogFileChoice::kMessageNoFile, "Attention!\nData file wasn't opened.");
  EXPECT_STREQ(CDialogSetDelimiter::kMessageNoDelimiter,
               "Attention!\nThere is no selected delimiter. Choose at least one delimiter");
}

}  // namespace
}  // namespace vorel::test
