// The gap-filling methods through the real main window and the dialogs' real
// widgets: "Iterative" chosen, its options set in the fill options dialog
// (one refused first), the reconstruction of the bundled CO2 series with
// gaps, checked against vorel-batch with the same choices to the bit, and the
// status line.
#include <QComboBox>
#include <QDir>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "FaceDriver.h"
#include "WindowProgram.h"
#include "app/CommandActions.h"
#include "app/MainWindow.h"
#include "app/QtHost.h"
#include "cli/BatchRun.h"
#include "document/CVorelDoc.h"
#include "document/CommandIds.h"
#include "document/dialogs/CDialogCovarianceMatrix.h"
#include "document/dialogs/CDialogEVGrouping.h"
#include "document/dialogs/CDialogFileChoice.h"
#include "document/dialogs/CDialogFillOptions.h"
#include "document/dialogs/CDialogReconstruction.h"

using namespace vorel;
using test::FaceDriver;

namespace {

// Set at build time through VOREL_EXAMPLES_DIR; the bundled gapped CO2 series is read from here.
const QString kExamples = QStringLiteral(VOREL_EXAMPLES_DIR);

struct Program : test::WindowProgram {};

// Moves a drop-down list to index by the keyboard, as a user does.
void ChooseInCombo(DialogFace& f, int id, int index) {
  auto* combo = qobject_cast<QComboBox*>(f.control(id));
  QVERIFY(combo != nullptr);
  // Focus goes to the combo so that each arrow key lands there and moves the choice one entry, as
  // a user's keystroke would.
  combo->setFocus();
  while (combo->currentIndex() < index) QTest::keyClick(combo, Qt::Key_Down);
  while (combo->currentIndex() > index) QTest::keyClick(combo, Qt::Key_Up);
  QCOMPARE(combo->currentIndex(), index);
}

// Runs the batch command in-process and writes its JSON into folder, then parses that file. A
// nonzero exit logs the error stream and returns a null json, which the caller checks with
// is_null.
nlohmann::json Batch(const std::vector<std::string>& args, const QString& folder) {
  const std::string json = QDir(folder).filePath("batch.json").toStdString();
  std::vector<std::string> all = args;
  // The JSON output option is appended after the caller's own arguments.
  all.insert(all.end(), {"--json", json});
  std::ostringstream out, err;
  if (RunBatch(all, out, err) != 0) {
    qWarning("vorel-batch: %s", err.str().c_str());
    return {};
  }
  std::ifstream in(json);
  return nlohmann::json::parse(in);
}

}  // namespace

class FillMethodsTest : public QObject {
  Q_OBJECT
 private slots:
  // Test mode sends standard locations to test directories, so settings written during the run
  // stay out of the user's own.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void iterativeFillThroughTheWidgets();
};

void FillMethodsTest::iterativeFillThroughTheWidgets() {
  Program p;
  FaceDriver& d = p.driver;
  const QString series = QDir(kExamples).filePath("co2-gaps.txt");
  p.files << series;
  d.Expect("CDialogFileChoice", [](DialogFace& f) {
    FaceDriver::Click(f, CDialogFileChoice::kIdOpenFile);
    FaceDriver::DoubleClickRow(f, CDialogFileChoice::kIdNames, 0);
    FaceDriver::Click(f, kIdOk);
  });
  p.Run(kCmdOpenData);
  p.ExpectQuiet("open data");
  const MaskedSeries source = p.document->pipeline.series();
  // The series must have gaps, or the fill would have nothing to do and the gap checks below would
  // be empty.
  QVERIFY(source.CountValid() < source.length());

  d.Expect("CDialogCovarianceMatrix", [](DialogFace& f) {
    FaceDriver::Type(f, CDialogCovarianceMatrix::kIdWindowLength, "24");
    FaceDriver::Click(f, kIdOk);
  });
  p.Run(kCmdNextStep);
  p.Run(kCmdNextStep);
  d.Expect("CDialogEVGrouping", [](DialogFace& f) {
    FaceDriver::Click(f, CDialogEVGrouping::kIdAllNotUsed);
    // All eigenvectors move to Not used, then rows 0 to 3 return to Used. These are the four that
    // --eigentriples 1-4 passes to the batch run below.
    FaceDriver::SelectRange(f, CDialogEVGrouping::kIdNotUsed, 0, 3);
    FaceDriver::Click(f, CDialogEVGrouping::kIdMoveToUsed);
    FaceDriver::Click(f, kIdOk);
  });
  p.Run(kCmdNextStep);
  p.ExpectQuiet("choice");

  using O = CDialogFillOptions;
  QString refusal;
  // The fill-options expectation is set inside the reconstruction handler, so it is armed only
  // once that dialog is up, just before Method options opens it.
  d.Expect("CDialogReconstruction", [&](DialogFace& f) {
    // A tolerance of 0 is refused first; the dialog stays with what was typed.
    d.Expect("CDialogFillOptions", [&](DialogFace& o) {
      QCOMPARE(o.windowTitle(), QStringLiteral("Fill method options"));
      QCOMPARE(QString::fromStdString(o.Lines(O::kIdCentring).front()),
               QStringLiteral("Method's default (mean)"));
      ChooseInCombo(o, O::kIdResidual, 2);  // linear
      FaceDriver::Type(o, O::kIdMaxIterations, "150");
      FaceDriver::Type(o, O::kIdTolerance, "0");
      FaceDriver::Click(o, kIdOk);
      QVERIFY(o.isVisible());
      // The messages are kept now, while the options dialog is still open, and compared only after
      // the whole step has run.
      refusal = p.messages.join("|");
      p.messages.clear();
      FaceDriver::Type(o, O::kIdTolerance, "1e-7");
      FaceDriver::Click(o, kIdOk);
    });
    FaceDriver::Click(f, CDialogReconstruction::kIdIterative);
    FaceDriver::Click(f, CDialogReconstruction::kIdMethodOptions);
    FaceDriver::Click(f, kIdOk);
  });
  p.Run(kCmdNextStep);
  p.ExpectQuiet("reconstruction");
  QCOMPARE(refusal, QString(O::kMessageTolerance));

  const SsaPipeline& a = p.document->pipeline;
  QCOMPARE(a.settings().reconstructionMethod, ReconstructionMethod::kIterative);
  QCOMPARE(p.document->settings.residualFill, std::optional(ResidualFillMethod::Linear));
  QCOMPARE(p.document->settings.iterativeTolerance, 1e-7);
  QCOMPARE(p.document->settings.iterativeMaxIterations, 150);
  QVERIFY(a.series() == source);  // the observed values, to the bit
  // Series positions are one-based, from 1 to length.
  for (int t = 1; t <= source.length(); ++t) {
    QVERIFY(std::isfinite(a.reconstructed().value(t)));
    if (!source.isValid(t)) {
      // The gaps of the CO2 record filled within a few ppm of its neighbours.
      const int before = std::max(1, t - 1), after = std::min(source.length(), t + 1);
      QVERIFY2(std::abs(a.reconstructed().value(t) - 0.5 * (a.reconstructed().value(before) +
                                                            a.reconstructed().value(after))) < 5,
               qPrintable(QString::number(t)));
    }
  }
  const QString status = p.window->statusBar()->currentMessage();
  // The status must name the method first and the residual fill last.
  QVERIFY2(status.startsWith("Iterative fill: ") && status.endsWith("; residual linear"),
           qPrintable(status));

  // vorel-batch with the same choices gives the same reconstruction.
  const nlohmann::json j =
      Batch({series.toStdString(), "--window", "24", "--eigentriples", "1-4", "--method",
             "iterative", "--residual", "linear", "--tolerance", "1e-7", "--max-iterations", "150"},
            p.folder.path());
  // A null result means RunBatch returned nonzero.
  QVERIFY(!j.is_null());
  const nlohmann::json& rec = j["reconstructed"];
  QCOMPARE(rec.size(), static_cast<size_t>(source.length()));
  for (int t = 1; t <= source.length(); ++t) {
    // The JSON array is zero-based while the series is one-based, hence t - 1.
    QCOMPARE(rec[t - 1].get<double>(), a.reconstructed().value(t));
  }
}

// QTEST_MAIN creates the application object that the window and dialogs need, then runs the slots.
QTEST_MAIN(FillMethodsTest)
#include "FillMethodsTest.moc"
