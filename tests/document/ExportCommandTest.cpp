// "S&ave series...": the delimiter dialog, the save dialog, the range of the
// page "Initial and Reconstructed series", and failures.

#include "DocumentFixture.h"
#include "document/dialogs/CDialogSetDelimiterSave.h"

namespace vorel::test {
namespace {

using S = CDialogSetDelimiterSave;

// Reads in binary so line ends are compared byte for byte with no newline translation; a path that
// cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Formats a value in the "%.6e" form the export expects, e.g. 1.5 gives "1.500000e+00"; 64 bytes
// hold any double in that form.
std::string E(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6e", v);
  return buffer;
}

// Fixture with the whole analysis done (data opened, covariance, every eigentriple chosen,
// reconstruction), so kCmdSaveSeries has series to write.
class ExportCommandTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // Six values, the fourth missing; every eigentriple is chosen.
    OpenData(WriteSeries("s.txt", {"1.5", "-2", "3.25", "nan", "0.5", "2"}));
    ExpectCovariance(3);
    doc->ExecuteCommand(kCmdNextStep);
    host.Expect("CDialogEVGrouping").Press(CDialogEVGrouping::kIdAllUsed).Ok();
    doc->ExecuteCommand(kCmdChoiceOfEigenvectors);
    ExpectReconstruction(0);
    doc->ExecuteCommand(kCmdReconstruction);
    // The streamed message text only helps diagnose a failed setup; gtest evaluates it only when
    // the assertion fails, so front() is never called on an empty list.
    ASSERT_TRUE(host.messages.empty()) << host.messages.front().text;
    ExpectSteps(34, 26, 26);
  }

  // The expected point line of index i.
  std::string PointLine(int i, char d) const {
    const SsaPipeline& a = doc->pipeline;
    const std::string r = E(a.reconstructed().value(i));
    // A missing source point prints "nan" in the source and residual columns, while its
    // reconstructed value is still written.
    if (!a.series().isValid(i)) return "nan" + std::string(1, d) + r + d + "nan\n";
    return E(a.series().value(i)) + d + r + d + E(a.residuals().value(i)) + "\n";
  }
};

// The new data has no reconstruction yet, so the save command returns false and the last dialog
// run is still the file choice from OpenData.
TEST_F(ExportCommandTest, NotAvailableBeforeAReconstruction) {
  OpenData(WriteSeries("t.txt", {"1", "2", "3", "4"}));
  EXPECT_FALSE(doc->ExecuteCommand(kCmdSaveSeries));
  EXPECT_EQ(host.dialogsRun.back(), "CDialogFileChoice");
}

// Default choices are point and tab; the file is a title line, a header line and one line per
// point 1..6, each as source, reconstructed, residual.
TEST_F(ExportCommandTest, AllPointsWithTabs) {
  const std::string out = dir + "/out.txt";
  host.Expect("CDialogSetDelimiterSave")
      .Do([](Dialog& d, DialogControls& c) {
        EXPECT_EQ(d.caption(), "Delimiter & dec. separator");
        EXPECT_EQ(c.State(S::kIdPoint), 0);  // 50: Point
        EXPECT_EQ(c.State(S::kIdSpace), 1);  // 41: <Tab>
      })
      .Ok();
  host.AnswerSaveFile(out);
  EXPECT_TRUE(doc->ExecuteCommand(kCmdSaveSeries));
  ASSERT_EQ(host.saveRequests.size(), 1u);
  EXPECT_EQ(host.saveRequests[0].title, "Select output file");
  EXPECT_TRUE(host.saveRequests[0].filters.empty());
  EXPECT_TRUE(host.saveRequests[0].overwritePrompt);
  std::string expected = "$All series points\nSource_series\tReconstructed_series\tResiduals\n";
  for (int i = 1; i <= 6; ++i) expected += PointLine(i, '\t');
  EXPECT_EQ(ReadAll(out), expected);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ExportCommandTest, RangeOfThePageAndCommaSeparator) {
  const std::string out = dir + "/out.txt";
  // Turning AutoX off with bounds 2 and 4 limits the export to points 2 to 4.
  GraphOptions& page = doc->graphOptions[5];
  page.AutoX = false;
  page.XLeftBound = 2;
  page.XRightBound = 4;
  // kIdPoint 1 picks the decimal comma and kIdSpace 0 the space delimiter; the next two checks
  // show the document keeps both.
  host.Expect("CDialogSetDelimiterSave").Choose(S::kIdPoint, 1).Choose(S::kIdSpace, 0).Ok();
  host.AnswerSaveFile(out);
  doc->ExecuteCommand(kCmdSaveSeries);
  EXPECT_EQ(doc->outputDecimal, kDecimalComma);
  EXPECT_EQ(doc->outputDelimiter, kDelimiterSpace);
  // Turns an expected point line into its comma form by replacing only the first '.' of each
  // field, e.g. "1.500000e+00 nan" becomes "1,500000e+00 nan".
  auto comma = [](std::string line) {
    // Only the first '.' of each number changes.
    std::string result;
    bool inNumber = false, done = false;
    for (char c : line) {
      // A space or newline ends a field, so the next '.' is replaced again.
      if (c == ' ' || c == '\n')
        inNumber = false, done = false;
      else if (!inNumber)
        inNumber = true;
      if (c == '.' && !done) {
        result += ',';
        done = true;
      } else {
        result += c;
      }
    }
    return result;
  };
  std::string expected = "$Points from 2 to 4\nSource_series Reconstructed_series Residuals\n";
  for (int i = 2; i <= 4; ++i) expected += comma(PointLine(i, ' '));
  EXPECT_EQ(ReadAll(out), expected);

  // Bounds outside 1..N: every point, the title line carrying 1 and N.
  page.XRightBound = 7;
  host.Expect("CDialogSetDelimiterSave").Ok();
  host.AnswerSaveFile(out);
  doc->ExecuteCommand(kCmdSaveSeries);
  EXPECT_EQ(ReadAll(out).substr(0, 20), "$Points from 1 to 6\n");
}

// The dialog says which points the page's range writes, and "Whole series"
// writes them all; with the whole series shown it has nothing to offer.
TEST_F(ExportCommandTest, PointsWrittenAndTheWholeSeries) {
  const std::string out = dir + "/out.txt";
  // Same page as above, found through GraphIndexOfPage instead of a fixed index.
  GraphOptions& page = doc->graphOptions[GraphIndexOfPage(PageInitialAndReconstructed)];
  host.Expect("CDialogSetDelimiterSave")
      .Do([](Dialog&, DialogControls& c) {
        // With AutoX still on, all six points are written, so the label says so and "Whole series"
        // is disabled.
        EXPECT_EQ(c.Text(S::kIdPoints), "Points written: all 6 (1 to 6).");
        EXPECT_FALSE(c.Enabled(S::kIdWholeSeries));
      })
      .Cancel();
  doc->ExecuteCommand(kCmdSaveSeries);

  page.AutoX = false;
  page.XLeftBound = 2;
  page.XRightBound = 4;
  host.Expect("CDialogSetDelimiterSave")
      .Do([](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Text(S::kIdPoints),
                  "Points written: 2 to 4 of 6, the X range of the page \"Initial and "
                  "Reconstructed series\".");
        EXPECT_TRUE(c.Enabled(S::kIdWholeSeries));
      })
      .Choose(S::kIdWholeSeries, 1)
      .Press(S::kIdWholeSeries)
      .Do([](Dialog&, DialogControls& c) {
        EXPECT_EQ(c.Text(S::kIdPoints), "Points written: all 6 (1 to 6).");
      })
      .Ok();
  host.AnswerSaveFile(out);
  doc->ExecuteCommand(kCmdSaveSeries);
  // The 19 characters are the whole-series title line, so the page range was ignored for this
  // save.
  EXPECT_EQ(ReadAll(out).substr(0, 19), "$All series points\n");
  // The page keeps its range.
  EXPECT_FALSE(page.AutoX);
  EXPECT_EQ(page.XLeftBound, 2);
}

// The decimal and delimiter choices are stored in the document once the delimiter dialog ends with
// Ok, even if the following save dialog is cancelled.
TEST_F(ExportCommandTest, ChoicesStayWhenTheSaveDialogIsCancelled) {
  host.Expect("CDialogSetDelimiterSave").Choose(S::kIdPoint, 1).Choose(S::kIdSpace, 0).Ok();
  host.AnswerSaveFile(std::nullopt);
  doc->ExecuteCommand(kCmdSaveSeries);
  EXPECT_EQ(doc->outputDecimal, kDecimalComma);
  EXPECT_EQ(doc->outputDelimiter, kDelimiterSpace);
  // Cancel of the delimiter dialog changes nothing and asks for no file.
  host.Expect("CDialogSetDelimiterSave").Choose(S::kIdPoint, 0).Cancel();
  doc->ExecuteCommand(kCmdSaveSeries);
  EXPECT_EQ(doc->outputDecimal, kDecimalComma);
  // Only the first call's request exists: the cancelled delimiter dialog led to no file prompt.
  EXPECT_EQ(host.saveRequests.size(), 1u);
}

// A plain file named "blocker" sits where a directory is needed, so out.txt cannot be created; the
// failure becomes a message and no file appears.
TEST_F(ExportCommandTest, FileThatCannotBeCreatedIsReported) {
  WriteFile("blocker", "x");
  const std::string out = dir + "/blocker/out.txt";
  host.Expect("CDialogSetDelimiterSave").Ok();
  host.AnswerSaveFile(out);
  doc->ExecuteCommand(kCmdSaveSeries);
  EXPECT_EQ(host.messageTexts(),
            std::vector<std::string>{"Attention!\nThe file " + out + " cannot be written."});
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace vorel::test
