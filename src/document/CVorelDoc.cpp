/*
 * Holds the state of one interactive analysis and drives it through modal dialogs. It covers
 * opening or simulating a series, the covariance, grouping and reconstruction steps, comparison,
 * Cadzow iterations and export. Three counters steer the interface: currentPage is the page shown,
 * highestPage the furthest page the results allow, and nextStep the step that Next runs. Each step
 * sets the counters when it succeeds. Menu commands go through tables of id, enabling test and
 * action, so IsCommandEnabled and ExecuteCommand share the same tests. Long computations run
 * inside host_.RunLongWork, and engine failures (AbstractException) end as message boxes.
 */
#include "document/CVorelDoc.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "document/CancellableProgress.h"
#include "document/CommandIds.h"
#include "document/DataFileReader.h"
#include "document/FillStatus.h"
#include "document/SeriesExport.h"
#include "document/SettingsFile.h"
#include "document/dialogs/CDialogCadzow.h"
#include "document/dialogs/CDialogComparison.h"
#include "document/dialogs/CDialogCovarianceMatrix.h"
#include "document/dialogs/CDialogEVGrouping.h"
#include "document/dialogs/CDialogEditSourceSeries.h"
#include "document/dialogs/CDialogFileChoice.h"
#include "document/dialogs/CDialogReconstruction.h"
#include "document/dialogs/CDialogSeriesSimulation.h"
#include "document/dialogs/CDialogSetDelimiterSave.h"
#include "document/dialogs/DialogChoices.h"
#include "engine/AbstractException.h"
#include "engine/ProgressSink.h"
#include "engine/RandomGenerators.h"

namespace vorel {

CVorelDoc::CVorelDoc(UiHost& host)
    : host_(host), settingsPath_(SettingsFile::Locate(host.ProgramFolder())) {
  SeedRandomGenerators(11);
  LoadInputSettings();
  SettingsFile(settingsPath_).LoadFillSettings(settings);
}

CVorelDoc::~CVorelDoc() = default;

InputFormat CVorelDoc::inputFormat() const {
  InputFormat f;
  f.decimal = inputDecimal;
  f.delimComma = delimComma;
  f.delimSemicolon = delimSemicolon;
  f.delimSpace = delimSpace;
  f.delimTab = delimTab;
  return f;
}

void CVorelDoc::setInputFormat(const InputFormat& f) {
  inputDecimal = f.decimal;
  delimComma = f.delimComma;
  delimSemicolon = f.delimSemicolon;
  delimSpace = f.delimSpace;
  delimTab = f.delimTab;
}

void CVorelDoc::Redraw() { host_.RedrawAllViews(); }

CDialogFileChoice::Context CVorelDoc::fileChoiceContext() {
  return {DataTable, mvCode, examplesPathPending, registryProductName};
}

CDialogComparison::Context CVorelDoc::comparisonContext() {
  return {fileChoiceContext(), pipeline,         compareFormat,      compareFilePath,
          compareFileName,     comparisonSeries, comparisonFromFile, comparisonComponents,
          sourceComponents};
}

// --- settings -----------------------------------------------------------------

FileOptions CVorelDoc::fileOptions() const {
  FileOptions options;
  options.input = inputFormat();
  options.mvCode = mvCode;
  options.outputDecimal = outputDecimal;
  options.outputDelimiter = outputDelimiter;
  return options;
}

void CVorelDoc::setFileOptions(const FileOptions& options) {
  setInputFormat(options.input);
  mvCode = options.mvCode;
  outputDecimal = options.outputDecimal;
  outputDelimiter = options.outputDelimiter;
}

void CVorelDoc::LoadInputSettings() {
  // Starts from the members' current values and hands them to the settings file, then takes back
  // the result.
  FileOptions options = fileOptions();
  SettingsFile(settingsPath_).LoadInputSettings(options);
  setFileOptions(options);
  SettingsFile(settingsPath_).LoadCheckFilling(checkFilling);
}

void CVorelDoc::LoadGraphSettings() { SettingsFile(settingsPath_).LoadGraphSettings(graphOptions); }

// Writes file options, graph options, the fill checks and the analysis settings in one call.
void CVorelDoc::SaveAllSettings() {
  SettingsFile(settingsPath_).SaveAllSettings(fileOptions(), graphOptions, checkFilling, &settings);
}

// --- enabling -----------------------------------------------------------------

namespace {

bool Always(const CVorelDoc&) { return true; }
// These tests rely on the order of the step and page constants: a later step or page compares
// greater, so >= means reached or passed.
bool HasSeries(const CVorelDoc& d) { return d.nextStep > kStepNone; }
bool HasReconstruction(const CVorelDoc& d) { return d.nextStep >= kStepResiduals; }
// Back is offered only once the covariance step has run and a page after the initial series is
// shown.
bool CanGoBack(const CVorelDoc& d) {
  return d.nextStep > kStepCovariance && d.currentPage > PageInitialSeries;
}
bool HasDecomposition(const CVorelDoc& d) { return d.highestPage >= PageSingularValues; }
// The covariance step again: after a decomposition, and from the threshold
// curves its "Additional information" showed.
bool CanRunCovariance(const CVorelDoc& d) {
  return HasDecomposition(d) || (d.addInfoRequested && d.nextStep == kStepCovariance);
}
bool CanReconstruct(const CVorelDoc& d) { return d.nextStep >= kStepReconstruction; }
bool HasEigenvectors(const CVorelDoc& d) { return d.highestPage >= PageEigenvectors; }
bool HasReconstructedPage(const CVorelDoc& d) { return d.highestPage >= PageReconstructed; }
bool HasBothSeriesPage(const CVorelDoc& d) { return d.highestPage >= PageInitialAndReconstructed; }
// Deviations is the highest of these pages, reached only through a comparison, so equality is
// enough.
bool HasDeviations(const CVorelDoc& d) { return d.highestPage == PageDeviations; }
bool ShowsAPage(const CVorelDoc& d) { return d.currentPage > PageEmpty; }

// Show and Run turn a page or step constant into a plain function, so the table can hold them like
// the lambdas.
template <int Page>
void Show(CVorelDoc& d) {
  d.ShowPage(Page);
}
template <int Step>
void Run(CVorelDoc& d) {
  d.RunStep(Step);
}

// Every menu and toolbar command, in the order of the menus.
constexpr std::array<DocumentCommand, 22> kCommandTable{{
    {kCmdOpenData, Always, [](CVorelDoc& d) { d.OnOpenData(); }},
    {kCmdSimulateSeries, Always, [](CVorelDoc& d) { d.OnSimulateSeries(); }},
    {kCmdEditSourceSeries, HasSeries, [](CVorelDoc& d) { d.OnEditSourceSeries(); }},
    {kCmdSaveSeries, HasReconstruction, [](CVorelDoc& d) { d.ExportSeries(); }},
    {kCmdSaveAllSettings, Always, [](CVorelDoc& d) { d.SaveAllSettings(); }},
    {kCmdNextStep, HasSeries, [](CVorelDoc& d) { d.OnNextStep(); }},
    {kCmdPreviousStep, CanGoBack, [](CVorelDoc& d) { d.OnPreviousStep(); }},
    {kCmdCovarianceMatrix, CanRunCovariance, Run<kStepCovariance>},
    {kCmdChoiceOfEigenvectors, HasDecomposition, Run<kStepChoice>},
    {kCmdReconstruction, CanReconstruct, Run<kStepReconstruction>},
    {kCmdCompare, HasReconstruction, [](CVorelDoc& d) { d.OnCompare(); }},
    {kCmdCadzow, HasReconstruction, [](CVorelDoc& d) { d.OnCadzow(); }},
    {kCmdPageInitialSeries, HasSeries, Show<PageInitialSeries>},
    {kCmdPageSingularValues, HasDecomposition, Show<PageSingularValues>},
    {kCmdPageEigenvectors, HasEigenvectors, Show<PageEigenvectors>},
    {kCmdPageReconstructed, HasReconstructedPage, Show<PageReconstructed>},
    {kCmdPageInitialAndReconstructed, HasBothSeriesPage, Show<PageInitialAndReconstructed>},
    {kCmdPageResiduals, HasReconstruction, Show<PageResiduals>},
    {kCmdPageDeviations, HasDeviations, Show<PageDeviations>},
    // The graphics commands act on the view's graphs: the view runs them.
    {kCmdGraphSettings, ShowsAPage, nullptr},
    {kCmdApplyGraphSettings, ShowsAPage, nullptr},
    {kCmdSaveImageBmp, ShowsAPage, nullptr},
}};

}  // namespace

// The span views the static table for the program's life. It leaves out the signal and
// check-filling commands that FindCommand also searches.
std::span<const DocumentCommand> CVorelDoc::Commands() { return kCommandTable; }

// Searches the main table, then the signal commands, then the check-filling commands, and returns
// the first match; an unknown id gives nullptr.
const DocumentCommand* CVorelDoc::FindCommand(int id) {
  for (const DocumentCommand& c : kCommandTable) {
    if (c.id == id) return &c;
  }
  for (const DocumentCommand& c : SignalCommands()) {
    if (c.id == id) return &c;
  }
  for (const DocumentCommand& c : CheckFillingCommands()) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

bool CVorelDoc::IsCommandEnabled(int id) const {
  const DocumentCommand* command = FindCommand(id);
  return command != nullptr && command->enabled(*this);
}

bool CVorelDoc::ExecuteCommand(int id) {
  const DocumentCommand* command = FindCommand(id);
  // Commands without an action, such as the view's graphics commands, return false here even when
  // IsCommandEnabled calls them enabled.
  if (command == nullptr || command->run == nullptr || !command->enabled(*this)) return false;
  command->run(*this);
  return true;
}

// --- navigation ---------------------------------------------------------------

void CVorelDoc::OnNextStep() {
  if (currentPage <= PageEmpty) {
    currentPage = PageEmpty;
  } else if (currentPage > PageDeviations) {
    // Pages numbered above PageDeviations belong to the signal tools, which handle their own
    // navigation.
    NextFromSignalPage();
  } else if (currentPage == highestPage) {
    // On the furthest page reached, Next runs the pending step.
    RunStep(nextStep);
  } else if (currentPage < highestPage) {
    // On an earlier page, Next only moves one page forward through results already computed.
    ++currentPage;
  }
  Redraw();
}

void CVorelDoc::OnPreviousStep() {
  if (currentPage > PageDeviations) {
    PreviousFromSignalPage();
  } else if (currentPage >= PageInitialSeries) {
    // CanGoBack disables the command on PageInitialSeries, so through the menu this never goes
    // below it.
    --currentPage;
  }
  Redraw();
}

// Shows any page without checking that it was reached; the commands' enabling tests guard that.
void CVorelDoc::ShowPage(int page) {
  currentPage = page;
  Redraw();
}

// --- steps --------------------------------------------------------------------

void CVorelDoc::RunStep(int code) {
  // Codes not listed here do nothing.
  switch (code) {
    case kStepCovariance:
      RunCovarianceStep();
      break;
    case kStepChoice:
      RunChoiceStep();
      break;
    case kStepReconstruction:
      RunReconstructionStep();
      break;
    case kStepResiduals:
      // The residuals step computes nothing: it only opens the residuals page and points Next at
      // comparison.
      currentPage = PageResiduals;
      highestPage = PageResiduals;
      nextStep = kStepComparison;
      Redraw();
      break;
    case kStepComparison:
      // Whatever OnCompare leaves in nextStep, the following Next goes to the Cadzow step.
      OnCompare();
      nextStep = kStepCadzow;
      Redraw();
      break;
    case kStepCadzow:
      if (OnCadzow()) Redraw();
      break;
    default:
      break;
  }
}

bool CVorelDoc::RunCovarianceStep() {
  try {
    // A series the pipeline refuses here shows the engine's message, and the dialog never opens.
    pipeline.CheckPresentValues();
  } catch (const AbstractException& e) {
    host_.MessageBox(e.message());
    return false;
  }
  addInfoRequested = false;

  // The dialog runs the step; a refused or cancelled one changes nothing.
  CDialogCovarianceMatrix dialog(host_, pipeline, settings);
  // Entries typed before an "Additional information" round are put back into the dialog, so they
  // need not be typed again.
  if (typedCovarianceEntries) {
    dialog.windowLength = typedCovarianceEntries->windowLength;
    dialog.methodIndex = typedCovarianceEntries->methodIndex;
    dialog.threshold = typedCovarianceEntries->threshold;
  }
  if (host_.RunModal(dialog) != DialogResult::Ok) return false;
  // Saved entries are used once: every accepted run drops them, and only another
  // additional-information round saves them again.
  typedCovarianceEntries.reset();
  if (dialog.additionalInfo) {
    typedCovarianceEntries =
        CovarianceEntries{dialog.windowLength, dialog.methodIndex, dialog.threshold};
    addInfoRequested = true;
    addInfoWindowLength = dialog.additionalInfoWindowLength;
    // Additional information leaves the analysis at the covariance step. Next runs that step
    // again, and highestPage drops so the decomposition pages are no longer offered.
    currentPage = PageAdditionalInfo;
    nextStep = kStepCovariance;
    highestPage = PageInitialSeries;
  } else {
    nextStep = kStepChoice;
    currentPage = PageSingularValues;
    // A decomposition makes the singular values and eigenvectors pages available and shows the
    // singular values.
    highestPage = PageEigenvectors;
  }
  firstEigenvector = 1;
  Redraw();
  return true;
}

void CVorelDoc::RunChoiceStep(const std::vector<unsigned char>* preset) {
  CDialogEVGrouping dialog(host_, pipeline);
  dialog.eigenvalues = pipeline.eigenvalues();
  if (preset != nullptr) {
    // Eigentriple j is marked only when preset byte j-1 exists and is nonzero, e.g. a preset {1,0}
    // over 4 eigentriples keeps only the first.
    for (int j = 1; j <= dialog.eigenvalues.length(); ++j) {
      dialog.eigenvalues.setValid(j, static_cast<size_t>(j) <= preset->size() && (*preset)[j - 1]);
    }
  }
  if (pipeline.hasPeriods()) dialog.periods = pipeline.periods();
  if (host_.RunModal(dialog) == DialogResult::Ok) {
    // The chosen eigentriples are copied from the pipeline's settings into the document's, which
    // later steps pass back to the pipeline.
    settings.eigentriples = pipeline.settings().eigentriples;
    nextStep = kStepReconstruction;
    highestPage = PageEigenvectors;
    currentPage = PageEigenvectors;
  }
  Redraw();
}

void CVorelDoc::RunReconstructionStep() {
  // A failed reconstruction reopens the dialog, until it succeeds or is cancelled.
  for (;;) {
    CDialogReconstruction dialog(host_, settings);
    // Applicability is computed as long work before the dialog opens, so the dialog shows it from
    // the start.
    host_.RunLongWork([&] { dialog.applicability = pipeline.applicability(); });
    const DialogResult result = host_.RunModal(dialog);
    // The valid-entries choice is kept even when the dialog is cancelled.
    settings.validEntriesMethod = ValidEntriesMethodAt(dialog.validChoice);
    if (result != DialogResult::Ok) return;

    // Before the reconstruction runs, the state falls back to the eigenvectors page, so a cancel
    // or failure offers no reconstructed pages.
    nextStep = kStepReconstruction;
    highestPage = PageEigenvectors;
    currentPage = PageEigenvectors;
    Redraw();
    settings.reconstructionMethod = dialog.reconstructionMethod;
    cadzowResult = false;
    // The iterative fill shows its iterations on the progress bar and stops
    // on the user's Cancel, the analysis as it was.
    CancellableProgress progress(host_, true);
    try {
      host_.RunLongWork([&] { pipeline.Reconstruct(settings, progress); });
    } catch (const WorkCancelled&) {
      // A cancel leaves the document on the eigenvectors page set above, with no message.
      return;
    } catch (const AbstractException& e) {
      host_.MessageBox(e.message());
      // A failure shows the engine's message and reopens the dialog with the settings chosen so
      // far.
      continue;
    }
    nextStep = kStepResiduals;
    highestPage = PageInitialAndReconstructed;
    currentPage = PageInitialAndReconstructed;
    Redraw();
    const std::string status =
        FillStatusText(pipeline.settings().reconstructionMethod, pipeline.fillDetails(),
                       PresentRange(pipeline.series()));
    // An empty status text leaves the status bar as it is.
    if (!status.empty()) host_.ProgressText(status);
    return;
  }
}

// --- comparison and Cadzow iterations -------------------------------------------

void CVorelDoc::OnCompare() {
  CDialogComparison dialog(host_, comparisonContext());
  if (host_.RunModal(dialog) != DialogResult::Ok) return;
  try {
    // comparisonSeries is filled through the dialog's context. A failing comparison shows its
    // message and leaves pages and steps unchanged.
    host_.RunLongWork([this] { pipeline.Compare(comparisonSeries); });
  } catch (const AbstractException& e) {
    host_.MessageBox(e.message());
    return;
  }
  cadzowResult = false;
  nextStep = kStepComparison;
  currentPage = PageDeviations;
  highestPage = PageDeviations;
  Redraw();
}

bool CVorelDoc::OnCadzow() {
  // Reset before each run; the dialog is given the flag, and the page state after the iterations
  // follows its value.
  compareDuringCadzow = false;
  CDialogCadzow dialog(host_, pipeline, settings, comparisonContext(), compareDuringCadzow);
  if (host_.RunModal(dialog) != DialogResult::Ok) return false;

  // From here on the run counts as done even if the iterations fail: the failure is shown, but
  // pages and steps are still updated and true is returned.
  currentPage = PageInitialAndReconstructed;
  cadzowResult = true;
  // The iterations report their progress from inside the long work, the only
  // host calls the work makes. A refusal before the iterations (the memory
  // they need) is shown as a failure of the iterations is.
  // The status bar says which iteration runs; Esc or the bar's Cancel stops
  // them after the iteration under way.
  class CadzowProgress final : public ProgressSink {
   public:
    // The bar offers no cancel of its own: cancelled() below asks the host.
    explicit CadzowProgress(UiHost& host) : bar_(host, false), host_(host) {}
    void begin(int from, int to) override {
      bar_.begin(from, to);
      // total_ is to - from, so begin(0, 5) at once says "Cadzow iteration 1 of 5".
      total_ = to - from;
      done_ = 0;
      Say();
    }
    void step() override {
      bar_.step();
      ++done_;
      // After the last step no text follows, so the bar never reads "6 of 5"; hide clears the
      // text.
      if (done_ < total_) Say();
    }
    void show() override { bar_.show(); }
    void hide() override {
      bar_.hide();
      host_.ProgressText({});
    }
    bool cancelled() const override { return host_.ProgressCancelled(); }

   private:
    void Say() {
      host_.ProgressText("Cadzow iteration " + std::to_string(done_ + 1) + " of " +
                         std::to_string(total_));
    }
    CancellableProgress bar_;
    UiHost& host_;
    int total_ = 0;
    int done_ = 0;
  };
  CadzowProgress progress(host_);
  std::optional<std::string> failure;
  try {
    host_.RunLongWork([&] {
      // A failure comes back as a message, and an exception is caught below into the same
      // variable, so both are shown alike.
      failure = pipeline.RunCadzowIterations(settings, progress,
                                             compareDuringCadzow ? &comparisonSeries : nullptr);
    });
  } catch (const AbstractException& e) {
    failure = e.message();
  }
  if (failure) host_.MessageBox(*failure);
  // With comparison during the iterations, the deviations page stays available and Next offers
  // Cadzow again. Otherwise the pages end at residuals and Next goes to comparison.
  if (compareDuringCadzow) {
    highestPage = PageDeviations;
    nextStep = kStepCadzow;
  } else {
    highestPage = PageResiduals;
    nextStep = kStepComparison;
  }
  Redraw();
  return true;
}

// --- simulation -----------------------------------------------------------------

void CVorelDoc::OnSimulateSeries() {
  CDialogSeriesSimulation dialog(host_);
  dialog.SetCaptions("Series simulation", "Simulate");
  // The dialog opens with 100 points and the components of the previous simulation.
  dialog.seriesLength = 100;
  dialog.components = CopyComponents(sourceComponents);
  for (;;) {
    if (host_.RunModal(dialog) != DialogResult::Ok) return;
    try {
      // Invalid components or an invalid length reopen the dialog with the entries kept; only
      // Cancel leaves without change.
      CheckSimulation(dialog.components, dialog.seriesLength);
    } catch (const AbstractException& e) {
      host_.MessageBox(e.message());
      continue;
    }
    break;
  }
  // Sampling reads sourceComponents, so the accepted components are copied there first.
  sourceComponents = CopyComponents(dialog.components);
  seriesFromFile = false;
  dialog.components.clear();

  // Each component is evaluated once per sample, in list order, so that the
  // noise enters the series and its loaded copy identically.
  const int N = dialog.seriesLength;
  host_.RunLongWork([&] {
    MaskedSeries sum = SampleComponents(sourceComponents, N);
    loadedSeries.Assign(sum);
    pipeline.SetSeries(std::move(sum));
  });
  // All N points start out valid in the edit flags.
  editFlags.Resize(N);
  editFlags.SetAllValid(true);
  // A new series resets the graphs to an automatic X range and drops covariance entries typed for
  // the old series.
  ForgetSeriesRanges();

  // For example, N = 101 gives 51 and N = 100 gives 50.
  const int L = N / 2 + N % 2;  // ceil(N / 2) without overflow
  try {
    pipeline.CheckWindowLength(L);
    settings.SetWindowLength(L);
  } catch (const AbstractException& e) {
    // A refused window length only shows the message; the series stays loaded, and the settings
    // keep their earlier window length.
    host_.MessageBox(e.message());
  }
  nextStep = kStepCovariance;
  currentPage = PageInitialSeries;
  highestPage = PageInitialSeries;
  Redraw();
}

// --- series editor --------------------------------------------------------------

void CVorelDoc::OnEditSourceSeries() {
  CDialogEditSourceSeries dialog(host_);
  const int N = pipeline.length();
  dialog.newLength = N;
  dialog.workSeries.Assign(pipeline.series());
  dialog.workLoaded.Assign(loadedSeries);
  dialog.workFlags.Assign(editFlags);
  // Nothing happens unless the dialog is accepted and reports a change.
  if (host_.RunModal(dialog) != DialogResult::Ok || !dialog.changed) return;

  // Any edit discards the decomposition and later results, returning to the covariance step on the
  // initial series page.
  nextStep = kStepCovariance;
  currentPage = PageInitialSeries;
  highestPage = PageInitialSeries;
  Redraw();
  const int M = dialog.workSeries.length();
  // workSeries is moved into the pipeline, so its length M is read first.
  pipeline.SetSeries(std::move(dialog.workSeries));
  typedCovarianceEntries.reset();  // typed for the series before the edit
  loadedSeries.Assign(dialog.workLoaded);
  editFlags.Resize(M);
  editFlags.CopyFlagsFrom(dialog.workFlags);
  // The window resets to M/2 only when the length changed, e.g. 200 points edited to 150 gives 75;
  // an edit that keeps the length keeps the window.
  if (M != N) {
    try {
      pipeline.CheckWindowLength(M / 2);
      settings.SetWindowLength(M / 2);
    } catch (const AbstractException& e) {
      host_.MessageBox(e.message());
    }
  }
}

// --- open data ----------------------------------------------------------------

void CVorelDoc::TakeSeries(const MaskedSeries& column) {
  const int N = column.length();
  // Both companions are resized to the column's length before assignment, and every point is
  // flagged valid.
  loadedSeries.Resize(N);
  editFlags.Resize(N);
  loadedSeries.Assign(column);
  editFlags.SetAllValid(true);
  pipeline.SetSeries(column);
}

void CVorelDoc::ForgetSeriesRanges() {
  for (GraphOptions& g : graphOptions) g.AutoX = true;
  typedCovarianceEntries.reset();
}

bool CVorelDoc::OnOpenData(const std::string& startFile) {
  CDialogFileChoice dialog(host_, fileChoiceContext());
  char display[64];
  // Shows the missing-value code in double quotes, e.g. -999 as "-999".
  std::snprintf(display, sizeof display, "\"%s\"", mvCode.c_str());
  dialog.mvCodeDisplay = display;
  dialog.seriesName = seriesName;
  dialog.format = inputFormat();
  // An explicit start file takes precedence over the last opened path; with neither, the dialog
  // opens without reading a file.
  const std::string& shown = startFile.empty() ? dataFilePath : startFile;
  if (!shown.empty()) {
    try {
      dialog.ReadFile(shown);
    } catch (const AbstractException& e) {
      // The file has disappeared or changed since it was chosen.
      host_.MessageBox(e.message());
    }
  }
  // The dialog must be accepted with a column chosen; otherwise the document is untouched and
  // false is returned.
  if (host_.RunModal(dialog) != DialogResult::Ok || !dialog.columnChosen) return false;

  setInputFormat(dialog.format);
  TakeSeries(dialog.chosen);
  ForgetSeriesRanges();
  dataFilePath = dialog.filePath;
  seriesName = dialog.seriesName;
  dataFileName = LastPathComponent(dataFilePath);
  currentPage = PageInitialSeries;
  highestPage = PageInitialSeries;
  nextStep = kStepCovariance;
  // The window takes the pipeline's default for the new length, while simulation and editing
  // derive it from half the length.
  settings.SetWindowLength(SsaPipeline::DefaultWindowLength(pipeline.length()));
  seriesFromFile = true;
  Redraw();
  return true;
}

// --- series export ------------------------------------------------------------

void CVorelDoc::ExportSeries() {
  // The export follows the X range of the graph for the initial-and-reconstructed page.
  const GraphOptions& page = graphOptions[GraphIndexOfPage(PageInitialAndReconstructed)];
  CDialogSetDelimiterSave delimiters(host_);
  delimiters.decimalIndex = DecimalIndexOf(outputDecimal);
  delimiters.delimiterIndex = DelimiterIndexOf(outputDelimiter);
  // The points the page's X range writes, said before anything is written.
  const int N = pipeline.length();
  // A range counts only when set by hand and within 1..N with left below right. For N = 100,
  // bounds 10 and 50 write points 10 to 50, while bounds 0 and 50 give the whole series.
  const bool ranged = !page.AutoX && 1 <= page.XLeftBound && page.XLeftBound < page.XRightBound &&
                      page.XRightBound <= N;
  delimiters.SetPoints(ranged ? page.XLeftBound : 1, ranged ? page.XRightBound : N, N);
  if (host_.RunModal(delimiters) != DialogResult::Ok) return;
  // The chosen decimal and delimiter stay in the document even if the file dialog is then
  // cancelled.
  outputDecimal = DecimalAt(delimiters.decimalIndex);
  outputDelimiter = DelimiterAt(delimiters.delimiterIndex);

  FileDialogRequest request;
  request.title = "Select output file";
  request.overwritePrompt = true;
  const std::optional<std::string> path = host_.SaveFileDialog(request);
  if (!path) return;

  SeriesExportOptions options;
  options.decimal = outputDecimal;
  options.delimiter = outputDelimiter;
  // Asking for the whole series overrides the page's range.
  options.autoX = page.AutoX || delimiters.wholeSeries;
  options.xLeftBound = page.XLeftBound;
  options.xRightBound = page.XRightBound;
  try {
    host_.RunLongWork([&] {
      vorel::ExportSeries(*path, pipeline.series(), pipeline.reconstructed(), pipeline.residuals(),
                          options);
    });
  } catch (const std::exception& e) {
    // Any std::exception from the export, not only engine ones, ends as a message box with its
    // what() text.
    host_.MessageBox(e.what());
  }
}

}  // namespace vorel
