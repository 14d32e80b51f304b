#pragma once
// The program as a user starts it, for the tests through the real window: a
// document and its main window on a fresh program folder, the file dialogs
// answered from a queue, the messages kept, the dialogs driven by FaceDriver.

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>
#include <string>

#include "FaceDriver.h"
#include "app/CommandActions.h"
#include "app/MainWindow.h"
#include "app/QtHost.h"
#include "app/VorelView.h"
#include "document/CVorelDoc.h"
#include "document/CommandIds.h"
#include "document/dialogs/CDialogFileChoice.h"

namespace vorel::test {

struct WindowProgram {
  QTemporaryDir folder;
  QtHost host;
  QStringList files;  // answers of the next file dialogs
  QStringList messages;
  std::unique_ptr<CVorelDoc> document;
  std::unique_ptr<MainWindow> window;
  FaceDriver driver;

  WindowProgram() {
    host.SetProgramFolder(folder.path());
    host.seams().fileDialog = [this](const FileDialogRequest&, bool) -> std::optional<std::string> {
      if (files.isEmpty()) return std::nullopt;
      return files.takeFirst().toStdString();
    };
    host.seams().messageBox = [this](const std::string& text, bool) {
      messages << QString::fromStdString(text);
    };
    document = std::make_unique<CVorelDoc>(host);
    document->LoadGraphSettings();
    window = std::make_unique<MainWindow>(*document, host);
    window->resize(900, 650);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }
  // Triggers a command's action as a menu click does.
  void Run(int id) {
    QAction* action = window->actions().action(id);
    QVERIFY2(action != nullptr && action->isEnabled(), qPrintable(QString::number(id)));
    action->trigger();
    QTest::qWait(20);
  }
  // Every queued dialog has opened and no message has been shown.
  void ExpectQuiet(const char* step) {
    QVERIFY2(messages.isEmpty(), qPrintable(QString(step) + ": " + messages.join(" | ")));
    QVERIFY2(driver.faults.isEmpty(), qPrintable(QString(step) + ": " + driver.faults.join(" | ")));
    QVERIFY2(driver.idle(), qPrintable(QString(step) + ": a dialog did not open"));
  }
  VorelView* view() const { return window->view(); }
  // The co2 series with gaps of the examples, opened as the README's quick
  // start does.
  void OpenCo2() {
    files << QDir(QStringLiteral(VOREL_EXAMPLES_DIR)).filePath("co2-gaps.txt");
    driver.Expect("CDialogFileChoice", [](DialogFace& f) {
      FaceDriver::Click(f, CDialogFileChoice::kIdOpenFile);
      FaceDriver::DoubleClickRow(f, CDialogFileChoice::kIdNames, 0);
      FaceDriver::Click(f, kIdOk);
    });
    Run(kCmdOpenData);
    ExpectQuiet("open data");
  }
};

}  // namespace vorel::test
