// The window as a scientist new to it uses it, through its real widgets: the
// first run on the bundled CO2 series reaches the filled series without a
// refusal (the covariance dialog's live count and its "Smallest that keeps
// vectors"); zoom, pan, readout and the right button's menu on a page; the
// eigenvectors page by keyboard; and the faults mended on the way (the about
// box's opener, the commands' status texts, file filters, window titles).
//
// With VOREL_SCREENS_DIR set, the test also writes the pictures of the user
// guide and the README there (the dialog, the zoom, the readout, the menu).
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "FaceDriver.h"
#include "WindowProgram.h"
#include "app/Application.h"
#include "app/CommandActions.h"
#include "app/HelpWindow.h"
#include "app/HyperlinkLabel.h"
#include "app/MainWindow.h"
#include "app/QtHost.h"
#include "app/VorelView.h"
#include "app/WindowCommands.h"
#include "document/CVorelDoc.h"
#include "document/CommandIds.h"
#include "document/dialogs/CDialogCadzow.h"
#include "document/dialogs/CDialogCovarianceMatrix.h"
#include "document/dialogs/CDialogEVGrouping.h"
#include "document/dialogs/CDialogFileChoice.h"
#include "document/dialogs/CDialogReconstruction.h"
#include "graphs/Graph.h"

using namespace vorel;
using test::FaceDriver;

namespace {

const QString kExamples = QStringLiteral(VOREL_EXAMPLES_DIR);

struct Program : test::WindowProgram {
  Graph& graph() const { return view()->graphs()[GraphIndexOfPage(document->currentPage)]; }
  GraphOptions& options() const {
    return document->graphOptions[GraphIndexOfPage(document->currentPage)];
  }
  // The co2 series with gaps, opened as the README's quick start does, drawn.
  void OpenCo2() {
    test::WindowProgram::OpenCo2();
    view()->repaint();
  }
};

// Writes a picture for the documentation when VOREL_SCREENS_DIR is set.
void Screen(QWidget* widget, const char* name) {
  const QString dir = qEnvironmentVariable("VOREL_SCREENS_DIR");
  if (dir.isEmpty() || widget == nullptr) return;
  QDir().mkpath(dir);
  QVERIFY(widget->grab().save(QDir(dir).filePath(QString::fromLatin1(name))));
}

QString KeptLine(DialogFace& f) {
  return QString::fromStdString(f.Text(CDialogCovarianceMatrix::kIdKeptCount));
}

}  // namespace

class ScientistWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void firstRunFillsTheCo2SeriesWithoutARefusal();
  void zoomPanAndReadoutOnAPage();
  void rightButtonMenuExportsThePage();
  void aboutBoxReportsAFailingOpener();
  void statusTextsFiltersAndTitles();
  void recentFilesReopenAndAreKept();
  void cadzowIterationsStopWithCancelOrEsc();
};

void ScientistWindowTest::firstRunFillsTheCo2SeriesWithoutARefusal() {
  Program p;
  p.OpenCo2();
  QCOMPARE(p.document->pipeline.length(), 468);

  // The proposed L = 234 with threshold 0 keeps nothing: the dialog says so
  // before OK, and "Smallest that keeps vectors" proposes 8 (half of the 235
  // lagged vectors have at most 8 missing values). The README's quick start
  // then types L = 60 (five years of months) and threshold 0, and the line
  // says what they keep as they are typed.
  QStringList lines;
  p.driver.Expect("CDialogCovarianceMatrix", [&lines](DialogFace& f) {
    using D = CDialogCovarianceMatrix;
    QCOMPARE(f.Text(D::kIdWindowLength), std::string("234"));
    lines << KeptLine(f);
    FaceDriver::Click(f, D::kIdSmallestThreshold);
    QCOMPARE(f.Text(D::kIdThreshold), std::string("8"));
    lines << KeptLine(f);
    Screen(&f, "covariance-live-count.png");
    FaceDriver::Type(f, D::kIdWindowLength, QStringLiteral("60"));
    FaceDriver::Type(f, D::kIdThreshold, QStringLiteral("0"));
    lines << KeptLine(f);  // live, on each keystroke
    FaceDriver::Click(f, kIdOk);
  });
  p.Run(kCmdNextStep);
  p.ExpectQuiet("covariance");
  QCOMPARE(lines.size(), 3);
  QVERIFY2(lines[0].startsWith("Warning: none of the 235 lagged vectors"), qPrintable(lines[0]));
  QVERIFY2(lines[1].startsWith("kept ") && lines[1].endsWith(" of 235 lagged vectors"),
           qPrintable(lines[1]));
  QCOMPARE(lines[2], QStringLiteral("kept 211 of 409 lagged vectors"));
  QCOMPARE(p.document->pipeline.settings().windowLength, 60);
  QCOMPARE(p.document->pipeline.settings().threshold, 0);

  // The singular values on a logarithmic axis (the page's menu offers it);
  // the readout still gives the singular value itself and its share.
  QCOMPARE(p.document->currentPage, int(PageSingularValues));
  p.view()->repaint();
  {
    std::unique_ptr<QMenu> menu(p.view()->MakeContextMenu());
    QAction* log = menu->findChild<QAction*>(QStringLiteral("logScale"));
    QVERIFY(log != nullptr && log->isEnabled() && !log->isChecked());
    log->trigger();
  }
  QVERIFY(p.options().LogScale);
  p.view()->repaint();
  Graph& sv = p.graph();
  QVERIFY(sv.options().LogScale);
  QTest::mouseMove(p.view(), QPoint(sv.XOf(2), (sv.PlotTop(0) + sv.PlotBottom(0)) / 2));
  const QString svReadout = p.window->statusBar()->currentMessage();
  const double s2 = std::sqrt(p.document->pipeline.eigenvalues().value(2));
  QVERIFY2(svReadout.startsWith(
               QStringLiteral("x = 2   Singular values = %1   share = ").arg(s2, 0, 'g', 6)),
           qPrintable(svReadout));
  Screen(p.window.get(), "log-scale.png");

  // The eigenvectors page by keyboard: arrows, Page Down, End, Home.
  p.Run(kCmdNextStep);
  QCOMPARE(p.document->currentPage, int(PageEigenvectors));
  p.view()->setFocus();
  QTest::keyClick(p.view(), Qt::Key_Down);
  QCOMPARE(p.document->firstEigenvector, 2);
  QTest::keyClick(p.view(), Qt::Key_PageDown);
  QCOMPARE(p.document->firstEigenvector, 4);
  QTest::keyClick(p.view(), Qt::Key_Up);
  QCOMPARE(p.document->firstEigenvector, 3);
  QTest::keyClick(p.view(), Qt::Key_End);
  QCOMPARE(p.document->firstEigenvector, 59);
  QTest::keyClick(p.view(), Qt::Key_Home);
  QCOMPARE(p.document->firstEigenvector, 1);

  p.driver.Expect("CDialogEVGrouping", [](DialogFace& f) {
    FaceDriver::Click(f, CDialogEVGrouping::kIdAllNotUsed);
    FaceDriver::SelectRange(f, CDialogEVGrouping::kIdNotUsed, 0, 5);
    FaceDriver::Click(f, CDialogEVGrouping::kIdMoveToUsed);
    FaceDriver::Click(f, kIdOk);
  });
  p.Run(kCmdNextStep);
  p.ExpectQuiet("choice");
  p.driver.Expect("CDialogReconstruction", [](DialogFace& f) { FaceDriver::Click(f, kIdOk); });
  p.Run(kCmdNextStep);
  p.ExpectQuiet("reconstruction");
  QCOMPARE(p.document->currentPage, int(PageInitialAndReconstructed));
  const MaskedSeries& filled = p.document->pipeline.reconstructed();
  QCOMPARE(filled.length(), 468);
  QCOMPARE(filled.CountValid(), 468);  // every gap filled
  // The fill against the series without gaps (examples/co2.txt): within a
  // few tenths of a ppm on average at the 20 gaps (the batch tool finds 0.29
  // with the same choices).
  QFile complete(QDir(kExamples).filePath("co2.txt"));
  QVERIFY(complete.open(QIODevice::ReadOnly | QIODevice::Text));
  const QList<QByteArray> rows = complete.readAll().split('\n');
  const MaskedSeries& series = p.document->pipeline.series();
  double sum = 0;
  int gaps = 0;
  for (int t = 1; t <= 468; ++t) {
    if (series.isValid(t)) continue;
    sum += std::abs(filled.value(t) - rows[t].trimmed().toDouble());
    ++gaps;
  }
  QCOMPARE(gaps, 20);
  QVERIFY2(sum / gaps < 0.5, qPrintable(QString::number(sum / gaps)));

  // Data > Export: the reconstruction as CSV; the dialog starts in the home
  // folder, then in the folder of the last CSV file.
  {
    QStringList starts;
    const QString csv = QDir(p.folder.path()).filePath("filled.csv");
    p.host.seams().fileDialog = [&](const FileDialogRequest& r,
                                    bool) -> std::optional<std::string> {
      starts << QString::fromStdString(r.initialDirectory);
      return csv.toStdString();
    };
    QMenu* exports = p.window->exportMenu();
    QVERIFY(exports != nullptr);
    emit exports->aboutToShow();
    QAction* deviations = exports->findChild<QAction*>(QStringLiteral("deviations"));
    QVERIFY(deviations != nullptr && !deviations->isEnabled());  // no comparison yet
    QAction* reconstruction = exports->findChild<QAction*>(QStringLiteral("reconstruction"));
    QVERIFY(reconstruction != nullptr && reconstruction->isEnabled());
    reconstruction->trigger();
    reconstruction->trigger();
    p.ExpectQuiet("export");
    QCOMPARE(starts.size(), 2);
    QCOMPARE(starts[0], QDir(QDir::homePath()).filePath("reconstruction.csv"));
    QCOMPARE(starts[1], QDir(p.folder.path()).filePath("reconstruction.csv"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 469);
    QCOMPARE(lines[0], QByteArray("index,initial,reconstructed,residual"));
    QVERIFY2(lines[100].startsWith("100,,"), lines[100].constData());  // a gap: no initial value
    QCOMPARE(lines[100].split(',')[2].toDouble(), filled.value(100));
  }

  // In a gap the readout gives the filled value beside the missing one.
  p.view()->repaint();
  Graph& g = p.graph();
  QTest::mouseMove(p.view(), QPoint(g.XOf(102), g.YOf(0, 330.0)));
  const QString readout = p.window->statusBar()->currentMessage();
  QVERIFY2(readout.startsWith("x = 102   Initial series = missing   Reconstructed series = 3"),
           qPrintable(readout));
  Screen(p.window.get(), "readout.png");
}

void ScientistWindowTest::zoomPanAndReadoutOnAPage() {
  Program p;
  p.OpenCo2();
  VorelView* view = p.view();
  Graph& g = p.graph();
  QVERIFY(g.drewGraphs());

  // The readout: index and value under the pointer, and "Ready" off the plot.
  QTest::mouseMove(view, QPoint(g.XOf(3), g.YOf(0, 330.0)));
  const QString readout = p.window->statusBar()->currentMessage();
  QVERIFY2(readout.startsWith("x = 3   Initial series = 316.5"), qPrintable(readout));
  QCOMPARE(view->readout(), readout);
  QTest::mouseMove(view, QPoint(g.XOf(101), g.YOf(0, 330.0)));  // x(100..) are missing
  QVERIFY2(p.window->statusBar()->currentMessage().contains("missing"),
           qPrintable(p.window->statusBar()->currentMessage()));

  // A rubber band from index 100 to 200 over 320..345 zooms both axes; the
  // page's options say so (the settings file and "Save series" read them).
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(g.XOf(100), g.YOf(0, 345.0)));
  QTest::mouseMove(view, QPoint(g.XOf(150), g.YOf(0, 330.0)));
  QTest::mouseMove(view, QPoint(g.XOf(200), g.YOf(0, 320.0)));
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(g.XOf(200), g.YOf(0, 320.0)));
  GraphOptions& o = p.options();
  QVERIFY(!o.AutoX);
  QVERIFY(!o.AutoY);
  QVERIFY2(std::abs(o.XLeftBound - 100) <= 1 && std::abs(o.XRightBound - 200) <= 1,
           qPrintable(QStringLiteral("%1..%2").arg(o.XLeftBound).arg(o.XRightBound)));
  QVERIFY(std::abs(o.YLowerBound - 320.0) < 0.5 && std::abs(o.YUpperBound - 345.0) < 0.5);
  view->repaint();
  QCOMPARE(g.layout().first, o.XLeftBound);
  QCOMPARE(g.layout().last, o.XRightBound);
  QTest::mouseMove(view, QPoint(g.XOf(150), g.YOf(0, 330.0)));
  Screen(p.window.get(), "zoom.png");

  // Shift+drag pans: the width stays, the range moves to later indices.
  const int width = o.XRightBound - o.XLeftBound;
  const int left = o.XLeftBound;
  const QPoint from(g.XOf(150), g.YOf(0, 330.0));
  QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, from);
  QTest::mouseMove(view, from - QPoint(static_cast<int>(20 * g.layout().sx), 0));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier,
                      from - QPoint(static_cast<int>(20 * g.layout().sx), 0));
  QCOMPARE(o.XRightBound - o.XLeftBound, width);
  QVERIFY2(o.XLeftBound > left, qPrintable(QString::number(o.XLeftBound)));

  // The wheel zooms in around the pointer.
  view->repaint();
  const QPointF at(g.XOf(150), g.YOf(0, 330.0));
  QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &wheel);
  QVERIFY2(o.XRightBound - o.XLeftBound < width, qPrintable(QString::number(o.XRightBound)));

  // Home returns to the automatic ranges.
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Home);
  QVERIFY(o.AutoX);
  QVERIFY(o.AutoY);
  QCOMPARE(o.XLeftBound, 1);
  QCOMPARE(o.XRightBound, 468);

  // Off the plots the readout clears.
  QTest::mouseMove(view, QPoint(2, 2));
  QCOMPARE(view->readout(), QString());
  QCOMPARE(p.window->statusBar()->currentMessage(), QStringLiteral("Ready"));
}

void ScientistWindowTest::rightButtonMenuExportsThePage() {
  Program p;
  p.OpenCo2();
  VorelView* view = p.view();
  QMenu* menu = view->MakeContextMenu();
  const auto action = [menu](const char* name) {
    QAction* a = menu->findChild<QAction*>(QString::fromLatin1(name));
    if (a == nullptr) qFatal("no action %s", name);
    return a;
  };
  QVERIFY(!action("resetZoom")->isEnabled());  // nothing zoomed yet
  // A series may be negative: its page offers no logarithmic axis.
  QVERIFY(menu->findChild<QAction*>(QStringLiteral("logScale")) == nullptr);
  // The menu as the user sees it.
  menu->popup(view->mapToGlobal(QPoint(200, 200)));
  QVERIFY(QTest::qWaitForWindowExposed(menu));
  Screen(menu, "context-menu.png");
  menu->hide();

  action("copyImage")->trigger();
  const QImage copied = QGuiApplication::clipboard()->image();
  QCOMPARE(copied.size(), view->size());

  const QString png = QDir(p.folder.path()).filePath("page.png");
  const QString svg = QDir(p.folder.path()).filePath("page");  // the suffix is added
  const QString pdf = QDir(p.folder.path()).filePath("page.pdf");
  p.files << png << svg << pdf;
  action("savePng")->trigger();
  action("saveSvg")->trigger();
  action("savePdf")->trigger();
  p.ExpectQuiet("export");
  const QImage written(png);
  QVERIFY(!written.isNull());
  QCOMPARE(written.width(), qRound(view->width() * view->devicePixelRatioF()));
  QFile svgFile(svg + ".svg");
  QVERIFY(svgFile.open(QIODevice::ReadOnly));
  const QByteArray svgText = svgFile.readAll();
  QVERIFY(svgText.contains("<svg"));
  QVERIFY(svgText.contains("Time series"));  // the title is text, not pixels
  QFile pdfFile(pdf);
  QVERIFY(pdfFile.open(QIODevice::ReadOnly));
  QVERIFY(pdfFile.read(5) == "%PDF-");

  // "Show legends" switches the page's option.
  const bool legends = p.options().ShowLegends;
  action("showLegends")->trigger();
  QCOMPARE(p.options().ShowLegends, !legends);
  delete menu;
}

void ScientistWindowTest::aboutBoxReportsAFailingOpener() {
  // An xdg-open that finds no browser exits with 3: reported as "no
  // application associated" (31), not as success; one that succeeds is 33.
  QTemporaryDir bin;
  const QString opener = QDir(bin.path()).filePath("xdg-open");
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);
  for (const auto& [status, code] : {std::pair{3, 31}, std::pair{0, 33}, std::pair{4, 29}}) {
    QFile script(opener);
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(status).toLatin1());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(HyperlinkLabel::OpenWithDesktop(QStringLiteral("http://example.org")), code);
  }
  qputenv("PATH", oldPath);
}

void ScientistWindowTest::statusTextsFiltersAndTitles() {
  Program p;
  const auto status = [&p](int id) { return p.window->actions().action(id)->statusTip(); };
  QCOMPARE(status(kCmdCadzow), QStringLiteral("Cadzow's iterations"));
  QCOMPARE(status(kCmdCompare), QStringLiteral("Compare the reconstructed time series with..."));
  QCOMPARE(status(kCmdEditSourceSeries), QStringLiteral("Edit series"));

  // Each pattern shows once.
  QCOMPARE(QtHost::FilterText({"VRL files *.vrl", "*.vrl"}), QStringLiteral("VRL files (*.vrl)"));
  QCOMPARE(QtHost::FilterText({"Data files", "*.txt *.csv *.dat *.vrl"}),
           QStringLiteral("Data files (*.txt *.csv *.dat *.vrl)"));
  QCOMPARE(QtHost::FilterText({"All files", "*"}), QStringLiteral("All files (*)"));

  // No application display name: the platform appends none (" — Vorel") to
  // the dialogs' titles; message boxes still say "Vorel".
  QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
  QCOMPARE(Application::DisplayName(), QStringLiteral("Vorel"));

  // The help window closes with Esc and with Ctrl+W.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    p.window->actions().action(kCmdHelpContents)->trigger();
    QPointer<QWidget> help = p.window->helpWindow();
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    help->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), help.data());
    QTest::keySequence(help, keys);
    // Closed, and then deleted (it is made anew the next time).
    QTRY_VERIFY(help.isNull());
  }

  // The title follows a simulated series.
  QCOMPARE(p.window->windowTitle(), QStringLiteral("Vorel"));
  p.document->seriesFromFile = false;
  p.window->Refresh();
  QCOMPARE(p.window->windowTitle(), QStringLiteral("Simulated series - Vorel"));
}

void ScientistWindowTest::recentFilesReopenAndAreKept() {
  QTemporaryDir dir;
  const QString gone = QDir(dir.path()).filePath("gone.txt");
  {
    QFile file(gone);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x\n1\n2\n3\n4\n");
  }
  const QString co2 = QFileInfo(QDir(kExamples).filePath("co2-gaps.txt")).absoluteFilePath();
  {
    Program p;
    p.files << gone;
    p.driver.Expect("CDialogFileChoice", [](DialogFace& f) {
      FaceDriver::Click(f, CDialogFileChoice::kIdOpenFile);
      FaceDriver::DoubleClickRow(f, CDialogFileChoice::kIdNames, 0);
      FaceDriver::Click(f, kIdOk);
    });
    p.Run(kCmdOpenData);
    p.OpenCo2();
    QCOMPARE(p.window->recentFiles().paths(),
             (std::vector<std::string>{co2.toStdString(), gone.toStdString()}));
  }
  QVERIFY(QFile::remove(gone));

  // Another start lists them from the settings, newest first.
  Program p;
  QMenu* menu = p.window->recentMenu();
  QVERIFY(menu != nullptr);
  emit menu->aboutToShow();
  QList<QAction*> entries = menu->actions();
  QCOMPARE(entries.size(), 2);
  QCOMPARE(entries[0]->text(), QStringLiteral("&1 co2-gaps.txt"));
  QCOMPARE(entries[1]->text(), QStringLiteral("&2 gone.txt"));
  // A file that no longer exists says so and leaves the list.
  entries[1]->trigger();
  QCOMPARE(p.messages.size(), 1);
  QVERIFY(p.messages[0].contains("no longer exists"));
  QCOMPARE(p.window->recentFiles().paths(), std::vector<std::string>{co2.toStdString()});
  p.messages.clear();
  // The other opens the file choice on that file.
  QString shown;
  p.driver.Expect("CDialogFileChoice", [&shown](DialogFace& f) {
    shown = QString::fromStdString(f.Text(CDialogFileChoice::kIdFullPath));
    FaceDriver::DoubleClickRow(f, CDialogFileChoice::kIdNames, 0);
    FaceDriver::Click(f, kIdOk);
  });
  emit menu->aboutToShow();
  menu->actions()[0]->trigger();
  QTest::qWait(20);
  p.ExpectQuiet("recent file");
  QCOMPARE(p.document->pipeline.length(), 468);
  QCOMPARE(shown, co2);
}

void ScientistWindowTest::cadzowIterationsStopWithCancelOrEsc() {
  Program p;
  p.OpenCo2();
  p.driver.Expect("CDialogCovarianceMatrix", [](DialogFace& f) {
    FaceDriver::Type(f, CDialogCovarianceMatrix::kIdWindowLength, QStringLiteral("60"));
    FaceDriver::Click(f, kIdOk);
  });
  p.Run(kCmdNextStep);
  p.Run(kCmdNextStep);
  p.driver.Expect("CDialogEVGrouping", [](DialogFace& f) {
    FaceDriver::Click(f, CDialogEVGrouping::kIdAllNotUsed);
    FaceDriver::SelectRange(f, CDialogEVGrouping::kIdNotUsed, 0, 5);
    FaceDriver::Click(f, CDialogEVGrouping::kIdMoveToUsed);
    FaceDriver::Click(f, kIdOk);
  });
  p.Run(kCmdNextStep);
  p.driver.Expect("CDialogReconstruction", [](DialogFace& f) { FaceDriver::Click(f, kIdOk); });
  p.Run(kCmdNextStep);
  p.ExpectQuiet("analysis");

  QStringList lines;
  QObject::connect(p.window->statusBar(), &QStatusBar::messageChanged,
                   [&lines](const QString& m) { lines << m; });
  for (const bool byEsc : {false, true}) {
    // The user stops the iterations as soon as the first has gone through.
    QMetaObject::Connection stop = QObject::connect(
        p.window->progressBar(), &QProgressBar::valueChanged, [&p, byEsc](int value) {
          if (value != 1) return;
          if (byEsc) {
            QTest::keyClick(p.window.get(), Qt::Key_Escape);
          } else {
            QVERIFY(p.window->cancelButton()->isVisible());
            QTest::mouseClick(p.window->cancelButton(), Qt::LeftButton);
          }
        });
    p.driver.Expect("CDialogCadzow", [](DialogFace& f) {
      FaceDriver::Type(f, CDialogCadzow::kIdIterations, QStringLiteral("30"));
      FaceDriver::Click(f, kIdOk);
    });
    lines.clear();
    p.Run(kCmdCadzow);
    QObject::disconnect(stop);
    p.ExpectQuiet("Cadzow");
    QCOMPARE(p.document->pipeline.settings().cadzowIterations, 1);
    QVERIFY(p.document->pipeline.reconstructedByCadzow());
    QVERIFY(!p.window->cancelButton()->isVisible());
    QVERIFY2(lines.contains("Cadzow iteration 1 of 30"), qPrintable(lines.join(" | ")));
    // Esc stopped the work and went no further: the view's zoom was not reset by it.
    QCOMPARE(p.document->currentPage, int(PageInitialAndReconstructed));
  }
}

// The program's own application object (its names), with its settings in a
// folder of the test's own.
int main(int argc, char** argv) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  Application app(argc, argv);
  ScientistWindowTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "ScientistWindowTest.moc"
