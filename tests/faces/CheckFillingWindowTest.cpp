// The check of the filling through the real window: the dialog typed in and
// its refusal, the check run on the CO2 series with gaps, its page, the best
// fill used from the page's right-button menu, and Cancel beside the progress
// bar leaving the analysis as it was.
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "FaceDriver.h"
#include "WindowProgram.h"
#include "app/Application.h"
#include "app/CommandActions.h"
#include "app/MainWindow.h"
#include "app/QtHost.h"
#include "app/VorelView.h"
#include "document/CVorelDoc.h"
#include "document/CheckFillingCommandIds.h"
#include "document/CommandIds.h"
#include "document/dialogs/CDialogCheckFilling.h"
#include "document/dialogs/CDialogFileChoice.h"

using namespace vorel;
using test::FaceDriver;

namespace {

using D = CDialogCheckFilling;

struct Program : test::WindowProgram {
  // The dialog answered: a refused grid first, then L = 24, 36 and r = 1..6 on
  // two seeds.
  void ExpectCheck() {
    driver.Expect("CDialogCheckFilling", [this](DialogFace& f) {
      FaceDriver::Type(f, D::kIdWindows, QStringLiteral("24, 3x"));
      FaceDriver::Click(f, kIdOk);
      QCOMPARE(messages, QStringList{QString::fromUtf8(D::kBadGrid)});
      messages.clear();
      FaceDriver::Type(f, D::kIdWindows, QStringLiteral("24, 36"));
      FaceDriver::Type(f, D::kIdRanks, QStringLiteral("1-6"));
      FaceDriver::Type(f, D::kIdSeeds, QStringLiteral("2"));
      FaceDriver::Click(f, kIdOk);
    });
  }
};

}  // namespace

class CheckFillingWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void checkShowsThePageAndTheBestFillIsUsedFromIt();
  void cancelLeavesTheAnalysisAsItWas();
};

void CheckFillingWindowTest::checkShowsThePageAndTheBestFillIsUsedFromIt() {
  Program p;
  QVERIFY(!p.window->actions().action(kCmdCheckFilling)->isEnabled());
  p.OpenCo2();
  QVERIFY(!p.window->actions().action(kCmdUseBestFill)->isEnabled());
  p.ExpectCheck();
  p.Run(kCmdCheckFilling);
  p.ExpectQuiet("check");
  QCOMPARE(p.document->currentPage, int(PageCheckFilling));
  QVERIFY(p.document->pipeline.hasCrossValidation());
  const FillChoiceResult& cv = p.document->pipeline.crossValidation();
  QCOMPARE(cv.options.windows, (std::vector<int>{24, 36}));
  QCOMPARE(cv.table.hidden.size(), size_t(2));
  QVERIFY(cv.chosen >= 0);
  QVERIFY(p.window->statusBar()->currentMessage().contains(QString::fromStdString(cv.Summary())));
  p.view()->repaint();

  // The page's right-button menu uses the best fill.
  const AnalysisSettings best = p.document->BestFillSettings();
  QPointer<QMenu> menu = p.view()->MakeContextMenu();
  QAction* use = menu->findChild<QAction*>(QStringLiteral("useBestFill"));
  QVERIFY(use != nullptr);
  QVERIFY(use->isEnabled());
  use->trigger();
  delete menu;
  QTest::qWait(20);
  p.ExpectQuiet("use the best fill");
  QCOMPARE(p.document->currentPage, int(PageInitialAndReconstructed));
  QCOMPARE(p.document->settings.windowLength, best.windowLength);
  QCOMPARE(p.document->pipeline.windowLength(), best.windowLength);
  QCOMPARE(p.document->pipeline.settings().reconstructionMethod, best.reconstructionMethod);
  QVERIFY(p.document->pipeline.hasReconstruction());
  QVERIFY(p.window->statusBar()->currentMessage().startsWith(QStringLiteral("Fill in use: ")));
  // The entries are kept for the next time.
  QCOMPARE(QString::fromStdString(p.document->checkFilling.windows), QStringLiteral("24, 36"));
}

void CheckFillingWindowTest::cancelLeavesTheAnalysisAsItWas() {
  Program p;
  p.OpenCo2();
  const int page = p.document->currentPage;
  // The user stops the check as soon as its first fill has gone through.
  QMetaObject::Connection stop =
      QObject::connect(p.window->progressBar(), &QProgressBar::valueChanged, [&p](int value) {
        if (value < 1) return;
        if (p.window->cancelButton()->isVisible()) {
          QTest::mouseClick(p.window->cancelButton(), Qt::LeftButton);
        }
      });
  p.ExpectCheck();
  p.Run(kCmdCheckFilling);
  QObject::disconnect(stop);
  p.ExpectQuiet("cancelled check");
  QVERIFY(!p.document->pipeline.hasCrossValidation());
  QCOMPARE(p.document->currentPage, page);
  QVERIFY(!p.window->cancelButton()->isVisible());
  QVERIFY(!p.window->actions().action(kCmdPageCheckFilling)->isEnabled());
}

int main(int argc, char** argv) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  Application app(argc, argv);
  CheckFillingWindowTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "CheckFillingWindowTest.moc"
