#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/CheckFillingOptions.h"
#include "document/CommandIds.h"
#include "document/FileOptions.h"
#include "document/GraphOptions.h"
#include "document/InputFormat.h"
#include "document/StepCode.h"
#include "document/UiHost.h"
#include "document/ViewPage.h"
#include "document/dialogs/CDialogComparison.h"
#include "document/dialogs/CDialogFileChoice.h"
#include "engine/AnalysisSettings.h"
#include "engine/MaskedMatrix.h"
#include "engine/MaskedSeries.h"
#include "engine/SimulationComponent.h"
#include "engine/SsaPipeline.h"

namespace vorel {

class CVorelDoc;

// One entry of the document's command table: the command's identifier, the
// rule that enables it (evaluated whenever the menu is shown) and its handler.
// A command without a handler is run by the view; the document only decides
// when it is enabled.
struct DocumentCommand {
  CommandId id;
  bool (*enabled)(const CVorelDoc&);
  void (*run)(CVorelDoc&);
};

// The single document of the application: it owns the analysis (through its
// one door, the pipeline) with the settings the next steps run with, the table
// of the last data file read, the reading and writing options, the options of
// the eight graphs, and the three numbers that drive the analysis as a
// sequence of steps (nextStep, highestPage, currentPage). Its commands and
// dialogs only translate what the user enters into settings, run the
// pipeline's steps and show their results; they reach the user only through
// the UiHost.
class CVorelDoc {
 public:
  // Sets the built-in defaults, seeds the random generators with 11 and reads
  // the reading and writing options from the settings file, which lies beside
  // the program when that folder can be written (see SettingsFile::Locate).
  explicit CVorelDoc(UiHost& host);
  virtual ~CVorelDoc();
  CVorelDoc(const CVorelDoc&) = delete;
  CVorelDoc& operator=(const CVorelDoc&) = delete;

  // Longest missing-value code kept.
  static constexpr std::size_t kMaxMvCodeLength = FileOptions::kMaxMvCodeLength;

  // --- data -------------------------------------------------------------------
  // The analysis: the series and every result, changed only by its steps.
  SsaPipeline pipeline;
  // What the dialogs show and the next steps run with: the parameters the user
  // chose last (the window length follows each new series).
  AnalysisSettings settings;

  std::string mvCode = "nan";
  std::string seriesName;
  std::string dataFilePath;
  std::string dataFileName;
  std::string compareFilePath;
  std::string compareFileName;
  std::string registryProductName = "Vorel";
  int nextStep = kStepNone;
  int firstEigenvector = 1;
  int inputDecimal = kDecimalPoint;
  bool delimComma = true;
  bool delimSpace = true;
  bool delimSemicolon = false;
  bool delimTab = true;
  InputFormat compareFormat;  // never saved
  int highestPage = PageEmpty;
  int outputDecimal = kDecimalPoint;
  int outputDelimiter = kDelimiterTab;
  int currentPage = PageEmpty;
  int addInfoWindowLength = 10;
  bool seriesFromFile = true;
  bool examplesPathPending = true;
  bool addInfoRequested = false;
  MaskedSeries loadedSeries{1};
  MaskedSeries editFlags{1};
  MaskedMatrix DataTable{10, 10};

  // Comparison and Cadzow tools.
  MaskedSeries comparisonSeries{1};
  ComponentList comparisonComponents;
  bool comparisonFromFile = false;
  bool compareDuringCadzow = false;
  bool cadzowResult = false;
  // Components of the last simulated series.
  ComponentList sourceComponents;

  // Options of the graphs of pages 21..31, in the order of the settings sections.
  GraphOptionsSet graphOptions;

  // The signal's tools (their commands are in document/SignalCommands.cpp).
  // The first pair shown on the eigenvector pairs page (eigenvectors
  // firstPair and firstPair + 1 in the first panel).
  int firstPair = 1;
  // The group of eigentriples dragged on the w-correlation page, first..last
  // (1-based); 0 for none.
  int groupFirst = 0;
  int groupLast = 0;
  // What was typed in the covariance dialog when "Additional information"
  // closed it: the dialog reopens with it, until it ends with OK or another
  // series is taken.
  struct CovarianceEntries {
    int windowLength = 0;
    int methodIndex = 0;
    int threshold = 0;
  };
  std::optional<CovarianceEntries> typedCovarianceEntries;
  // What "Check the filling..." was last given (kept in the settings file).
  CheckFillingOptions checkFilling;

  // The reading options of data files as one record, and back.
  InputFormat inputFormat() const;
  void setInputFormat(const InputFormat& format);

  // What the file choice and the comparison dialogs read and write of the
  // document (they know nothing else of it).
  CDialogFileChoice::Context fileChoiceContext();
  CDialogComparison::Context comparisonContext();

  // The reading and writing options and the missing-value code as one record
  // (what the settings file keeps besides the graphs), and back.
  FileOptions fileOptions() const;
  void setFileOptions(const FileOptions& options);

  // --- commands -----------------------------------------------------------------
  // Every menu and toolbar command in the order of the menus; ExecuteCommand
  // and IsCommandEnabled both read this table.
  static std::span<const DocumentCommand> Commands();
  // The entry of a command, nullptr for an unknown identifier.
  static const DocumentCommand* FindCommand(int id);
  // The commands of the signal's tools (SignalCommandIds.h), in menu order;
  // FindCommand, ExecuteCommand and IsCommandEnabled read them too.
  static std::span<const DocumentCommand> SignalCommands();
  // The commands of the check of the filling (CheckFillingCommandIds.h).
  static std::span<const DocumentCommand> CheckFillingCommands();
  // Runs the command with this identifier if the document handles it and it
  // is enabled; false otherwise (the view's commands included).
  bool ExecuteCommand(int id);
  // Whether the command is enabled in the current state (evaluated whenever
  // the menu is shown). Unknown identifiers are disabled.
  bool IsCommandEnabled(int id) const;

  // "&Open data...": choose a file and a column; the column becomes the series.
  // With startFile, the dialog starts on that file (a file named on the
  // command line or dropped on the window) instead of the current one.
  // Returns whether a series was taken.
  bool OnOpenData(const std::string& startFile = {});
  // "Next step" and "Previous step".
  void OnNextStep();
  void OnPreviousStep();
  // Runs an analysis step, codes 31..36.
  void RunStep(int code);
  // The page commands of the View menu: show page, keep highestPage.
  void ShowPage(int page);
  // "S&ave series...": the series, its reconstruction and the residuals to a text file.
  void ExportSeries();

  // "Simulate series": the series becomes the sum of simulation components.
  void OnSimulateSeries();
  // "Edit source series": values, missing values and length edited by hand.
  void OnEditSourceSeries();
  // The comparison ("Compare reconstructed series with") and Cadzow ("Cadzow
  // method") commands; step 35 and step 36 run them. OnCadzow returns whether
  // it produced a result.
  virtual void OnCompare();
  virtual bool OnCadzow();

  // --- the signal's tools ------------------------------------------------------------
  // "W-correlations...": asks the count, computes the matrix and shows its page.
  void OnWCorrelations();
  // "W-correlation matrix" (View): shows the page, computing the matrix with
  // the settings' count first when the decomposition has none of that count.
  void ShowWCorrelationPage();
  // "Use as chosen eigentriples": the choice of eigentriples opens with the
  // dragged group chosen (and nothing else).
  void OnUseGroupAsChoice();
  // "Forecast...": asks the forecast's settings, computes it and shows its page.
  void OnForecast();
  // The w-correlations with the settings' count (at most L) as cancellable
  // long work; false when refused (the message shown) or cancelled.
  bool ComputeWCorrelations();
  // Whether a group dragged on the w-correlation page lies within its matrix.
  bool HasGroup() const;

  // --- the check of the filling (document/CheckFillingCommands.cpp) --------------------
  // "Check the filling...": asks the share hidden, the seeds and the grids,
  // cross-validates the fill as cancellable long work and shows its page;
  // false when refused (the message shown) or cancelled, the analysis as it was.
  bool OnCheckFilling();
  // "Use the best fill": the settings of the fill the check chose
  // (BestFillSettings) become the analysis' through the covariance step, the
  // choice and the reconstruction, committed together; the page of the
  // initial and reconstructed series shows the new fill and the status bar
  // names it. False when refused or cancelled (nothing changed).
  bool OnUseBestFill();
  // The settings of the chosen row: those of the automatic choice, or the
  // document's settings with the row's method, window, eigentriples and
  // residual fill; the first eigentriple chosen when none is. Needs a check
  // with a chosen row.
  AnalysisSettings BestFillSettings() const;

  // --- settings file ------------------------------------------------------------
  const std::string& settingsPath() const { return settingsPath_; }
  // The reading and writing options and the missing-value code.
  void LoadInputSettings();
  // The options of the eight graphs; writes the default file when none can be read.
  void LoadGraphSettings();
  // "Save all settings": rewrites the whole file; silent on failure.
  void SaveAllSettings();

  // Asks every view to repaint.
  void Redraw();
  UiHost& host() const { return host_; }

 private:
  // Takes over a series of N values as the new analysis series.
  void TakeSeries(const MaskedSeries& column);
  // A new series: every page returns to its automatic X range (a range chosen
  // for one series says nothing about the next) and the entries typed for
  // the last one are forgotten.
  void ForgetSeriesRanges();
  bool RunCovarianceStep();
  // The choice of eigentriples; with preset, the dialog starts with those chosen.
  void RunChoiceStep(const std::vector<unsigned char>* preset = nullptr);
  // Next and Previous on the pages of the signal's tools.
  void NextFromSignalPage();
  void PreviousFromSignalPage();
  void RunReconstructionStep();

  UiHost& host_;
  std::string settingsPath_;
};

}  // namespace vorel
