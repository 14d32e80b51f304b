// vorel-screenshots: drives the real main window through an analysis of a
// bundled example and saves pictures of the window on several pages and of
// every dialog on the way:
//
//   xvfb-run -a vorel-screenshots [--examples DIR] [OUTPUT_DIR]
//
// It runs on the platform it is given (xcb under Xvfb for real window
// pictures); the dialogs are answered through their widgets, as a user would.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

#include "DialogDriver.h"
#include "app/AboutBox.h"
#include "app/Application.h"
#include "app/CommandActions.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/QtHost.h"
#include "app/VorelView.h"
#include "app/WindowCommands.h"
#include "app/dialogs/DialogFace.h"
#include "document/CVorelDoc.h"
#include "document/CheckFillingCommandIds.h"
#include "document/CommandIds.h"
#include "document/SignalCommandIds.h"
#include "document/dialogs/CDialogCadzow.h"
#include "document/dialogs/CDialogCheckFilling.h"
#include "document/dialogs/CDialogComparison.h"
#include "document/dialogs/CDialogCovarianceMatrix.h"
#include "document/dialogs/CDialogEVGrouping.h"
#include "document/dialogs/CDialogEditSourceSeries.h"
#include "document/dialogs/CDialogFileChoice.h"
#include "document/dialogs/CDialogForecast.h"
#include "document/dialogs/CDialogReconstruction.h"
#include "document/dialogs/CDialogWCorrelation.h"
#include "graphs/SignalPages.h"

namespace vorel {
namespace {

// Every failed step ends the whole run by throwing; main catches the exception, prints it after
// the program's name and exits with status 1, so no later picture is taken.
[[noreturn]] void Fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

// Writes each picture as a PNG into one folder and prints its path on standard output, one line
// per file, so a caller can collect what was written.
class Shooter {
 public:
  explicit Shooter(QString folder) : folder_(std::move(folder)) {}

  void Save(const QPixmap& picture, const QString& name) {
    // The name has no extension; ".png" is added here, so "window-start" becomes window-start.png
    // in the output folder.
    const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(path, "PNG"))
      Fail(QStringLiteral("cannot write ") + path);
    std::printf("%s\n", qPrintable(path));
  }

  // The whole window as the screen shows it (on a real display), else as it draws itself.
  void Window(QWidget& window, const QString& name) {
    // The wait lets pending layout and paint events run, so the picture shows the state the last
    // command left rather than the one before it.
    QTest::qWait(150);
    QScreen* screen = window.screen();
    QPixmap picture;
    // A real window-system grab is tried only on xcb; on other platforms, or when the grab comes
    // back null, the widget's own drawing is used, which shows no window frame.
    if (QGuiApplication::platformName() == QStringLiteral("xcb") && screen != nullptr) {
      picture = screen->grabWindow(window.winId());
    }
    if (picture.isNull()) picture = window.grab();
    Save(picture, name);
  }

  // A dialog face, just before the answer clicks.
  void Dialog(DialogFace& face, const QString& name) {
    // The short wait lets the typed text and clicked buttons repaint before the grab; the
    // "dialog-" prefix keeps dialog pictures apart from window pictures.
    QTest::qWait(100);
    Save(face.grab(), QStringLiteral("dialog-") + name);
  }

 private:
  QString folder_;
};

void Run(const QString& examples, const QString& output) {
  // The host gets a fresh empty program folder, which is removed when Run returns, so nothing from
  // an earlier run is read.
  QTemporaryDir programFolder;
  if (!programFolder.isValid()) Fail(QStringLiteral("cannot create a temporary folder"));
  QtHost host;
  host.SetProgramFolder(programFolder.path());
  QString nextFile;
  // File dialogs are never shown: each one returns nextFile, and an empty nextFile acts as a
  // cancelled dialog. nextFile is captured by reference, so assigning it later changes what the
  // next file dialog returns.
  host.seams().fileDialog = [&nextFile](const FileDialogRequest&,
                                        bool) -> std::optional<std::string> {
    if (nextFile.isEmpty()) return std::nullopt;
    return nextFile.toStdString();
  };
  QStringList messages;
  // Message boxes are collected instead of shown, so they cannot block the run; run() fails on the
  // first one.
  host.seams().messageBox = [&messages](const std::string& text, bool) {
    messages << QString::fromStdString(text);
  };
  CVorelDoc document(host);
  document.LoadGraphSettings();
  // These precisions are set after LoadGraphSettings, so loaded settings cannot override them.
  // They give four decimals on the Y scale of the eigenvector page and three on the deviation
  // page.
  document.graphOptions[GraphIndexOfPage(PageEigenvectors)].Precision = 4;
  document.graphOptions[GraphIndexOfPage(PageDeviations)].Precision = 3;
  MainWindow window(document, host);
  // A fixed size gives window pictures of the same size on every run, and waiting for the expose
  // means the first grab is not taken of an unmapped window.
  window.resize(1000, 700);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) Fail(QStringLiteral("the window is not shown"));

  Shooter shots(output);
  // The driver answers each modal dialog with the next queued expectation, in order. Every Expect
  // must therefore be queued before the command that opens its dialog, because triggering the
  // action blocks in that dialog's loop.
  DialogDriver driver;
  const QString series = QDir(examples).filePath(QStringLiteral("co2-gaps.txt"));
  const QString compared = QDir(examples).filePath(QStringLiteral("co2.txt"));
  // trigger() returns only after every modal dialog of the step has closed. The short wait then
  // lets deferred work finish before the checks. A driver that is still not idle is reported as a
  // dialog that never opened.
  const auto run = [&](int id, const char* step) {
    window.actions().action(id)->trigger();
    QTest::qWait(50);
    if (!messages.isEmpty())
      Fail(QString::fromLatin1(step) + QStringLiteral(": ") + messages.front());
    if (!driver.faults.isEmpty())
      Fail(QString::fromLatin1(step) + QStringLiteral(": ") + driver.faults.front());
    if (!driver.idle()) Fail(QString::fromLatin1(step) + QStringLiteral(": a dialog did not open"));
  };
  // When shoot is set, each nested dialog's Expect is queued just before the Click that opens it,
  // since that Click blocks until the driver has answered it.
  const auto chooseFirstColumn = [&](DialogFace& face, bool shoot) {
    if (shoot) {
      // The two dialogs the file choice opens, looked at and cancelled.
      driver.Expect(QStringLiteral("CDialogSetDelimiter"), [&](DialogFace& f) {
        shots.Dialog(f, QStringLiteral("delimiters"));
        DialogDriver::Click(f, kIdCancel);
      });
      DialogDriver::Click(face, CDialogFileChoice::kIdDelimiters);
      driver.Expect(QStringLiteral("CDialogMVCode"), [&](DialogFace& f) {
        shots.Dialog(f, QStringLiteral("mv-code"));
        DialogDriver::Click(f, kIdCancel);
      });
      DialogDriver::Click(face, CDialogFileChoice::kIdChangeMvCode);
    }
    DialogDriver::Click(face, CDialogFileChoice::kIdOpenFile);
    DialogDriver::SelectRows(face, CDialogFileChoice::kIdNames, {0});
    DialogDriver::DoubleClickRow(face, CDialogFileChoice::kIdNames, 0);
    // The picture is taken after the row is chosen, so it shows the file's columns and the
    // selection.
    if (shoot) shots.Dialog(face, QStringLiteral("file-choice"));
    DialogDriver::Click(face, kIdOk);
  };

  shots.Window(window, QStringLiteral("window-start"));

  // The file choice's Open button goes through the file-dialog seam, which now returns the series
  // with gaps.
  nextFile = series;
  driver.Expect(QStringLiteral("CDialogFileChoice"),
                [&](DialogFace& f) { chooseFirstColumn(f, true); });
  run(kCmdOpenData, "open data");
  shots.Window(window, QStringLiteral("window-initial-series"));

  // Type sends real key presses, so the dialog's live updates follow the new window length of 24.
  driver.Expect(QStringLiteral("CDialogCovarianceMatrix"), [&](DialogFace& f) {
    DialogDriver::Type(f, CDialogCovarianceMatrix::kIdWindowLength, QStringLiteral("24"));
    shots.Dialog(f, QStringLiteral("covariance-matrix"));
    DialogDriver::Click(f, kIdOk);
  });
  run(kCmdNextStep, "covariance matrix");
  shots.Window(window, QStringLiteral("window-singular-values"));
  // Moving from the singular values to the eigenvectors opens no dialog, so no Expect is queued.
  run(kCmdNextStep, "eigenvectors");
  shots.Window(window, QStringLiteral("window-eigenvectors"));

  driver.Expect(QStringLiteral("CDialogEVGrouping"), [&](DialogFace& f) {
    // Rows 0 to 3 of the not-used list are the four leading eigentriples, moved to the used list.
    DialogDriver::SelectRows(f, CDialogEVGrouping::kIdNotUsed, {0, 1, 2, 3});
    DialogDriver::Click(f, CDialogEVGrouping::kIdMoveToUsed);
    shots.Dialog(f, QStringLiteral("choice-of-eigenvectors"));
    DialogDriver::Click(f, kIdOk);
  });
  run(kCmdNextStep, "choice of eigentriples");

  driver.Expect(QStringLiteral("CDialogReconstruction"), [&](DialogFace& f) {
    DialogDriver::Click(f, CDialogReconstruction::kIdProjection);
    shots.Dialog(f, QStringLiteral("reconstruction"));
    DialogDriver::Click(f, CDialogReconstruction::kIdMethodOptions);
    DialogDriver::Click(f, kIdOk);
  });
  // Queued after the reconstruction's expectation: the Method options click inside that answer
  // opens this dialog next. The order matters, because a name that does not match the front of the
  // queue is recorded as a fault.
  driver.Expect(QStringLiteral("CDialogProjectionOptions"), [&](DialogFace& f) {
    shots.Dialog(f, QStringLiteral("projection-options"));
    DialogDriver::Click(f, kIdOk);
  });
  run(kCmdNextStep, "reconstruction");
  shots.Window(window, QStringLiteral("window-initial-and-reconstructed"));

  // The signal's tools: the w-correlations of the leading 12 with the group
  // 2..3 dragged on the matrix, the eigenvector pairs, and a forecast of three
  // years with its 95 % band.
  driver.Expect(QStringLiteral("CDialogWCorrelation"), [&](DialogFace& f) {
    DialogDriver::Type(f, CDialogWCorrelation::kIdCount, QStringLiteral("12"));
    shots.Dialog(f, QStringLiteral("wcorrelations"));
    DialogDriver::Click(f, kIdOk);
  });
  run(kCmdWCorrelations, "w-correlations");
  {
    // The cell centres are worked out with the same geometry the view draws with: width, height,
    // 12 components and the page's font height. For example, with left 40 and cell 20, centre(2)
    // has x = 40 + 1.5 × 20 = 70.
    const int font = document.graphOptions[GraphIndexOfPage(PageWCorrelation)].FontHeight;
    const WCorrelationGeometry g =
        WCorrelationGeometry::Of(window.view()->width(), window.view()->height(), 12, font);
    const auto centre = [&](int i) {
      return QPoint(static_cast<int>(g.left + (i - 0.5) * g.cell),
                    static_cast<int>(g.top + (i - 0.5) * g.cell));
    };
    QTest::mousePress(window.view(), Qt::LeftButton, {}, centre(2));
    // The move carries the left button in its button state, so between press and release the view
    // sees a drag from cell 2 to cell 3.
    QMouseEvent move(QEvent::MouseMove, centre(3), window.view()->mapToGlobal(centre(3)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.view(), &move);
    QTest::mouseRelease(window.view(), Qt::LeftButton, {}, centre(3));
    QTest::qWait(50);
  }
  shots.Window(window, QStringLiteral("window-wcorrelation"));
  run(kCmdPagePairs, "eigenvector pairs");
  shots.Window(window, QStringLiteral("window-pairs"));
  driver.Expect(QStringLiteral("CDialogForecast"), [&](DialogFace& f) {
    // Thirty-six steps of monthly data make three years. Clicking the interval box toggles it, so
    // the band ends up on only if the box starts off.
    DialogDriver::Type(f, CDialogForecast::kIdSteps, QStringLiteral("36"));
    DialogDriver::Click(f, CDialogForecast::kIdInterval);
    shots.Dialog(f, QStringLiteral("forecast"));
    DialogDriver::Click(f, kIdOk);
  });
  run(kCmdForecast, "forecast");
  shots.Window(window, QStringLiteral("window-forecast"));
  // The check of the filling: every kind of fill at L = 24 and 36, r = 1..10.
  driver.Expect(QStringLiteral("CDialogCheckFilling"), [&](DialogFace& f) {
    // Windows and ranks are typed as text lists, which the dialog parses.
    DialogDriver::Type(f, CDialogCheckFilling::kIdWindows, QStringLiteral("24, 36"));
    DialogDriver::Type(f, CDialogCheckFilling::kIdRanks, QStringLiteral("1-10"));
    DialogDriver::Click(f, CDialogCheckFilling::kIdEveryKind);
    shots.Dialog(f, QStringLiteral("check-filling"));
    DialogDriver::Click(f, kIdOk);
  });
  run(kCmdCheckFilling, "check of the filling");
  shots.Window(window, QStringLiteral("window-check-filling"));
  // Going back puts the reconstruction page in the view, so the double click below opens the graph
  // options for that page.
  run(kCmdPageInitialAndReconstructed, "back to the reconstruction");

  driver.Expect(QStringLiteral("CDialogGraphOption"), [&](DialogFace& f) {
    shots.Dialog(f, QStringLiteral("graphic-options"));
    DialogDriver::Click(f, kIdCancel);
  });
  // No run() check follows this double click. If the graph options dialog did not open, its
  // expectation stays first in the queue and the save step records a mismatch fault.
  QTest::mouseDClick(window.view(), Qt::LeftButton, {}, window.view()->rect().center());
  QTest::qWait(50);

  driver.Expect(QStringLiteral("CDialogSetDelimiterSave"), [&](DialogFace& f) {
    shots.Dialog(f, QStringLiteral("save-series-options"));
    DialogDriver::Click(f, kIdCancel);
  });
  // The options dialog is cancelled, so no file is written.
  run(kCmdSaveSeries, "save series");

  driver.Expect(QStringLiteral("CDialogEditSourceSeries"), [&](DialogFace& f) {
    shots.Dialog(f, QStringLiteral("edit-source-series"));
    // A shorter series asks first.
    driver.Expect(QStringLiteral("CDialogWarningNewSL"), [&](DialogFace& w) {
      shots.Dialog(w, QStringLiteral("warning-new-length"));
      DialogDriver::Click(w, kIdCancel);
    });
    DialogDriver::Type(f, CDialogEditSourceSeries::kIdNewLength, QStringLiteral("100"));
    DialogDriver::Click(f, CDialogEditSourceSeries::kIdChangeLength);
    DialogDriver::Click(f, kIdCancel);
  });
  run(kCmdEditSourceSeries, "edit source series");

  // From the initial-and-reconstructed page, Next runs the residuals step.
  run(kCmdNextStep, "residuals");
  shots.Window(window, QStringLiteral("window-residuals"));

  // The comparison's From file button opens the file choice, which now receives the series without
  // gaps.
  nextFile = compared;
  driver.Expect(QStringLiteral("CDialogComparison"), [&](DialogFace& f) {
    shots.Dialog(f, QStringLiteral("comparison"));
    DialogDriver::Click(f, CDialogComparison::kIdFromFile);
  });
  driver.Expect(QStringLiteral("CDialogFileChoice"),
                [&](DialogFace& f) { chooseFirstColumn(f, false); });
  run(kCmdNextStep, "comparison");
  shots.Window(window, QStringLiteral("window-compared"));

  // With Compare switched on, Cadzow opens the comparison dialog and then the file choice in turn,
  // so three expectations are queued in that order; nextFile still names the gapless file.
  driver.Expect(QStringLiteral("CDialogCadzow"), [&](DialogFace& f) {
    DialogDriver::Click(f, CDialogCadzow::kIdCompare);
    shots.Dialog(f, QStringLiteral("cadzow"));
    DialogDriver::Click(f, kIdOk);
  });
  driver.Expect(QStringLiteral("CDialogComparison"),
                [&](DialogFace& f) { DialogDriver::Click(f, CDialogComparison::kIdFromFile); });
  driver.Expect(QStringLiteral("CDialogFileChoice"),
                [&](DialogFace& f) { chooseFirstColumn(f, false); });
  run(kCmdCadzow, "Cadzow iterations");
  run(kCmdPageDeviations, "deviations");
  shots.Window(window, QStringLiteral("window-deviations"));

  // Long work: many Cadzow iterations run on a worker thread while the window
  // keeps painting; a timer takes the window's picture meanwhile (the view
  // keeps its page, the status bar shows the progress).
  bool shotDuringWork = false;
  // With 10000 iterations the work should still be running 500 ms after OK. The timer fires in
  // whatever event loop runs meanwhile and records whether the host was in long work when the
  // picture was taken.
  driver.Expect(QStringLiteral("CDialogCadzow"), [&](DialogFace& f) {
    DialogDriver::Type(f, CDialogCadzow::kIdIterations, QStringLiteral("10000"));
    DialogDriver::Click(f, kIdOk);
    QTimer::singleShot(500, &window, [&] {
      shotDuringWork = host.InLongWork();
      shots.Window(window, QStringLiteral("window-long-work"));
    });
  });
  run(kCmdCadzow, "long Cadzow iterations");
  // The flag stays false if the timer never fired before the command returned, or if it fired
  // after the work had ended.
  if (!shotDuringWork) Fail(QStringLiteral("the long work ended before its picture"));

  // The gap-filling methods: the iterative fill with the residual's AR fill,
  // its options, and the page drawing the signal's fill apart at the gap of
  // a year (points 100..111), zoomed in with the legend shown.
  driver.Expect(QStringLiteral("CDialogReconstruction"), [&](DialogFace& f) {
    // Method options for the iterative method opens the fill options, queued next.
    DialogDriver::Click(f, CDialogReconstruction::kIdIterative);
    shots.Dialog(f, QStringLiteral("reconstruction-fill-methods"));
    DialogDriver::Click(f, CDialogReconstruction::kIdMethodOptions);
    DialogDriver::Click(f, kIdOk);
  });
  driver.Expect(QStringLiteral("CDialogFillOptions"), [&](DialogFace& f) {
    shots.Dialog(f, QStringLiteral("fill-options"));
    DialogDriver::Click(f, kIdOk);
  });
  run(kCmdReconstruction, "iterative fill");
  {
    // The X bounds take effect only with AutoX off. The range 85 to 126 leaves 15 points on each
    // side of the gap at 100 to 111, and the options are set before the page commands, so the next
    // drawing uses them.
    GraphOptions& g = document.graphOptions[GraphIndexOfPage(PageInitialAndReconstructed)];
    g.AutoX = false;
    g.XLeftBound = 85;
    g.XRightBound = 126;
    g.ShowLegends = true;
    GraphOptions& r = document.graphOptions[GraphIndexOfPage(PageResiduals)];
    r.AutoX = false;
    r.XLeftBound = 85;
    r.XRightBound = 126;
    r.ShowLegends = true;
  }
  // These page commands open no dialog; run() still checks for messages and driver faults.
  run(kCmdPageInitialAndReconstructed, "the filled gaps");
  shots.Window(window, QStringLiteral("window-fill-residual"));
  run(kCmdPageResiduals, "the residual's fill");
  shots.Window(window, QStringLiteral("window-fill-residuals-page"));

  // The simulation dialog is only looked at: Cancel leaves the document as it is.
  driver.Expect(QStringLiteral("CDialogSeriesSimulation"), [&](DialogFace& f) {
    shots.Dialog(f, QStringLiteral("simulate-series"));
    DialogDriver::Click(f, kIdCancel);
  });
  run(kCmdSimulateSeries, "simulate series");

  // The about box is shown directly rather than through a menu command, and its picture is taken
  // after a short wait for its first paint.
  AboutBox about(&window);
  about.show();
  QTest::qWait(100);
  shots.Save(about.grab(), QStringLiteral("dialog-about"));
  about.close();

  // The help window opens without a modal loop, so its existence is checked after the wait instead
  // of through the driver.
  window.actions().action(kCmdHelpContents)->trigger();
  QTest::qWait(200);
  if (window.helpWindow() == nullptr) Fail(QStringLiteral("no help window"));
  shots.Save(window.helpWindow()->grab(), QStringLiteral("window-help"));
  window.helpWindow()->close();
}

}  // namespace
}  // namespace vorel

int main(int argc, char* argv[]) {
  // No platform is forced: the window pictures use whichever platform Qt is started on.
  vorel::Application app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Saves pictures of the main window and its dialogs during an analysis."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("output"),
                               QStringLiteral("Folder of the pictures (default: docs/screens)."));
  const QCommandLineOption examples(QStringLiteral("examples"),
                                    QStringLiteral("Folder of the example series."),
                                    QStringLiteral("dir"), QStringLiteral(VOREL_EXAMPLES_DIR));
  parser.addOption(examples);
  parser.process(app);
  const QStringList positional = parser.positionalArguments();
  // The output folder defaults to docs/screens relative to the working directory, and mkpath also
  // creates missing parent folders.
  const QString output = positional.isEmpty() ? QStringLiteral("docs/screens") : positional.first();
  if (!QDir().mkpath(output)) {
    std::fprintf(stderr, "vorel-screenshots: cannot create %s\n", qPrintable(output));
    return 1;
  }
  // Any step failure reaches here as an exception; it is printed after the program's name and the
  // run exits with status 1.
  try {
    vorel::Run(parser.value(examples), output);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorel-screenshots: %s\n", e.what());
    return 1;
  }
  return 0;
}
