/*
 * Shows the user guide, a Markdown file, in a text browser inside its own top-level window that
 * Esc or Ctrl+W closes, and scales its wide pictures down after loading.
 */
#include "app/HelpWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QVBoxLayout>

namespace vorel {

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
  setWindowTitle(QStringLiteral("Vorel user guide"));
  setObjectName(QStringLiteral("HelpWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  // External links open in the desktop's browser rather than replacing the guide in this view.
  browser_->setOpenExternalLinks(true);
  // Closed from the keyboard as other viewers are: Esc, Ctrl+W.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &QWidget::close);
  }
  resize(820, 640);
}

// Walks every fragment, and a picture wider than the limit gets width 600 and a height keeping its
// ratio: 1200 by 900 becomes 600 by 450.
void HelpWindow::FitPictures() {
  // The screenshots are as wide as the program's window: shown at most 600
  // pixels wide, keeping their proportions.
  constexpr double kMaxWidth = 600;
  QTextDocument* document = browser_->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().isImageFormat()) continue;
      QTextImageFormat image = fragment.charFormat().toImageFormat();
      const QImage picture =
          document->resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
      // Pictures that failed to load or are 600 pixels wide or less keep their own size.
      if (picture.isNull() || picture.width() <= kMaxWidth) continue;
      image.setWidth(kMaxWidth);
      image.setHeight(kMaxWidth * picture.height() / picture.width());
      // The selection spans the picture's fragment so the new size replaces only its format.
      QTextCursor cursor(document);
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(image);
    }
  }
}

bool HelpWindow::Load(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    browser_->setPlainText(QStringLiteral("The user guide (%1) cannot be read.").arg(path));
    return false;
  }
  // Pictures are found beside the guide.
  browser_->setSearchPaths({QFileInfo(path).absolutePath()});
  // Search path and base URL are set before setMarkdown so picture names resolve in the guide's
  // folder; FitPictures then works on the loaded pictures.
  browser_->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath() + "/"));
  browser_->setMarkdown(QString::fromUtf8(file.readAll()));
  FitPictures();
  return true;
}

}  // namespace vorel
