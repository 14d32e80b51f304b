/*
 * Builds the texts of every command once, joining each status text and tooltip of the string table
 * with the menu text found in the command tables. It hands out one QAction per command id, made on
 * first request and cached. Triggering an action re-emits its id through triggered, and Refresh
 * enables each created action when its id is in always_ or the rule accepts it.
 */
#include "app/CommandActions.h"

#include <QAction>
#include <algorithm>

#include "app/Icons.h"
#include "app/WindowCommands.h"
#include "document/CheckFillingCommandIds.h"
#include "document/CommandIds.h"
#include "document/SignalCommandIds.h"

namespace vorel {
namespace {

// Status texts and tooltips, as the window's string table holds them: the
// status text, a line break, the tooltip.
struct WindowStrings {
  // The command id, shared with the command tables that hold the menu texts.
  int id;
  const char* status;
  const char* tip;
};

constexpr WindowStrings kStrings[] = {
    {kCmdOpenData, "Open a data file and choose the series to analyse", "Open data"},
    {kCmdSimulateSeries, "Build the series from cosines, constants and noise", "Simulate series"},
    {kCmdEditSourceSeries, "Edit series", "Edit source series"},
    {kCmdSaveSeries, "Save the series, its reconstruction and the residuals to a text file",
     "Save series"},
    {kCmdSaveAllSettings, "Save the reading, writing and graph options and the fill method",
     "Save all settings"},
    {kCmdNextStep, "Go to the next step of the analysis", "Next step"},
    {kCmdPreviousStep, "Go back to the previous page", "Previous step"},
    {kCmdCovarianceMatrix, "Choose the window length and the covariance method",
     "Covariance matrix"},
    {kCmdChoiceOfEigenvectors, "Choose the eigentriples that describe the signal",
     "Choice of eigenvectors"},
    {kCmdReconstruction, "Reconstruct the series and fill its missing values", "Reconstruction"},
    {kCmdCompare, "Compare the reconstructed time series with...", "Compare"},
    {kCmdCadzow, "Cadzow's iterations", "Cadzow method"},
    {kCmdPageInitialSeries, "Show the initial time series", "Initial time series"},
    {kCmdPageSingularValues, "Show the singular values", "Singular values"},
    {kCmdPageEigenvectors, "Show the eigenvectors", "Eigenvectors"},
    {kCmdPageReconstructed, "Show the reconstructed series", "Reconstructed series"},
    {kCmdPageInitialAndReconstructed, "Show the initial and the reconstructed series together",
     "Initial and Reconstructed series"},
    {kCmdPageResiduals, "Show the residuals", "Residuals"},
    {kCmdPageDeviations, "Show the deviations from the compared series", "Deviations"},
    {kCmdGraphSettings, "Change the options of this page's graphs", "Graph settings"},
    {kCmdApplyGraphSettings, "Give every page the options of this page's graphs",
     "Apply to other graphs"},
    {kCmdSaveImageBmp, "Save this page as a BMP picture", "Save image to BMP"},
    {kCmdToolbarSpare, "", ""},
    {kCmdExit, "Quit the program", "Exit"},
    {kCmdHelpContents, "Show the user guide", "Contents"},
    {kCmdAbout, "Show the program's name, version and web page", "About"},
    {kCmdWCorrelations, "Compute the w-correlations of the leading eigentriples", "W-correlations"},
    {kCmdUseAsChosenEigentriples,
     "Open the choice of eigentriples with the group dragged on the w-correlation matrix",
     "Use as chosen eigentriples"},
    {kCmdForecast, "Continue the reconstructed series past its end", "Forecast"},
    {kCmdPageWCorrelation, "Show the w-correlation matrix", "W-correlation matrix"},
    {kCmdPagePairs, "Show the eigenvectors in pairs", "Eigenvector pairs"},
    {kCmdPageForecast, "Show the forecast", "Forecast"},
    {kCmdCheckFilling,
     "Hide some present values, fill them and measure the error of the fill on this series",
     "Check the filling"},
    {kCmdUseBestFill, "Analyse the series with the fill the check of the filling chose",
     "Use the best fill"},
    {kCmdPageCheckFilling, "Show the error of each fill on this series", "Check of the filling"},
};

}  // namespace

// Built on the first call by a static local, so later calls return the same vector and the
// pointers FindTexts hands out stay valid; the order follows kStrings.
const std::vector<CommandTexts>& CommandActions::Texts() {
  static const std::vector<CommandTexts> texts = [] {
    std::vector<CommandTexts> t;
    for (const WindowStrings& s : kStrings) {
      QString menu;
      // No loop stops at a match, so when an id sits in several tables the last one searched wins:
      // check-filling over signal over the main commands.
      for (const CommandInfo& c : kCommands) {
        if (c.id == s.id) menu = QString::fromUtf8(c.menuText);
      }
      for (const CommandInfo& c : kSignalCommands) {
        if (c.id == s.id) menu = QString::fromUtf8(c.menuText);
      }
      for (const CommandInfo& c : kCheckFillingCommands) {
        if (c.id == s.id) menu = QString::fromUtf8(c.menuText);
      }
      // Only ids missing from all three tables fall back to the window's own menu texts.
      if (menu.isEmpty()) menu = QString::fromUtf8(WindowMenuText(s.id));
      t.push_back({s.id, menu, QString::fromUtf8(s.status), QString::fromUtf8(s.tip)});
    }
    return t;
  }();
  return texts;
}

// Linear search over the built texts; nullptr for an id kStrings does not hold, in which case
// action leaves the text unset.
const CommandTexts* CommandActions::FindTexts(int id) {
  for (const CommandTexts& t : Texts()) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

CommandActions::CommandActions(Rule rule, QObject* parent)
    : QObject(parent), rule_(std::move(rule)) {}

// Asking twice for an id returns the same QAction; each is parented to this object, which deletes
// it.
QAction* CommandActions::action(int id) {
  auto found = actions_.find(id);
  if (found != actions_.end()) return found->second;
  auto* action = new QAction(this);
  // The id as object name and data lets the action be found or read back by its number.
  action->setObjectName(QString::number(id));
  action->setData(id);
  if (const CommandTexts* texts = FindTexts(id)) {
    action->setText(texts->menuText);
    action->setStatusTip(texts->statusText);
    action->setToolTip(texts->toolTip);
  }
  const QIcon icon = CommandIcon(id);
  if (!icon.isNull()) action->setIcon(icon);
  // The lambda captures the id so one signal carries the command for every action.
  connect(action, &QAction::triggered, this, [this, id] { emit triggered(id); });
  actions_.emplace(id, action);
  return action;
}

// Only actions already made are touched; one created afterwards stays enabled, QAction's default,
// until the next Refresh.
void CommandActions::Refresh() {
  for (auto& [id, action] : actions_) {
    // A linear search of always_; an id listed there stays enabled whatever the rule returns.
    const bool always = std::find(always_.begin(), always_.end(), id) != always_.end();
    action->setEnabled(always || rule_(id));
  }
}

}  // namespace vorel
