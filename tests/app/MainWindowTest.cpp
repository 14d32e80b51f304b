// The main window through its real widgets: menus, toolbar, enabling after
// every step of an analysis answered through the dialogs' faces, the view's
// scroll bar and double click, the bitmap export, the about box's link and
// failures that must not end the program.
#include <QAction>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

#include "DialogDriver.h"
#include "app/AboutBox.h"
#include "app/CommandActions.h"
#include "app/HelpWindow.h"
#include "app/HyperlinkLabel.h"
#include "app/MainWindow.h"
#include "app/QtHost.h"
#include "app/VorelView.h"
#include "app/WindowCommands.h"
#include "app/dialogs/DialogFace.h"
#include "document/CVorelDoc.h"
#include "document/CommandIds.h"
#include "document/dialogs/CDialogCadzow.h"
#include "document/dialogs/CDialogComparison.h"
#include "document/dialogs/CDialogCovarianceMatrix.h"
#include "document/dialogs/CDialogEVGrouping.h"
#include "document/dialogs/CDialogFileChoice.h"
#include "document/dialogs/CDialogGraphOption.h"
#include "document/dialogs/CDialogReconstruction.h"
#include "engine/AbstractException.h"
#include "engine/Exceptions.h"

namespace vorel {

// Counts the events of one type a widget receives.
class EventCounter : public QObject {
 public:
  // Counts only events of the given type.
  explicit EventCounter(QEvent::Type type) : type_(type) {}
  int count = 0;
  // Returns false, so every event still reaches the widget; counting changes nothing it receives.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count;
    return false;
  }

 private:
  QEvent::Type type_;
};

// Counts the paint events a widget receives.
class PaintCounter : public EventCounter {
 public:
  // An EventCounter fixed to paint events.
  PaintCounter() : EventCounter(QEvent::Paint) {}
};

// The program's host, with a hook that the long work runs first, on the worker.
class HookedHost : public QtHost {
 public:
  std::function<void()> beforeWork;
  // Wraps the work, so that beforeWork, when set, runs just before it inside the same call. A test
  // can use it to hold the work back.
  void RunLongWork(const std::function<void()>& work) override {
    QtHost::RunLongWork([this, &work] {
      if (beforeWork) beforeWork();
      work();
    });
  }
};

// Each test builds its own Program, so no test sees the state another one left behind.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // A program of its own: host, document and window in a fresh program folder.
  struct Program {
    // A temporary folder that serves as the program folder. It is deleted together with the
    // Program.
    QTemporaryDir folder;
    HookedHost host;
    std::unique_ptr<CVorelDoc> document;
    // Declared after document and host, so it is destroyed before the objects it refers to.
    std::unique_ptr<MainWindow> window;
    DialogDriver driver;
    QStringList messages;
    QString nextFile;
    bool exposed = false;

    Program() {
      host.SetProgramFolder(folder.path());
      // The message box seam records each text instead of showing a box, so tests can compare the
      // messages shown.
      host.seams().messageBox = [this](const std::string& text, bool) {
        messages << QString::fromStdString(text);
      };
      // The file dialog seam answers with nextFile. When nextFile is empty, it returns no file.
      host.seams().fileDialog = [this](const FileDialogRequest&,
                                       bool) -> std::optional<std::string> {
        if (nextFile.isEmpty()) return std::nullopt;
        return nextFile.toStdString();
      };
      document = std::make_unique<CVorelDoc>(host);
      // Graph settings are loaded before the window is built over the document.
      document->LoadGraphSettings();
      window = std::make_unique<MainWindow>(*document, host);
      window->resize(900, 640);
      window->show();
      // Records whether the window got exposed. Only the long-work test insists on it.
      exposed = QTest::qWaitForWindowExposed(window.get());
    }
    // Triggers a command's action as a click on it does; the dialogs it opens
    // are answered by the driver.
    void Trigger(int id) {
      // After triggering, waits 20 ms so that queued events, and the dialogs the command opens,
      // are processed before the test checks anything.
      window->actions().action(id)->trigger();
      QTest::qWait(20);
    }
  };

  static QString Example(const char* name) {
    // The examples folder comes from a compile-time macro; the file name is appended to it.
    return QStringLiteral(VOREL_EXAMPLES_DIR "/") + QString::fromLatin1(name);
  }

  // Clicks the open-file button, whose file dialog seam supplies nextFile. It then selects the
  // first name and confirms.
  static void ChooseFirstColumn(DialogFace& face) {
    DialogDriver::Click(face, CDialogFileChoice::kIdOpenFile);
    DialogDriver::SelectRows(face, CDialogFileChoice::kIdNames, {0});
    DialogDriver::Click(face, kIdOk);
  }

  // Every action's enabled state equals the window's rule for its command.
  static void ExpectEnablingFollowsTheDocument(Program& p, const char* step) {
    // Refresh runs first, so the actions reflect the document's state at this step.
    p.window->Refresh();
    for (const auto& [id, action] : p.window->actions().actions()) {
      bool expected = p.document->IsCommandEnabled(id);
      // Exit, About and Help contents are expected to be enabled whatever the document's rule
      // says.
      if (id == kCmdExit || id == kCmdAbout || id == kCmdHelpContents) expected = true;
      QVERIFY2(action->isEnabled() == expected,
               qPrintable(QStringLiteral("%1: command %2").arg(QLatin1String(step)).arg(id)));
    }
    // The spare toolbar command must stay disabled at every step.
    QVERIFY2(!p.window->actions().action(kCmdToolbarSpare)->isEnabled(), step);
  }

  // Open data, covariance (L = 24) and the choice of eigentriples 1-4.
  static void AnalyseToTheEigentriples(Program& p) {
    p.nextFile = Example("co2-gaps.txt");
    // Expectations are queued before the trigger, because the dialogs open while the command runs.
    p.driver.Expect(QStringLiteral("CDialogFileChoice"), ChooseFirstColumn);
    p.Trigger(kCmdOpenData);
    p.driver.Expect(QStringLiteral("CDialogCovarianceMatrix"), [](DialogFace& f) {
      DialogDriver::Type(f, CDialogCovarianceMatrix::kIdWindowLength, QStringLiteral("24"));
      DialogDriver::Click(f, kIdOk);
    });
    p.Trigger(kCmdNextStep);
  }

 private slots:
  // The window keeps its recent files and folders in the settings: the
  // tests' own, never the user's.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void menusAndToolbarCarryTheCommands() {
    Program p;
    const std::vector<QMenu*> menus = p.window->menus();
    const QStringList titles{"&Data", "&Algorithm", "&View", "&Graphics", "&Help"};
    QCOMPARE(int(menus.size()), titles.size());
    QList<int> seen;
    for (size_t m = 0; m < menus.size(); ++m) {
      QCOMPARE(menus[m]->title(), titles[int(m)]);
      QList<int> ids;
      for (QAction* a : menus[m]->actions()) {
        // Submenus are skipped, so the list holds only the commands and separators.
        if (a->menu() != nullptr) continue;  // "Recent files", added beside the commands
        // Separators are recorded as 0, the same marker the layout's id lists use.
        ids << (a->isSeparator() ? 0 : a->data().toInt());
      }
      QList<int> expected(MainWindow::MenusLayout()[m].ids.begin(),
                          MainWindow::MenusLayout()[m].ids.end());
      QCOMPARE(ids, expected);
      seen << ids;
    }
    // Every command of the document is in a menu, with its exact text.
    for (const CommandInfo& c : kCommands) {
      // Every command of the document must appear in some menu.
      QVERIFY2(seen.contains(c.id), qPrintable(QString::number(c.id)));
      QCOMPARE(p.window->actions().action(c.id)->text(), QString::fromUtf8(c.menuText));
    }
    QCOMPARE(p.window->actions().action(kCmdChoiceOfEigenvectors)->text(),
             QStringLiteral("Choice of eigenve") + QChar(0x0441) + QStringLiteral("tors"));
    QCOMPARE(menus[0]->actions().last()->text(), QStringLiteral("E&xit"));
    QCOMPARE(menus[4]->actions().last()->text(), QStringLiteral("&About Vorel program..."));
    QCOMPARE(menus[4]->actions().first()->text(), QStringLiteral("&Contents"));

    // The toolbar in order, separators included; 32856 is there and disabled.
    QList<int> bar;
    for (QAction* a : p.window->toolBar()->actions())
      bar << (a->isSeparator() ? 0 : a->data().toInt());
    // The toolbar ids in order, with 0 for each separator.
    const QList<int> expectedBar{57601, 57604, 0, 32813, 32811, 0,    32819,
                                 32787, 32818, 0, 32845, 32843, 32856};
    QCOMPARE(bar, expectedBar);
    for (QAction* a : p.window->toolBar()->actions()) {
      if (a->isSeparator()) continue;
      QVERIFY(!a->icon().isNull());
      // The spare command needs an icon but no tips.
      if (a->data().toInt() == kCmdToolbarSpare) continue;
      QVERIFY(!a->toolTip().isEmpty());
      QVERIFY(!a->statusTip().isEmpty());
    }
    QVERIFY(!p.window->actions().action(kCmdToolbarSpare)->isEnabled());
    QCOMPARE(p.window->actions().action(kCmdOpenData)->shortcut(),
             QKeySequence(QKeySequence::Open));

    // The status bar: the message pane, then the three lock-key panes (blank).
    QCOMPARE(p.window->statusBar()->currentMessage(), QStringLiteral("Ready"));
    // The three lock-key panes must be visible and carry no text.
    for (int i = 0; i < 3; ++i) {
      QVERIFY(p.window->lockPane(i)->isVisible());
      QVERIFY(p.window->lockPane(i)->text().isEmpty());
    }
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Vorel"));
  }

  void wholeAnalysisEnablingAndPages() {
    Program p;
    // Before any data is loaded, Next step is disabled.
    ExpectEnablingFollowsTheDocument(p, "start");
    QVERIFY(!p.window->actions().action(kCmdNextStep)->isEnabled());
    AnalyseToTheEigentriples(p);
    QCOMPARE(p.document->dataFileName, std::string("co2-gaps.txt"));
    QCOMPARE(p.window->windowTitle(), QStringLiteral("co2-gaps.txt - Vorel"));
    // After covariance, the singular values page is shown.
    QCOMPARE(p.document->currentPage, int(PageSingularValues));
    ExpectEnablingFollowsTheDocument(p, "covariance");
    p.Trigger(kCmdNextStep);
    QCOMPARE(p.document->currentPage, int(PageEigenvectors));
    ExpectEnablingFollowsTheDocument(p, "eigenvectors");

    p.driver.Expect(QStringLiteral("CDialogEVGrouping"), [](DialogFace& f) {
      DialogDriver::SelectRows(f, CDialogEVGrouping::kIdNotUsed, {0, 1, 2, 3});
      DialogDriver::Click(f, CDialogEVGrouping::kIdMoveToUsed);
      DialogDriver::Click(f, kIdOk);
    });
    p.Trigger(kCmdNextStep);
    ExpectEnablingFollowsTheDocument(p, "choice");
    // After the choice dialog, reconstruction is the next step.
    QCOMPARE(p.document->nextStep, int(kStepReconstruction));

    p.driver.Expect(QStringLiteral("CDialogReconstruction"), [](DialogFace& f) {
      DialogDriver::Click(f, CDialogReconstruction::kIdProjection);
      DialogDriver::Click(f, kIdOk);
    });
    p.Trigger(kCmdNextStep);
    QCOMPARE(p.document->currentPage, int(PageInitialAndReconstructed));
    ExpectEnablingFollowsTheDocument(p, "reconstruction");
    // Previous step goes back one page. The two Next steps that follow advance to the residuals
    // page.
    p.Trigger(kCmdPreviousStep);
    QCOMPARE(p.document->currentPage, int(PageReconstructed));
    ExpectEnablingFollowsTheDocument(p, "previous");
    p.Trigger(kCmdNextStep);
    p.Trigger(kCmdNextStep);
    QCOMPARE(p.document->currentPage, int(PageResiduals));
    ExpectEnablingFollowsTheDocument(p, "residuals");

    p.nextFile = Example("co2.txt");
    p.driver.Expect(QStringLiteral("CDialogComparison"),
                    [](DialogFace& f) { DialogDriver::Click(f, CDialogComparison::kIdFromFile); });
    p.driver.Expect(QStringLiteral("CDialogFileChoice"), ChooseFirstColumn);
    p.Trigger(kCmdNextStep);
    ExpectEnablingFollowsTheDocument(p, "comparison");

    p.driver.Expect(QStringLiteral("CDialogCadzow"), [](DialogFace& f) {
      DialogDriver::Click(f, CDialogCadzow::kIdCompare);
      DialogDriver::Click(f, kIdOk);
    });
    // While the iterations run: the progress bar shown and moving, the wait
    // cursor up, and the window still painting.
    PaintCounter paints;
    p.window->progressBar()->installEventFilter(&paints);
    QList<bool> visibleAtStep;
    bool waitCursor = false;
    // Each progress update records whether the bar is visible and whether the wait cursor is up at
    // that moment.
    connect(p.window->progressBar(), &QProgressBar::valueChanged, this, [&](int) {
      visibleAtStep << p.window->progressBar()->isVisible();
      const QCursor* cursor = QApplication::overrideCursor();
      if (cursor != nullptr && cursor->shape() == Qt::WaitCursor) waitCursor = true;
    });
    p.driver.Expect(QStringLiteral("CDialogComparison"),
                    [](DialogFace& f) { DialogDriver::Click(f, CDialogComparison::kIdFromFile); });
    p.driver.Expect(QStringLiteral("CDialogFileChoice"), ChooseFirstColumn);
    p.Trigger(kCmdCadzow);
    // At least ten updates arrived, and at least ten of them found the bar shown.
    QVERIFY(visibleAtStep.size() >= 10);
    QVERIFY(visibleAtStep.count(true) >= 10);
    QVERIFY(waitCursor);
    QVERIFY(paints.count > 0);
    // The override cursor is gone once the command ends.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    p.window->progressBar()->removeEventFilter(&paints);
    ExpectEnablingFollowsTheDocument(p, "Cadzow");
    QVERIFY(p.document->cadzowResult);
    QVERIFY(!p.window->progressBar()->isVisible());
    p.Trigger(kCmdPageDeviations);
    QCOMPARE(p.document->currentPage, int(PageDeviations));
    ExpectEnablingFollowsTheDocument(p, "deviations");

    QVERIFY2(p.driver.faults.isEmpty(), qPrintable(p.driver.faults.join('\n')));
    QVERIFY(p.driver.idle());
    QVERIFY2(p.messages.isEmpty(), qPrintable(p.messages.join('\n')));
    // The Cadzow command opens the comparison and file choice dialogs again, so each of them
    // appears twice in the expected order.
    const QStringList expected{
        "CDialogFileChoice",     "CDialogCovarianceMatrix", "CDialogEVGrouping",
        "CDialogReconstruction", "CDialogComparison",       "CDialogFileChoice",
        "CDialogCadzow",         "CDialogComparison",       "CDialogFileChoice"};
    QCOMPARE(p.driver.seen, expected);
  }

  void scrollBarStepsTheEigenvectors() {
    Program p;
    AnalyseToTheEigentriples(p);
    p.Trigger(kCmdNextStep);
    QCOMPARE(p.document->currentPage, int(PageEigenvectors));
    VorelView* view = p.window->view();
    view->repaint();
    // The scroll bar is looked up by its object name.
    QScrollBar* bar = view->findChild<QScrollBar*>(QStringLiteral("100"));
    QVERIFY(bar != nullptr);
    QVERIFY(bar->isVisible());
    // A bar 15 pixels wide along the view's right edge, as tall as the view.
    QCOMPARE(bar->geometry(), QRect(view->width() - 15, 0, 15, view->height()));
    const int L = p.document->pipeline.settings().windowLength;
    QCOMPARE(L, 24);
    QCOMPARE(bar->minimum(), 1);
    // With L = 24, the range is 1..23.
    QCOMPARE(bar->maximum(), L - 1);

    // Paging forward L + 3 times stops at the maximum, 23, and one step back gives 22.
    for (int i = 0; i < L + 3; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(p.document->firstEigenvector, L - 1);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(p.document->firstEigenvector, L - 2);
    view->repaint();
    QCOMPARE(bar->value(), L - 2);
    // Dragging the thumb is not followed.
    bar->setSliderPosition(3);
    bar->triggerAction(QAbstractSlider::SliderMove);
    QCOMPARE(p.document->firstEigenvector, L - 2);
    // Stepping back more times than the range allows stops at 1.
    for (int i = 0; i < L + 3; ++i) bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(p.document->firstEigenvector, 1);
    // The mouse wheel steps it too: away from the user is up.
    QWheelEvent down(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &down);
    QCOMPARE(p.document->firstEigenvector, 2);

    // Too narrow for the bar: hidden, and on other pages too.
    p.window->resize(480, 640);
    QTest::qWait(20);
    view->repaint();
    QVERIFY(view->width() <= 480);
    QVERIFY(!bar->isVisible());
    p.window->resize(900, 640);
    p.Trigger(kCmdPageSingularValues);
    view->repaint();
    QVERIFY(!bar->isVisible());
  }

  void doubleClickOpensGraphOptionsAndChangesThePage() {
    Program p;
    // On the empty page a double click opens nothing.
    QTest::mouseDClick(p.window->view(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::qWait(50);
    QVERIFY(p.driver.seen.isEmpty() && p.driver.faults.isEmpty());

    p.nextFile = Example("co2-gaps.txt");
    p.driver.Expect(QStringLiteral("CDialogFileChoice"), ChooseFirstColumn);
    p.Trigger(kCmdOpenData);
    const QImage before = p.window->view()->Capture();
    QString title;
    p.driver.Expect(QStringLiteral("CDialogGraphOption"), [&title](DialogFace& f) {
      title = f.windowTitle();
      DialogDriver::Type(f, CDialogGraphOption::kIdFontHeight, QStringLiteral("20"));
      DialogDriver::Click(f, CDialogGraphOption::kIdShowGrid);
      DialogDriver::Click(f, kIdOk);
    });
    // The grid flag is read before the dialog runs, so the test checks a toggle whatever its
    // initial value.
    const bool grid = p.document->graphOptions[GraphIndexOfPage(PageInitialSeries)].ShowGrid;
    QTest::mouseDClick(p.window->view(), Qt::LeftButton, {}, QPoint(200, 200));
    QTest::qWait(50);
    QVERIFY2(p.driver.faults.isEmpty(), qPrintable(p.driver.faults.join('\n')));
    QCOMPARE(title, QStringLiteral("Graphic options"));
    const GraphOptions& options = p.document->graphOptions[GraphIndexOfPage(PageInitialSeries)];
    QCOMPARE(options.FontHeight, 20);
    QCOMPARE(options.ShowGrid, !grid);
    // The changed options must change the drawn page.
    QVERIFY(p.window->view()->Capture() != before);
    // The other pages keep their options.
    QVERIFY(p.document->graphOptions[GraphIndexOfPage(PageResiduals)].FontHeight != 20);
  }

  void saveImageWritesTheViewsPixels() {
    Program p;
    p.nextFile = Example("co2-gaps.txt");
    p.driver.Expect(QStringLiteral("CDialogFileChoice"), ChooseFirstColumn);
    p.Trigger(kCmdOpenData);
    QTemporaryDir out;
    // The command appends ".bmp", so the file is read back as page.bmp.
    p.nextFile = out.filePath(QStringLiteral("page"));  // ".bmp" is appended
    p.Trigger(kCmdSaveImageBmp);
    const QImage file(out.filePath(QStringLiteral("page.bmp")));
    QVERIFY(!file.isNull());
    const QImage shown = p.window->view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(file.size(), p.window->view()->size());
    // Both images are compared in RGB32, so only the pixels count, not the stored format.
    QCOMPARE(file.convertToFormat(QImage::Format_RGB32), shown);
    QVERIFY(p.messages.isEmpty());
  }

  void examplesPathFromTheSettingsElseBundled() {
    // Test mode keeps these settings apart from the user's. The key is removed first, so the
    // bundled path is the one reported.
    QStandardPaths::setTestModeEnabled(true);
    QSettings settings(QStringLiteral("Brelta"), QStringLiteral("Vorel"));
    settings.remove(QStringLiteral("ExamplesPath"));
    settings.sync();
    QtHost host;
    const std::string bundled = host.ExamplesPath("Vorel");
    QVERIFY(!bundled.empty());
    // The bundled folder must contain the example data.
    QVERIFY(QFileInfo::exists(QString::fromStdString(bundled) + QStringLiteral("/co2-gaps.txt")));
    // A path stored in the settings takes precedence over the bundled one.
    settings.setValue(QStringLiteral("ExamplesPath"), QStringLiteral("/data/series"));
    settings.sync();
    QCOMPARE(host.ExamplesPath("Vorel"), std::string("/data/series"));
    settings.remove(QStringLiteral("ExamplesPath"));
  }

  void hyperlinkRules() {
    QCOMPARE(HyperlinkLabel::UrlFromText(QStringLiteral("WWW.example.org/a")),
             QStringLiteral("http://WWW.example.org/a"));
    QCOMPARE(HyperlinkLabel::UrlFromText(QStringLiteral("example.org")),
             QStringLiteral("example.org"));
    QCOMPARE(HyperlinkLabel::ToolTipFor(QStringLiteral("HTTP://x.org")),
             QStringLiteral("Go to x.org"));
    QCOMPARE(HyperlinkLabel::ToolTipFor(QStringLiteral("MailTo:me@x.org")),
             QStringLiteral("E-mail me@x.org"));
    QCOMPARE(HyperlinkLabel::ToolTipFor(QStringLiteral("https://x.org")),
             QStringLiteral("https://x.org"));
    // Each listed code has a fixed reason under a common heading. Code 4 is not among them and
    // gets the "Unknown Error (4) occurred." form. Code 26's reason ends in a space, which the
    // comparison keeps.
    const struct {
      int code;
      const char* reason;
    } table[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied\naccess to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred. "},
        {27, "The filename association is\nincomplete or invalid."},
        {28, "The DDE transaction could not\nbe completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30,
         "The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
         "processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
        {4, "Unknown Error (4) occurred."},
    };
    for (const auto& row : table) {
      QCOMPARE(HyperlinkLabel::FailureText(row.code),
               QStringLiteral("Unable to open hyperlink:\n\n") + QString::fromUtf8(row.reason));
    }

    AboutBox about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Vorel program"));
    HyperlinkLabel* link = about.findChild<HyperlinkLabel*>(QStringLiteral("1114"));
    QVERIFY(link != nullptr);
    QCOMPARE(link->url(), QStringLiteral("http://") + QLatin1String(AboutBox::kLinkText));
    QCOMPARE(link->toolTip(), QStringLiteral("Go to ") + QLatin1String(AboutBox::kLinkText));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link->textColour(), HyperlinkLabel::kLinkColour);
    QVERIFY(!link->font().underline());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Hovering changes the colour and adds the underline.
    QTest::mouseMove(link, link->rect().center());
    QVERIFY(link->hovering());
    QCOMPARE(link->textColour(), HyperlinkLabel::kHoverColour);
    QVERIFY(link->font().underline());
    // The mouse leaves: the hover timer takes the underline off within its period.
    QCursor::setPos(about.mapToGlobal(QPoint(about.width() - 2, about.height() - 2)));
    QTRY_VERIFY_WITH_TIMEOUT(!link->hovering(), 2 * HyperlinkLabel::kHoverInterval);
    QVERIFY(!link->font().underline());
    QCOMPARE(link->textColour(), HyperlinkLabel::kLinkColour);

    // A failed open shows the reason; a successful one marks the link visited.
    QString shown;
    // An opener returning 26 counts as a failure, and one returning 42 below counts as a success.
    link->setOpener([](const QString&) { return 26; });
    // The failure box is modal, so the click does not return until the box closes. This timer
    // accepts it after 50 ms and records its text.
    QTimer::singleShot(50, [&shown] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->text();
        box->accept();
      }
    });
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(shown, HyperlinkLabel::FailureText(26));
    QVERIFY(!link->visited());
    QString opened;
    link->setOpener([&opened](const QString& url) {
      opened = url;
      return 42;
    });
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(opened, link->url());
    QVERIFY(link->visited());
    // After a successful open, the link is drawn in the visited colour and is no longer hovering.
    QVERIFY(!link->hovering());
    QCOMPARE(link->textColour(), HyperlinkLabel::kVisitedColour);
  }

  void failuresLeaveTheWindowRunning() {
    Program p;
    // Out of memory inside a dialog's handler (the file dialog of "Open file"):
    // the dialog closes, the message is shown, the document stays as it was.
    p.host.seams().fileDialog = [](const FileDialogRequest&, bool) -> std::optional<std::string> {
      throw std::bad_alloc();
    };
    p.driver.Expect(QStringLiteral("CDialogFileChoice"), ChooseFirstColumn);
    p.Trigger(kCmdOpenData);
    QCOMPARE(p.messages, QStringList{QString::fromUtf8(MainWindow::kMessageNoMemory)});
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // No step was taken, so the document is still at its start.
    QCOMPARE(p.document->nextStep, int(kStepNone));
    QVERIFY(p.window->isVisible());

    // The document still works afterwards.
    p.messages.clear();
    // The seam now returns a real file, and opening succeeds as usual.
    p.host.seams().fileDialog = [](const FileDialogRequest&, bool) -> std::optional<std::string> {
      return (QStringLiteral(VOREL_EXAMPLES_DIR) + QStringLiteral("/co2-gaps.txt")).toStdString();
    };
    p.driver.Expect(QStringLiteral("CDialogFileChoice"), ChooseFirstColumn);
    p.Trigger(kCmdOpenData);
    QCOMPARE(p.document->currentPage, int(PageInitialSeries));
    QVERIFY(p.messages.isEmpty());

    // Out of memory in a command of the view itself.
    p.host.seams().fileDialog = [](const FileDialogRequest&, bool) -> std::optional<std::string> {
      throw std::bad_alloc();
    };
    p.Trigger(kCmdSaveImageBmp);
    QCOMPARE(p.messages, QStringList{QString::fromUtf8(MainWindow::kMessageNoMemory)});
    QVERIFY(p.window->isVisible());
    // The loaded document still allows Next step.
    QVERIFY(p.window->actions().action(kCmdNextStep)->isEnabled());
  }

  // Long work runs on a worker while the window keeps painting from the page
  // it last drew; the user's input, commands and a close wait for its end.
  void longWorkKeepsTheWindowPainting() {
    // The test closes the window itself, so the application must not quit when that happens. The
    // setting is restored at the end.
    QApplication::setQuitOnLastWindowClosed(false);
    Program p;
    QVERIFY(p.exposed);
    p.nextFile = Example("co2-gaps.txt");
    p.driver.Expect(QStringLiteral("CDialogFileChoice"), ChooseFirstColumn);
    p.Trigger(kCmdOpenData);
    QCOMPARE(p.document->currentPage, int(PageInitialSeries));
    VorelView* view = p.window->view();
    view->repaint();
    // The page as drawn before the work, to compare with what the view shows while the work runs.
    const QImage page = view->grab().toImage();

    PaintCounter paints;
    EventCounter keys(QEvent::KeyPress);
    view->installEventFilter(&paints);
    view->installEventFilter(&keys);
    // Shared between the worker and the window's thread, hence atomic.
    std::atomic<bool> changed{false};
    std::atomic<bool> released{false};
    int phase = 0;
    int paintsBefore = 0;
    bool keptThePicture = false;
    bool visibleAfterClose = false;
    int keysDuringWork = -1;
    QTimer timer;
    timer.setInterval(5);
    // Runs on the window's thread every 5 ms once the worker has changed the document. In phase 0
    // it records the paint count, asks for a repaint and posts a key. In phase 1, after a new
    // paint, it checks the picture and the keys, asks for a close, triggers Next step and then
    // releases the worker.
    connect(&timer, &QTimer::timeout, this, [&] {
      if (!changed) return;
      if (phase == 0) {
        paintsBefore = paints.count;
        view->update();
        QCoreApplication::postEvent(
            view, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        phase = 1;
      } else if (phase == 1 && paints.count > paintsBefore) {
        // The document now names the empty page: a view reading it would draw that.
        keptThePicture = view->grab().toImage() == page;
        keysDuringWork = keys.count;
        p.window->close();
        visibleAfterClose = p.window->isVisible();
        p.window->actions().action(kCmdNextStep)->trigger();
        phase = 2;
        released = true;
      }
    });
    timer.start();
    QThread* worker = nullptr;
    // The work runs on a worker thread and blanks the page in the document. It then waits, for at
    // most 2000 × 5 ms = 10 s, for the timer to release it.
    p.host.RunLongWork([&] {
      worker = QThread::currentThread();
      p.document->currentPage = PageEmpty;
      changed = true;
      // Released by the timer on the window's thread (bounded, so that a
      // window that does not process events fails instead of hanging).
      for (int i = 0; i < 2000 && !released; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    timer.stop();
    QVERIFY(released);
    // The work must have run on a thread other than the application's.
    QVERIFY(worker != nullptr && worker != QCoreApplication::instance()->thread());
    QVERIFY(paints.count > paintsBefore);
    QVERIFY(keptThePicture);
    // The key posted during the work was held back: none arrived.
    QCOMPARE(keysDuringWork, 0);
    QVERIFY(visibleAfterClose);
    // The command triggered meanwhile did not run: no covariance dialog opened.
    QCOMPARE(p.driver.seen, QStringList{QStringLiteral("CDialogFileChoice")});
    // The covariance dialog never opened, so covariance is still the next step.
    QCOMPARE(p.document->nextStep, int(kStepCovariance));
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // Afterwards the held key arrives, the window closes as asked, and the
    // document is whole.
    p.document->currentPage = PageInitialSeries;
    // After the work, the held key and the pending close are handled.
    QTRY_COMPARE(keys.count, 1);
    QTRY_VERIFY(!p.window->isVisible());
    QVERIFY(!view->frozen());
    // The loaded series still holds its 468 values.
    QCOMPARE(p.document->pipeline.length(), 468);
    QVERIFY(p.driver.faults.isEmpty());
    view->removeEventFilter(&paints);
    view->removeEventFilter(&keys);
    QApplication::setQuitOnLastWindowClosed(true);
  }

  // A close asked for while a command's work runs: the command ends with the
  // document it started on, then the window closes.
  void closeDuringACommandsWorkWaitsForTheCommand() {
    QApplication::setQuitOnLastWindowClosed(false);
    Program p;
    p.nextFile = Example("co2-gaps.txt");
    p.driver.Expect(QStringLiteral("CDialogFileChoice"), ChooseFirstColumn);
    p.Trigger(kCmdOpenData);
    std::atomic<bool> released{false};
    // Holds the command's work back, for at most 10 s, until the timer has asked for a close.
    p.host.beforeWork = [&released] {
      for (int i = 0; i < 2000 && !released; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    };
    bool visibleAfterClose = false;
    QTimer timer;
    timer.setInterval(5);
    // Acts once, on the first tick that finds long work running: it asks for a close and checks
    // that the window is still shown.
    connect(&timer, &QTimer::timeout, this, [&] {
      if (!p.host.InLongWork() || released) return;
      p.window->close();
      visibleAfterClose = p.window->isVisible();
      released = true;
    });
    timer.start();
    p.driver.Expect(QStringLiteral("CDialogCovarianceMatrix"), [](DialogFace& f) {
      DialogDriver::Type(f, CDialogCovarianceMatrix::kIdWindowLength, QStringLiteral("24"));
      DialogDriver::Click(f, kIdOk);
    });
    p.Trigger(kCmdNextStep);
    timer.stop();
    p.host.beforeWork = nullptr;
    QVERIFY(released);
    QVERIFY(visibleAfterClose);
    QVERIFY(!p.window->isVisible());
    // The command finished on its document: the next step is the choice, and the decomposition has
    // 24 eigenvalues for L = 24.
    QCOMPARE(p.document->nextStep, int(kStepChoice));
    QCOMPARE(p.document->currentPage, int(PageSingularValues));
    QCOMPARE(p.document->pipeline.eigenvalues().length(), 24);
    QVERIFY2(p.driver.faults.isEmpty(), qPrintable(p.driver.faults.join('\n')));
    QVERIFY(p.messages.isEmpty());
    QApplication::setQuitOnLastWindowClosed(true);
  }

  void longWorkPassesItsFailureOn() {
    Program p;
    bool caught = false;
    try {
      // A bad_alloc from the work reaches the caller as itself.
      p.host.RunLongWork([] { throw std::bad_alloc(); });
    } catch (const std::bad_alloc&) {
      caught = true;
    }
    QVERIFY(caught);
    QString message;
    try {
      // A subclass thrown by the work is caught through AbstractException, with its message
      // intact.
      p.host.RunLongWork([] { throw ExceptionWindowLength(); });
    } catch (const AbstractException& e) {
      message = QString::fromStdString(e.message());
    }
    QCOMPARE(message, QString::fromStdString(ExceptionWindowLength().message()));
    // After each failure, the host is out of long work, the view is not frozen and the cursor is
    // restored.
    QVERIFY(!p.host.InLongWork());
    QVERIFY(!p.window->view()->frozen());
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // Through a command: the covariance step's work refuses the window length;
    // its message is shown over the dialog, which stays open until cancelled,
    // and the document stays where it was.
    p.nextFile = Example("co2-gaps.txt");
    p.driver.Expect(QStringLiteral("CDialogFileChoice"), ChooseFirstColumn);
    p.Trigger(kCmdOpenData);
    p.driver.Expect(QStringLiteral("CDialogCovarianceMatrix"), [](DialogFace& f) {
      // The refused window length leaves the dialog open, so the driver then cancels it.
      DialogDriver::Type(f, CDialogCovarianceMatrix::kIdWindowLength, QStringLiteral("2000000"));
      DialogDriver::Click(f, kIdOk);
      DialogDriver::Click(f, kIdCancel);
    });
    p.Trigger(kCmdNextStep);
    QCOMPARE(p.messages, QStringList{QString::fromStdString(ExceptionWindowLength().message())});
    // The document stays at the covariance step after the refusal.
    QCOMPARE(p.document->nextStep, int(kStepCovariance));
    QVERIFY2(p.driver.faults.isEmpty(), qPrintable(p.driver.faults.join('\n')));
    QVERIFY(p.window->isVisible());
  }

  void openFileGivenAtStartAndHelp() {
    Program p;
    QString listed;
    p.driver.Expect(QStringLiteral("CDialogFileChoice"), [&listed](DialogFace& f) {
      // The dialog's full path field shows the file that was given at start.
      listed = QString::fromStdString(f.Text(CDialogFileChoice::kIdFullPath));
      DialogDriver::SelectRows(f, CDialogFileChoice::kIdNames, {0});
      DialogDriver::Click(f, kIdOk);
    });
    p.window->OpenDataFile(Example("co2-gaps.txt"));
    QTest::qWait(20);
    QCOMPARE(listed, Example("co2-gaps.txt"));
    QCOMPARE(p.document->currentPage, int(PageInitialSeries));

    // A file dropped on the window: the same, on the dropped file.
    listed.clear();
    p.driver.Expect(QStringLiteral("CDialogFileChoice"), [&listed](DialogFace& f) {
      listed = QString::fromStdString(f.Text(CDialogFileChoice::kIdFullPath));
      DialogDriver::SelectRows(f, CDialogFileChoice::kIdNames, {0});
      DialogDriver::Click(f, kIdOk);
    });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Example("co2.txt"))});
    // The enter event must be accepted before the drop is sent.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.window.get(), &drop);
    // Waits until the drop has opened the file choice on co2.txt and loaded its data.
    QTRY_COMPARE(listed, Example("co2.txt"));
    QTRY_COMPARE(p.document->dataFileName, std::string("co2.txt"));
    QCOMPARE(p.window->windowTitle(), QStringLiteral("co2.txt - Vorel"));

    // Help contents opens a visible help window, whose text contains the guide's title.
    p.Trigger(kCmdHelpContents);
    QVERIFY(p.window->helpWindow() != nullptr);
    QVERIFY(p.window->helpWindow()->isVisible());
    QVERIFY(p.window->helpWindow()->browser()->toPlainText().contains(
        QStringLiteral("Vorel user guide")));
  }
};

}  // namespace vorel

// Creates the application and runs every private slot of MainWindowTest as a test.
QTEST_MAIN(vorel::MainWindowTest)
#include "MainWindowTest.moc"
