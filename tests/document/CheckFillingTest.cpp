// The check of the filling in the document: the grids the dialog reads, its
// refusals and defaults, the check run as cancellable long work with its page,
// "Use the best fill" and the settings file's keys of the dialog.

#include <cmath>
#include <fstream>
#include <sstream>

#include "DocumentFixture.h"
#include "document/CheckFillingCommandIds.h"
#include "document/SettingsFile.h"
#include "document/dialogs/CDialogCheckFilling.h"

namespace vorel::test {
namespace {

using D = CDialogCheckFilling;

TEST(CheckFillingGrid, ListsAndRangesParseToSortedDistinctValues) {
  struct Case {
    const char* text;
    std::vector<int> values;
  };
  const Case cases[] = {
      {"24, 36, 48", {24, 36, 48}},
      {"1-10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {" 3 1;2 ", {1, 2, 3}},
      {"1-3,2 - 4", {1, 2, 3, 4}},
      {"7-7", {7}},
      {"", {}},
      {" , ", {}},
  };
  for (const Case& c : cases) {
    const auto grid = D::ParseGrid(c.text);
    ASSERT_TRUE(grid.has_value()) << c.text;
    EXPECT_EQ(*grid, c.values) << c.text;
  }
  // Anything else is refused, and so is a grid of more than 50 values.
  for (const char* bad :
       {"a", "1-", "5-2", "0", "1.5", "-3", "12x", "1-51", "1-30, 41-61", "99999999999", "2--4"}) {
    EXPECT_FALSE(D::ParseGrid(bad).has_value()) << bad;
  }
  EXPECT_TRUE(D::ParseGrid("1-50").has_value());
}

class CheckFillingTest : public DocumentTest {
 protected:
  // sin(2 pi t / 12), t = 1..96, with gaps (a rank-2 signal).
  void OpenSine() {
    OpenData(WriteSeries("sine.txt", SineCells(96, {10, 11, 40, 70, 71, 72})));
    ASSERT_EQ(doc->pipeline.length(), 96);
  }
  DialogScript& ExpectCheck(const std::string& windows, const std::string& ranks,
                            const std::string& seeds = "2") {
    return host.Expect("CDialogCheckFilling")
        .Type(D::kIdWindows, windows)
        .Type(D::kIdRanks, ranks)
        .Type(D::kIdSeeds, seeds)
        .Ok();
  }
  const CrossValidationRow& Chosen() {
    const FillChoiceResult& cv = doc->pipeline.crossValidation();
    return cv.table.rows[static_cast<size_t>(cv.chosen)];
  }
};

TEST_F(CheckFillingTest, CommandsFollowTheSeriesAndTheCheck) {
  EXPECT_FALSE(doc->IsCommandEnabled(kCmdCheckFilling));
  OpenSine();
  EXPECT_TRUE(doc->IsCommandEnabled(kCmdCheckFilling));
  EXPECT_FALSE(doc->IsCommandEnabled(kCmdUseBestFill));
  EXPECT_FALSE(doc->IsCommandEnabled(kCmdPageCheckFilling));
}

TEST_F(CheckFillingTest, DefaultsAndRefusalsKeepTheDialogOpenAndChangeNothing) {
  OpenSine();
  const int page = doc->currentPage;
  std::vector<std::string> start;
  host.Expect("CDialogCheckFilling")
      .Do([&](Dialog&, DialogControls& c) {
        start = {c.Text(D::kIdPercent),
                 c.Text(D::kIdSeeds),
                 c.Text(D::kIdWindows),
                 c.Text(D::kIdRanks),
                 std::to_string(c.State(D::kIdEveryKind)),
                 c.Text(D::kIdWindowsHint),
                 c.Text(D::kIdRanksHint)};
      })
      .Type(D::kIdPercent, "0")
      .Ok()
      .Type(D::kIdPercent, "5")
      .Type(D::kIdSeeds, "0")
      .Ok()
      .Type(D::kIdSeeds, "3")
      .Type(D::kIdWindows, "24, abc")
      .Ok()
      .Type(D::kIdWindows, "12, 200")
      .Ok()
      .Type(D::kIdWindows, "12, 24")
      .Type(D::kIdRanks, "1-12")
      .Ok()
      .Cancel();
  EXPECT_FALSE(doc->OnCheckFilling());
  ASSERT_EQ(start.size(), 7u);
  EXPECT_EQ(std::stod(start[0]), 5.0);
  EXPECT_EQ(start[1], "3");
  EXPECT_EQ(start[2], "");
  EXPECT_EQ(start[3], "");
  EXPECT_EQ(start[4], "0");
  // The window length follows the series (N = 96: 48); nothing is chosen.
  EXPECT_NE(start[5].find("L = 48"), std::string::npos) << start[5];
  EXPECT_NE(start[6].find("1-12"), std::string::npos) << start[6];
  EXPECT_EQ(host.messageTexts(),
            (std::vector<std::string>{D::kBadPercent, D::kBadSeeds, D::kBadGrid,
                                      "Each window length must be from 2 to N - 1 = 95.",
                                      "Each number of eigentriples must be below the smallest "
                                      "window length, 12."}));
  EXPECT_FALSE(doc->pipeline.hasCrossValidation());
  EXPECT_EQ(doc->checkFilling, CheckFillingOptions{});
  EXPECT_EQ(doc->currentPage, page);
}

TEST_F(CheckFillingTest, EmptyRanksWithNothingChosenTakeTheLeadingOnesBelowTheWindow) {
  OpenSine();
  AnalysisSettings settings;  // nothing chosen
  settings.SetWindowLength(8);
  CheckFillingOptions options;
  D dialog(host, options, {96, settings});
  dialog.windows = "";
  dialog.ranks = "";
  host.Expect("CDialogCheckFilling").Ok();
  ASSERT_EQ(host.RunModal(dialog), DialogResult::Ok);
  ASSERT_TRUE(dialog.request.has_value());
  EXPECT_EQ(dialog.request->options.ranks, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(dialog.request->options.windows.empty());
  EXPECT_DOUBLE_EQ(dialog.request->options.fraction, 0.05);
  EXPECT_EQ(dialog.request->options.seeds, 3);
  EXPECT_FALSE(dialog.request->method);
  // With a leading choice, empty ranks stay empty: the choice itself is checked.
  settings.ChooseEigentriples(1, 2);
  EXPECT_EQ(D::LeadingChoice(settings), 2);
  D again(host, options, {96, settings});
  host.Expect("CDialogCheckFilling").Ok();
  ASSERT_EQ(host.RunModal(again), DialogResult::Ok);
  EXPECT_TRUE(again.request->options.ranks.empty());
  settings.ChooseEigentriples(5, 5);
  EXPECT_EQ(D::LeadingChoice(settings), 0);
}

TEST_F(CheckFillingTest, CheckShowsItsPageAndTheBestIsUsedInOneClick) {
  OpenSine();
  doc->settings.reconstructionMethod = ReconstructionMethod::kIterative;
  // Without the residual's AR fill, which alone would continue a sinusoid.
  doc->settings.residualFill = ResidualFillMethod::None;
  ExpectCheck("12, 24", "1-4");
  ASSERT_TRUE(doc->OnCheckFilling());
  EXPECT_TRUE(host.messages.empty()) << host.messageTexts().front();
  EXPECT_EQ(doc->currentPage, PageCheckFilling);
  EXPECT_TRUE(doc->IsCommandEnabled(kCmdPageCheckFilling));
  EXPECT_TRUE(doc->IsCommandEnabled(kCmdUseBestFill));
  const FillChoiceResult& cv = doc->pipeline.crossValidation();
  // 2 windows x 4 ranks, then linear interpolation and the state-space fill.
  ASSERT_EQ(cv.table.rows.size(), 10u);
  ASSERT_EQ(cv.table.hidden.size(), 2u);
  EXPECT_FALSE(cv.applied);
  // A sinusoid is a rank-2 signal: the chosen cell fills it almost exactly,
  // one eigentriple does not,
  // and a straight line across a gap cannot.
  ASSERT_GE(cv.chosen, 0);
  EXPECT_EQ(Chosen().method, ReconstructionMethod::kIterative);
  EXPECT_GE(Chosen().rank, 2);
  EXPECT_LT(Chosen().rmse, 1e-3);
  for (const CrossValidationRow& row : cv.table.rows) {
    if (row.rank == 1) {
      EXPECT_GT(row.rmse, 0.1) << row.Label();
    }
  }
  EXPECT_GT(cv.table.rows[static_cast<size_t>(cv.table.linear)].rmse, 0.01);
  const int rank = Chosen().rank;
  // What was entered is kept; the status bar names the result.
  EXPECT_EQ(doc->checkFilling.windows, "12, 24");
  EXPECT_EQ(doc->checkFilling.ranks, "1-4");
  EXPECT_EQ(doc->checkFilling.seeds, 2);
  ASSERT_FALSE(host.progressTexts.empty());
  EXPECT_EQ(host.progressTexts.back(), "Check of the filling: " + cv.Summary());

  const int window = Chosen().window;
  ASSERT_TRUE(doc->ExecuteCommand(kCmdUseBestFill));
  EXPECT_TRUE(host.messages.empty()) << host.messageTexts().front();
  EXPECT_EQ(doc->settings.windowLength, window);
  EXPECT_EQ(doc->pipeline.windowLength(), window);
  EXPECT_EQ(doc->pipeline.selectedCount(), rank);
  EXPECT_EQ(doc->pipeline.settings().reconstructionMethod, ReconstructionMethod::kIterative);
  ExpectSteps(kStepResiduals, PageInitialAndReconstructed, PageInitialAndReconstructed);
  EXPECT_EQ(host.progressTexts.back(), "Fill in use: " + doc->pipeline.crossValidation().Summary());
  // The gaps are filled with the sinusoid itself.
  const MaskedSeries& filled = doc->pipeline.reconstructed();
  for (int t : {10, 11, 40, 70, 71, 72}) {
    EXPECT_NEAR(filled.value(t), std::sin(2 * M_PI * t / 12.0), 1e-3) << t;
  }
  // The check stays (it belongs to the series) and its page can be shown again.
  EXPECT_TRUE(doc->ExecuteCommand(kCmdPageCheckFilling));
  EXPECT_EQ(doc->currentPage, PageCheckFilling);
}

TEST_F(CheckFillingTest, EveryKindAppliesTheAutomaticChoice) {
  OpenSine();
  host.Expect("CDialogCheckFilling")
      .Type(D::kIdWindows, "24")
      .Type(D::kIdRanks, "1-3")
      .Type(D::kIdSeeds, "2")
      .Choose(D::kIdEveryKind, 1)
      .Ok();
  ASSERT_TRUE(doc->OnCheckFilling());
  const FillChoiceResult& cv = doc->pipeline.crossValidation();
  EXPECT_TRUE(cv.applied);
  EXPECT_TRUE(doc->checkFilling.everyKind);
  ASSERT_TRUE(doc->OnUseBestFill());
  // The automatic choice's settings, as the engine chose them.
  EXPECT_EQ(doc->settings.reconstructionMethod, cv.settings.reconstructionMethod);
  EXPECT_EQ(doc->settings.windowLength, cv.settings.windowLength);
  EXPECT_EQ(doc->settings.residualFill, cv.settings.residualFill);
  // A fill without eigentriples (a reference) reaches its reconstruction
  // through the first one.
  const bool anyChosen = std::any_of(cv.settings.eigentriples.begin(),
                                     cv.settings.eigentriples.end(), [](auto f) { return f != 0; });
  EXPECT_EQ(doc->settings.eigentriples,
            anyChosen ? cv.settings.eigentriples : std::vector<unsigned char>{1});
  EXPECT_TRUE(doc->pipeline.hasReconstruction());
}

TEST_F(CheckFillingTest, CancelLeavesTheAnalysisAsItWas) {
  OpenSine();
  doc->settings.reconstructionMethod = ReconstructionMethod::kIterative;
  // The first check is cancelled: nothing is computed, no page shown.
  host.cancelProgress = true;
  ExpectCheck("12", "1-3");
  const int page = doc->currentPage;
  EXPECT_FALSE(doc->OnCheckFilling());
  EXPECT_FALSE(doc->pipeline.hasCrossValidation());
  EXPECT_EQ(doc->currentPage, page);
  EXPECT_TRUE(host.messages.empty());

  host.cancelProgress = false;
  ExpectCheck("12, 24", "1-3");
  ASSERT_TRUE(doc->OnCheckFilling());
  const CrossValidationTable before = doc->pipeline.crossValidation().table;
  // A second check cancelled keeps the first.
  host.cancelProgress = true;
  ExpectCheck("6", "1");
  EXPECT_FALSE(doc->OnCheckFilling());
  ASSERT_TRUE(doc->pipeline.hasCrossValidation());
  EXPECT_EQ(doc->pipeline.crossValidation().table.rows.size(), before.rows.size());
  // "Use the best fill" cancelled: no step of it is kept.
  const AnalysisSettings settings = doc->settings;
  EXPECT_FALSE(doc->OnUseBestFill());
  EXPECT_FALSE(doc->pipeline.hasDecomposition());
  EXPECT_EQ(doc->settings.windowLength, settings.windowLength);
  EXPECT_EQ(doc->currentPage, PageCheckFilling);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(CheckFillingTest, TheDialogsEntriesAreKeptInTheSettingsFile) {
  doc->checkFilling = {7.5, 4, "24, 36", "1-6", true};
  doc->SaveAllSettings();
  const std::string path = doc->settingsPath();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("CHECK_FILLING\nHiddenPercent: 7.5\nSeeds: 4\nGridWindows: 24,36\n"
                            "GridEigentriples: 1-6\nEveryKind: Y\n"),
            std::string::npos)
      << text.str();
  Restart();
  EXPECT_EQ(doc->checkFilling, (CheckFillingOptions{7.5, 4, "24,36", "1-6", true}));

  // A file without the section loads as before; refused values keep theirs.
  CheckFillingOptions kept;
  SettingsFile(path).WriteDefaultSettings();
  SettingsFile(path).LoadCheckFilling(kept);
  EXPECT_EQ(kept, CheckFillingOptions{});
  {
    std::ofstream out(path, std::ios::app);
    out << "CHECK_FILLING\nHiddenPercent: 80\nSeeds: 0\nGridWindows: 1-x\n"
           "GridEigentriples: 2-4\nEveryKind: Y\n";
  }
  SettingsFile(path).LoadCheckFilling(kept);
  EXPECT_EQ(kept, (CheckFillingOptions{5.0, 3, "", "2-4", true}));
}

}  // namespace
}  // namespace vorel::test
