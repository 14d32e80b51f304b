/*
 * Builds the main window from two static layouts of command ids (0 is a separator) and routes
 * every action through RunCommand, which wraps the work in AsCommand and Guarded so that failures
 * become message boxes and the window refreshes afterwards. The constructor hands the host its
 * status-bar widgets and callbacks, and the destructor takes them back. Recent files and the last
 * CSV folder are kept in QSettings. While the host runs long work, commands, drops and exports are
 * refused, and a close is recorded and carried out once the work or the outermost command has
 * ended.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <exception>
#include <new>
#include <utility>

#include "app/AboutBox.h"
#include "app/CommandActions.h"
#include "app/HelpWindow.h"
#include "app/Icons.h"
#include "app/QtHost.h"
#include "app/VorelView.h"
#include "app/WindowCommands.h"
#include "document/CVorelDoc.h"
#include "document/CommandIds.h"
#include "document/InstallLayout.h"
#include "document/CheckFillingCommandIds.h"
#include "document/SignalCommandIds.h"
#include "engine/AbstractException.h"

namespace vorel {
namespace {

// The recent files in the program's settings ("Brelta", "Vorel"), key "RecentFiles".
RecentFiles KeptRecentFiles() {
  // A missing key reads as an empty list, so a first run starts with no recent files.
  const QSettings settings(QStringLiteral("Brelta"), QStringLiteral("Vorel"));
  std::vector<std::string> kept;
  for (const QString& path : settings.value(QStringLiteral("RecentFiles")).toStringList()) {
    kept.push_back(path.toStdString());
  }
  return RecentFiles(kept);
}

// Writes the whole list over the previous value, under the same settings names that
// KeptRecentFiles reads, so the two round-trip.
void KeepRecentFiles(const RecentFiles& recent) {
  QStringList kept;
  for (const std::string& path : recent.paths()) kept << QString::fromStdString(path);
  QSettings settings(QStringLiteral("Brelta"), QStringLiteral("Vorel"));
  settings.setValue(QStringLiteral("RecentFiles"), kept);
}

}  // namespace


// The static local is built once on first use and shared by reference; BuildMenus and the menus()
// order both follow it.
const std::vector<MainWindow::MenuLayout>& MainWindow::MenusLayout() {
  static const std::vector<MenuLayout> layout{
      {"&Data",
       {kCmdOpenData, kCmdSimulateSeries, kCmdEditSourceSeries, 0, kCmdSaveSeries,
        kCmdSaveAllSettings, 0, kCmdExit}},
      {"&Algorithm",
       {kCmdNextStep, kCmdPreviousStep, 0, kCmdCovarianceMatrix, kCmdChoiceOfEigenvectors,
        kCmdReconstruction, 0, kCmdCompare, kCmdCadzow, 0, kCmdWCorrelations,
        kCmdUseAsChosenEigentriples, kCmdForecast, 0, kCmdCheckFilling, kCmdUseBestFill}},
      {"&View",
       {kCmdPageInitialSeries, kCmdPageSingularValues, kCmdPageEigenvectors, kCmdPageReconstructed,
        kCmdPageInitialAndReconstructed, kCmdPageResiduals, kCmdPageDeviations, 0,
        kCmdPageWCorrelation, kCmdPagePairs, kCmdPageForecast, kCmdPageCheckFilling}},
      {"&Graphics", {kCmdGraphSettings, kCmdApplyGraphSettings, 0, kCmdSaveImageBmp}},
      {"&Help", {kCmdHelpContents, 0, kCmdAbout}},
  };
  return layout;
}

std::vector<int> MainWindow::ToolbarLayout() {
  return {kCmdOpenData,
          kCmdSaveSeries,
          0,
          kCmdPreviousStep,
          kCmdNextStep,
          0,
          kCmdCovarianceMatrix,
          kCmdChoiceOfEigenvectors,
          kCmdReconstruction,
          0,
          kCmdCompare,
          kCmdCadzow,
          kCmdToolbarSpare};
}

// actions_ asks this window's IsCommandEnabled for every enabled state, so it must not refresh
// before document_ and view_ are set; the member order above ensures that.
MainWindow::MainWindow(CVorelDoc& document, QtHost& host, QWidget* parent)
    : QMainWindow(parent),
      document_(document),
      host_(host),
      view_(new VorelView(document, this)),
      actions_(new CommandActions([this](int id) { return IsCommandEnabled(id); }, this)) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowIcon(ApplicationIcon());
  setCentralWidget(view_);
  setAcceptDrops(true);
  // The same three ids that IsCommandEnabled always allows, so they stay usable whatever the
  // document's state.
  for (int id : {kCmdExit, kCmdHelpContents, kCmdAbout}) actions_->AlwaysEnabled(id);
  recent_ = KeptRecentFiles();
  BuildMenus();
  BuildToolBar();
  BuildStatusBar();
  connect(actions_, &CommandActions::triggered, this, &MainWindow::RunCommand);
  connect(view_, &VorelView::documentChanged, this, &MainWindow::Refresh);
  // What the pointer reads on the page, in the message pane ("Ready" again
  // when it leaves the plots).
  connect(view_, &VorelView::readoutChanged, this,
          [this](const QString& text) { statusBar()->showMessage(text); });
  // The progress bar and cancel button exist only after BuildStatusBar, so the host receives them
  // here; called earlier, it would get null pointers.
  host_.SetMainWindow(this);
  host_.SetProgressBar(progressBar_);
  host_.SetCancelButton(cancelButton_);
  host_.SetProgressTextSink([this](const QString& text) { statusBar()->showMessage(text); });
  host_.SetRedraw([this] { view_->update(); });
  host_.SetLongWorkObserver([this](bool running) { OnLongWork(running); });
  resize(960, 680);
  UpdateTitle();
  // The first Refresh sets every action's enabled state and notes a data file the document may
  // already have read.
  Refresh();
}

// Clears every pointer and callback given to the host, so the host keeps nothing that refers to
// this window or its widgets.
MainWindow::~MainWindow() {
  host_.SetMainWindow(nullptr);
  host_.SetProgressBar(nullptr);
  host_.SetCancelButton(nullptr);
  host_.SetProgressTextSink({});
  host_.SetRedraw({});
  host_.SetLongWorkObserver({});
}

void MainWindow::BuildMenus() {
  // Shortcuts go on the shared actions before those actions join the menus and toolbar, so both
  // show them.
  actions_->action(kCmdOpenData)->setShortcut(QKeySequence::Open);
  actions_->action(kCmdSaveSeries)->setShortcut(QKeySequence::Save);
  actions_->action(kCmdNextStep)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
  actions_->action(kCmdPreviousStep)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
  actions_->action(kCmdExit)->setShortcut(QKeySequence::Quit);
  actions_->action(kCmdHelpContents)->setShortcut(QKeySequence::HelpContents);
  for (const MenuLayout& layout : MenusLayout()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(layout.title));
    for (int id : layout.ids) {
      if (id == 0) {
        menu->addSeparator();
      } else {
        menu->addAction(actions_->action(id));
      }
      // Checked after the entry is added, so the Export submenu sits directly below Save series
      // (and Recent files below Open data).
      if (id == kCmdSaveSeries) {
        // The results as CSV tables (not commands of the table).
        exportMenu_ = menu->addMenu(QStringLiteral("&Export"));
        exportMenu_->setObjectName(QStringLiteral("Export"));
        for (const CsvTableInfo& info : CsvTables()) {
          QAction* entry = exportMenu_->addAction(QString::fromUtf8(info.menuText));
          entry->setObjectName(QString::fromUtf8(info.fileStem));
          const CsvTable table = info.table;
          // The table is copied into the lambda, so each entry keeps its own table after the loop
          // moves on.
          connect(entry, &QAction::triggered, this, [this, table] { ExportTable(table); });
        }
        // Index i matches CsvTables()[i] because the entries were added in that order and nothing
        // else is ever added to this menu.
        connect(exportMenu_, &QMenu::aboutToShow, this, [this] {
          const QList<QAction*> entries = exportMenu_->actions();
          for (int i = 0; i < entries.size(); ++i) {
            entries[i]->setEnabled(!host_.InLongWork() &&
                                   HasCsvTable(document_.pipeline, CsvTables()[i].table));
          }
        });
      }
      if (id == kCmdOpenData) {
        // The files opened last, under "Open data" (not a command of the table).
        recentMenu_ = menu->addMenu(QStringLiteral("Recent &files"));
        recentMenu_->setObjectName(QStringLiteral("RecentFiles"));
        connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
      }
    }
    // The enabling rules are read again whenever a menu opens.
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::Refresh);
  }
}

// Only top-level menus count; Export and Recent files are submenus, not menu-bar actions, so they
// are not listed.
std::vector<QMenu*> MainWindow::menus() const {
  std::vector<QMenu*> result;
  for (QAction* a : menuBar()->actions()) {
    if (a->menu() != nullptr) result.push_back(a->menu());
  }
  return result;
}

void MainWindow::BuildToolBar() {
  toolBar_ = addToolBar(QStringLiteral("Standard"));
  toolBar_->setObjectName(QStringLiteral("128"));
  toolBar_->setIconSize(QSize(32, 18));
  toolBar_->setMovable(true);
  for (int id : ToolbarLayout()) {
    if (id == 0) {
      toolBar_->addSeparator();
    } else {
      toolBar_->addAction(actions_->action(id));
    }
  }
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  progressBar_ = new QProgressBar(bar);
  // A placeholder range; the host's ProgressBegin sets the real range and start value for each
  // piece of work.
  progressBar_->setRange(0, 100);
  progressBar_->setMaximumWidth(220);
  progressBar_->setTextVisible(false);
  progressBar_->hide();
  bar->addPermanentWidget(progressBar_);
  // Stops the work the bar shows (the Cadzow iterations after the one under way).
  cancelButton_ = new QToolButton(bar);
  cancelButton_->setObjectName(QStringLiteral("CancelWork"));
  cancelButton_->setText(QStringLiteral("Cancel"));
  cancelButton_->setToolTip(QStringLiteral("Stop after the step under way (Esc)"));
  cancelButton_->hide();
  bar->addPermanentWidget(cancelButton_);
  // Caps lock, num lock and scroll lock. Qt has no way to read the state of a
  // lock key, so the panes stay blank.
  const char* names[3] = {"CapsLock", "NumLock", "ScrollLock"};
  for (int i = 0; i < 3; ++i) {
    lockPanes_[i] = new QLabel(bar);
    lockPanes_[i]->setObjectName(QString::fromLatin1(names[i]));
    lockPanes_[i]->setFrameShape(QFrame::Panel);
    lockPanes_[i]->setFrameShadow(QFrame::Sunken);
    lockPanes_[i]->setMinimumWidth(40);
    bar->addPermanentWidget(lockPanes_[i]);
  }
  // The message pane says "Ready" whenever no command's text is shown.
  connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& message) {
    // Showing "Ready" emits messageChanged again with non-empty text, so the handler does not
    // loop.
    if (message.isEmpty()) bar->showMessage(QStringLiteral("Ready"));
  });
  bar->showMessage(QStringLiteral("Ready"));
}

bool MainWindow::IsCommandEnabled(int id) const {
  switch (id) {
    case kCmdExit:
    case kCmdHelpContents:
    case kCmdAbout:
      return true;
    default:
      // Everything apart from the three ids above, including next and previous step, is answered
      // by the document here.
      return document_.IsCommandEnabled(id);
  }
}

void MainWindow::UpdateTitle() {
  const QString name = document_.seriesFromFile ? QString::fromStdString(document_.dataFileName)
                                                : QStringLiteral("Simulated series");
  const QString product = QString::fromStdString(document_.registryProductName);
  // For example, dataFileName "a.txt" and product "Vorel" give "a.txt - Vorel"; a simulated series
  // gives "Simulated series - Vorel"; an empty name gives the product alone.
  setWindowTitle(name.isEmpty() ? product : name + QStringLiteral(" - ") + product);
}

void MainWindow::NoteRecentFile() {
  // Refresh runs after every command and on every menu opening, so noted_ keeps the same path from
  // being added and saved again each time.
  if (!document_.seriesFromFile || document_.dataFilePath.empty() ||
      document_.dataFilePath == noted_) {
    return;
  }
  noted_ = document_.dataFilePath;
  // Stored as an absolute path, so the same file reached through different relative paths gives
  // one entry.
  recent_.Add(QFileInfo(QString::fromStdString(noted_)).absoluteFilePath().toStdString());
  KeepRecentFiles(recent_);
}

void MainWindow::FillRecentMenu() {
  // Rebuilt on every opening from recent_, so removals and additions since the last opening are
  // shown.
  recentMenu_->clear();
  for (std::size_t i = 0; i < recent_.paths().size(); ++i) {
    const QString path = QString::fromStdString(recent_.paths()[i]);
    const std::string text = RecentFiles::MenuText(i, recent_.paths()[i]);
    QAction* entry = recentMenu_->addAction(QString::fromStdString(text));
    entry->setData(path);
    entry->setToolTip(path);
    entry->setStatusTip(path);
    entry->setEnabled(!host_.InLongWork());
    connect(entry, &QAction::triggered, this, [this, path] {
      // A vanished file is dropped from the list and the settings before the message appears, so
      // it is not offered again.
      if (!QFileInfo::exists(path)) {
        recent_.Remove(path.toStdString());
        KeepRecentFiles(recent_);
        host_.MessageBox("The file " + path.toStdString() +
                         " no longer exists; it is taken off the recent files.");
        return;
      }
      OpenDataFile(path);
    });
  }
  if (recent_.paths().empty()) recentMenu_->addAction(QStringLiteral("(none)"))->setEnabled(false);
}

void MainWindow::ExportTable(CsvTable table) {
  // Checked again here because an entry's enabled state may be stale by the time it is triggered.
  if (host_.InLongWork() || !HasCsvTable(document_.pipeline, table)) return;
  const CsvTableInfo& info = CsvTables()[static_cast<std::size_t>(table)];
  QSettings settings(QStringLiteral("Brelta"), QStringLiteral("Vorel"));
  QString folder = settings.value(QStringLiteral("CsvFolder")).toString();
  // A remembered folder that no longer exists falls back to the user's home.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  FileDialogRequest request;
  request.title = "Export as CSV";
  request.filters = {{"CSV files", "*.csv"}, {"All files", "*"}};
  const QString name = QString::fromUtf8(info.fileStem) + QStringLiteral(".csv");
  // The full file path, not just a folder, so the dialog proposes the table's file name; since it
  // is non-empty, the host's own remembered save folder is not used.
  request.initialDirectory = QDir(folder).filePath(name).toStdString();
  request.overwritePrompt = true;
  const std::optional<std::string> chosen = host_.SaveFileDialog(request);
  if (!chosen) return;
  // The folder is remembered before the write, so it is kept even if the export then fails.
  settings.setValue(QStringLiteral("CsvFolder"),
                    QFileInfo(QString::fromStdString(*chosen)).absolutePath());
  // The by-reference captures stay valid because RunLongWork returns only when the work has ended;
  // AsCommand turns a failure into a message box and refreshes afterwards.
  AsCommand([&] {
    host_.RunLongWork([&] { ExportCsvTable(*chosen, document_.pipeline, table); });
  });
}

void MainWindow::Refresh() {
  // The newly read file is noted before the title and actions are updated from the document.
  NoteRecentFile();
  actions_->Refresh();
  UpdateTitle();
  view_->update();
}

template <class Work>
void MainWindow::Guarded(Work&& work) {
  try {
    work();
  } catch (const AbstractException& e) {
    host_.MessageBox(e.message());
  } catch (const std::bad_alloc&) {
    host_.MessageBox(kMessageNoMemory);
  } catch (const std::exception& e) {
    host_.MessageBox(std::string("The command failed:\n") + e.what());
  } catch (...) {
    host_.MessageBox("The command failed for an unknown reason.");
  }
}

template <class Work>
void MainWindow::AsCommand(Work&& work) {
  // commandDepth_ counts nested commands, since a modal dialog's handler may run another, so only
  // the outermost command carries out a pending close.
  ++commandDepth_;
  Guarded(std::forward<Work>(work));
  --commandDepth_;
  // Guarded swallows every failure, so this refresh also runs after a failed command.
  Refresh();
  // A close asked for during the command's long work: the command has ended now.
  if (commandDepth_ == 0 && closePending_) {
    closePending_ = false;
    close();
  }
}

void MainWindow::RunCommand(int id) {
  // Nothing starts while long work runs: the user's input is held meanwhile,
  // so only a timer or a queued call gets here, and it is refused.
  if (host_.InLongWork()) return;
  // A command that was disabled since its action was last refreshed does not run.
  if (!IsCommandEnabled(id)) {
    Refresh();
    return;
  }
  AsCommand([&] {
    switch (id) {
      case kCmdExit:
        close();
        return;
      case kCmdHelpContents:
        ShowHelp();
        return;
      case kCmdAbout:
        ShowAbout();
        return;
      default:
        break;
    }
    // The view first, then the document.
    if (!view_->HandleCommand(id)) document_.ExecuteCommand(id);
  });
}

void MainWindow::OpenDataFile(const QString& path) {
  if (host_.InLongWork()) return;
  // Made absolute before it reaches the document, so the recent-file entry and the title do not
  // depend on the working folder.
  AsCommand([&] { document_.OnOpenData(QFileInfo(path).absoluteFilePath().toStdString()); });
}

void MainWindow::OnLongWork(bool running) {
  // Called with true when the host's outermost long work begins and with false when it ends.
  view_->SetFrozen(running);
  // Work outside a command: the close follows as soon as events are processed.
  if (!running && closePending_ && commandDepth_ == 0) {
    closePending_ = false;
    // Queued because this runs while RunLongWork is still unwinding; a close during a command is
    // left to AsCommand.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

void MainWindow::ShowAbout() {
  AboutBox box(this);
  box.exec();
}

void MainWindow::ShowHelp() {
  // help_ is a QPointer and the window deletes itself on close, so after a close it reads null and
  // a fresh window is made and loaded.
  if (help_ == nullptr) {
    help_ = new HelpWindow(this);
    help_->setAttribute(Qt::WA_DeleteOnClose);
    help_->Load(QString::fromStdString(
        UserGuideFile(QCoreApplication::applicationDirPath().toStdString())));
  }
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (host_.InLongWork()) return;
  const QMimeData* data = event->mimeData();
  // Only a single local file is accepted; during long work nothing is accepted, so no drop can
  // follow.
  if (data->hasUrls() && data->urls().size() == 1 && data->urls().front().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // The URLs are checked again because the drop is handled on its own, apart from the enter check.
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  const QString path = urls.front().toLocalFile();
  // The drop returns to the other program at once; the dialog opens afterwards.
  QMetaObject::invokeMethod(
      this, [this, path] { OpenDataFile(path); }, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The work goes on with the document: the window closes after it.
  if (host_.InLongWork()) {
    // The event is ignored and the flag is kept; AsCommand or OnLongWork closes the window once
    // the work or command has ended.
    closePending_ = true;
    event->ignore();
    return;
  }
  // The help window is a separate top-level window, so it is closed along with the main window.
  if (help_ != nullptr) help_->close();
  QMainWindow::closeEvent(event);
}

}  // namespace vorel
