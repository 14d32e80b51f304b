/*
 * Draws the document's current page into an image through the renderer and keeps that image as
 * lastPage_, so the view can show it while frozen, with a cross-hair painted over the plot under
 * the pointer. Every drawing goes through CaptureAt, which also lays out graphs_, writes back into
 * the document's graph options what the page remembers, and records whether the page offers a log
 * scale; zoom, pan, readout and the context menu all read that last layout. Mouse events go first
 * to the w-correlation handlers, which claim every event on that page; on other pages a press
 * starts a rubber band or a pan, a move stretches or drags it, and a release zooms through
 * GraphZoom. Anything that changes the document ends in update() and documentChanged. While
 * frozen, the handlers return before reading the document.
 */
#include "app/VorelView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRubberBand>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "document/ApplyGraphOptions.h"
#include "document/CVorelDoc.h"
#include "document/CheckFillingCommandIds.h"
#include "document/CommandIds.h"
#include "document/ViewPage.h"
#include "document/dialogs/CDialogGraphOption.h"
#include "graphs/GraphReadout.h"
#include "graphs/GraphZoom.h"
#include "graphs/PageContents.h"
#include "graphs/SaveImageToBmp.h"
#include "graphs/SignalPages.h"

namespace vorel {

VorelView::VorelView(CVorelDoc& document, QWidget* parent)
    : QWidget(parent), document_(document), scrollBar_(new QScrollBar(Qt::Vertical, this)) {
  // The page covers the whole widget: no background is erased before painting.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMinimumSize(160, 120);
  scrollBar_->setObjectName(QString::number(kScrollBarId));
  // The w-correlation page names the cell under the pointer.
  setMouseTracking(true);
  scrollBar_->hide();
  // Both steps are 1 because OnScrollAction turns each step action into exactly one
  // StepEigenvector call, and the next paint sets the value back from the document in
  // PlaceScrollBar.
  scrollBar_->setSingleStep(1);
  scrollBar_->setPageStep(1);
  // Dragging the thumb is not followed: only line and page steps move it.
  scrollBar_->setTracking(false);
  connect(scrollBar_, &QScrollBar::actionTriggered, this, &VorelView::OnScrollAction);
  // A released drag is not applied; the repaint puts the thumb back at the eigenvector the
  // document shows.
  connect(scrollBar_, &QScrollBar::sliderReleased, this, qOverload<>(&QWidget::update));
  // The readout follows the pointer without a button held; the keys reach
  // the view once it is clicked.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void VorelView::PlaceScrollBar(int width, int height) {
  // The renderer's layout for this size decides whether the bar is needed, where it goes and its
  // maximum.
  const PageContents contents = MakePageContents(document_, width, height);
  if (!contents.showScrollBar) {
    scrollBar_->hide();
    return;
  }
  scrollBar_->setGeometry(contents.scrollBarX, 0, PageContents::kScrollBarWidth, height);
  // Blocked so that ranging and positioning the bar from the document emits none of its signals.
  const QSignalBlocker block(scrollBar_);
  // The range starts at 1, the same lower bound StepEigenvector keeps for firstEigenvector.
  scrollBar_->setRange(1, contents.scrollMax);
  scrollBar_->setValue(contents.scrollPosition);
  scrollBar_->show();
}

void VorelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (frozen_) {
    // A view made larger meanwhile shows white where the last page does not reach.
    if (lastPage_.width() < width() || lastPage_.height() < height()) {
      painter.fillRect(rect(), Qt::white);
    }
    if (!lastPage_.isNull()) painter.drawImage(QPoint(0, 0), lastPage_);
    return;
  }
  // Every unfrozen paint lays out the bar first and then renders at the screen's pixel ratio; the
  // result is cached for frozen paints.
  PlaceScrollBar(width(), height());
  lastPage_ = CaptureAt(devicePixelRatioF());
  painter.drawImage(QPoint(0, 0), lastPage_);
  // Not drawn during a rubber-band drag, so the cross-hair does not cross the band.
  if (pointerOnPlot_ && !banding_) {
    // A thin cross-hair through the pointer, across the plot it is on.
    if (const Graph* graph = PageGraph(); graph != nullptr) {
      // GraphAt gives a negative index off every plot; the vertical line spans only that plot's
      // height, the horizontal one the plot area's width.
      const int g = graph->GraphAt(pointer_.x(), pointer_.y());
      if (g >= 0) {
        painter.setPen(QPen(QColor(128, 128, 128), 0, Qt::DotLine));
        painter.drawLine(pointer_.x(), graph->PlotTop(g), pointer_.x(), graph->PlotBottom(g));
        painter.drawLine(graph->PlotLeft(), pointer_.y(), graph->PlotRight(), pointer_.y());
      }
    }
  }
}

void VorelView::SetFrozen(bool frozen) {
  // Freezing needs no repaint because lastPage_ already holds what is on screen; unfreezing
  // schedules a paint that reads the document again.
  if (frozen_ == frozen) return;
  frozen_ = frozen;
  if (!frozen_) update();
}

void VorelView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The next paint lays the page out again at the new size, or, while frozen, fills the uncovered
  // part with white.
  update();
}

void VorelView::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  // EditGraphOptions changes the document, so a double click while frozen does nothing.
  if (event->button() == Qt::LeftButton && !frozen_) EditGraphOptions();
}

std::pair<int, int> VorelView::WCorrelationCellAt(int x, int y) const {
  // (0, 0) on other pages and before any w-correlations are computed; otherwise the grid is
  // derived again from the view's size, the matrix's row count and the page's font height.
  if (document_.currentPage != PageWCorrelation || !document_.pipeline.hasWCorrelations()) {
    return {0, 0};
  }
  const int page = GraphIndexOfPage(PageWCorrelation);
  const WCorrelationGeometry g = WCorrelationGeometry::Of(
      width(), height(), static_cast<int>(document_.pipeline.wcorrelations().rows()),
      document_.graphOptions[page].FontHeight);
  const auto cell = g.CellAt(x, y);
  return cell ? *cell : std::pair<int, int>{0, 0};
}

void VorelView::ShowStatus(const QString& text) {
  if (auto* main = qobject_cast<QMainWindow*>(window())) main->statusBar()->showMessage(text);
}

bool VorelView::WCorrelationPress(QMouseEvent* event) {
  if (document_.currentPage != PageWCorrelation) return false;
  // Returns true even when it ignores the press, so mousePressEvent never starts a zoom on this
  // page.
  if (frozen_ || event->button() != Qt::LeftButton) return true;
  const auto [i, j] =
      WCorrelationCellAt(event->position().toPoint().x(), event->position().toPoint().y());
  // The drag starts at the smaller index: a press on cell (5, 3) starts at 3, and a press outside
  // the grid leaves 0, so no drag follows.
  dragFirst_ = i > 0 ? std::min(i, j) : 0;
  return true;
}

bool VorelView::WCorrelationMove(QMouseEvent* event) {
  if (document_.currentPage != PageWCorrelation) return false;
  if (frozen_) return true;
  const QPoint at = event->position().toPoint();
  const auto [i, j] = WCorrelationCellAt(at.x(), at.y());
  // Outside the grid the status text and the group stay as they were.
  if (i == 0) return true;
  ShowStatus(
      QString::fromStdString(WCorrelationHoverText(document_.pipeline.wcorrelations(), i, j)));
  if (dragFirst_ > 0 && (event->buttons() & Qt::LeftButton)) {
    // The square on the diagonal from where the drag started to here.
    document_.groupFirst = std::min({dragFirst_, i, j});
    document_.groupLast = std::max({dragFirst_, i, j});
    update();
  }
  return true;
}

bool VorelView::WCorrelationRelease(QMouseEvent* event) {
  if (document_.currentPage != PageWCorrelation) return false;
  if (frozen_ || dragFirst_ == 0 || event->button() != Qt::LeftButton) return true;
  const QPoint at = event->position().toPoint();
  const auto [i, j] = WCorrelationCellAt(at.x(), at.y());
  // Released outside the grid, the group from the last move stands; documentChanged is still sent
  // once per drag.
  if (i > 0) {
    document_.groupFirst = std::min({dragFirst_, i, j});
    document_.groupLast = std::max({dragFirst_, i, j});
  }
  dragFirst_ = 0;
  update();
  emit documentChanged();
  return true;
}

void VorelView::wheelEvent(QWheelEvent* event) {
  if (frozen_) {
    QWidget::wheelEvent(event);
    return;
  }
  const int delta = event->angleDelta().y();
  // The eigenvector and pairs pages scroll (Ctrl zooms the eigenvectors).
  const bool scrolls =
      ((document_.currentPage == PageEigenvectors && !(event->modifiers() & Qt::ControlModifier)) ||
       document_.currentPage == PagePairs) &&
      scrollBar_->isVisible();
  if (scrolls) {
    // A wheel turned towards the user (negative delta) steps forward.
    if (delta != 0) StepEigenvector(delta < 0 ? 1 : -1);
    event->accept();
    return;
  }
  Graph* graph = PageGraph();
  GraphOptions* options = PageOptions();
  if (graph == nullptr || options == nullptr || delta == 0) {
    QWidget::wheelEvent(event);
    return;
  }
  // One notch (120) away from the user zooms in by a fifth, towards the user out.
  const double factor = std::pow(0.8, delta / 120.0);
  const QPoint at = event->position().toPoint();
  Zoomed(GraphZoom::ZoomAround(*graph, *options, at.x(), at.y(), factor));
  event->accept();
}

Graph* VorelView::PageGraph() {
  const int page = document_.currentPage;
  // Only pages up to PageDeviations have graphs; a graph that has not drawn yet has no layout for
  // zoom or readout, so it yields nullptr.
  if (page <= PageEmpty || page > PageDeviations) return nullptr;
  Graph& graph = graphs_[GraphIndexOfPage(page)];
  return graph.drewGraphs() ? &graph : nullptr;
}

GraphOptions* VorelView::PageOptions() {
  const int page = document_.currentPage;
  // Unlike PageGraph, this returns the options even before the page has been drawn.
  if (page <= PageEmpty || page > PageDeviations) return nullptr;
  return &document_.graphOptions[GraphIndexOfPage(page)];
}

void VorelView::Zoomed(bool changed) {
  if (!changed) return;
  update();
  emit documentChanged();
}

bool VorelView::ResetZoom() {
  Graph* graph = PageGraph();
  GraphOptions* options = PageOptions();
  if (graph == nullptr || options == nullptr) return false;
  const bool changed = GraphZoom::Reset(*graph, *options);
  Zoomed(changed);
  return changed;
}

void VorelView::SetReadout(const QPoint& at) {
  pointer_ = at;
  // While frozen no graph is consulted, so the readout and the cross-hair clear.
  const Graph* graph = frozen_ ? nullptr : PageGraph();
  const bool onPlot = graph != nullptr && graph->GraphAt(at.x(), at.y()) >= 0;
  const QString text =
      onPlot ? QString::fromStdString(GraphReadout::Text(*graph, at.x(), at.y())) : QString();
  // Moves that stay off every plot cause no repaint.
  if (onPlot || pointerOnPlot_) update();  // the cross-hair moves or goes
  pointerOnPlot_ = onPlot;
  // readoutChanged fires only when the text differs, not on every move.
  if (text != readout_) {
    readout_ = text;
    emit readoutChanged(readout_);
  }
}

void VorelView::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (WCorrelationPress(event) || frozen_) return;
  const QPoint at = event->position().toPoint();
  const Graph* graph = PageGraph();
  // A press outside every plot starts nothing; the right button starts nothing here either, as the
  // context menu handles it.
  if (graph == nullptr || graph->GraphAt(at.x(), at.y()) < 0) return;
  const bool pan = event->button() == Qt::MiddleButton ||
                   (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
  if (pan) {
    panning_ = true;
    panAt_ = at;
    setCursor(Qt::ClosedHandCursor);
  } else if (event->button() == Qt::LeftButton) {
    banding_ = true;
    pressAt_ = at;
    // Created on the first zoom drag and reused for every later one.
    if (band_ == nullptr) band_ = new QRubberBand(QRubberBand::Rectangle, this);
    band_->setGeometry(QRect(at, QSize()));
    band_->show();
  }
}

void VorelView::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  if (WCorrelationMove(event)) return;
  const QPoint at = event->position().toPoint();
  if (banding_ && band_ != nullptr) {
    Graph* graph = PageGraph();
    // The band spans the plot's height when only X zooms.
    QRect r = QRect(pressAt_, at).normalized();
    if (graph != nullptr && !GraphZoom::ZoomsValues(*graph)) {
      // The band is fitted to the plot where the press was, not the one under the pointer now.
      const int g = graph->GraphAt(pressAt_.x(), pressAt_.y());
      if (g >= 0) {
        r = QRect(QPoint(r.left(), graph->PlotTop(g)), QPoint(r.right(), graph->PlotBottom(g)));
      }
    }
    band_->setGeometry(r);
  } else if (panning_) {
    Graph* graph = PageGraph();
    GraphOptions* options = PageOptions();
    if (graph != nullptr && options != nullptr) {
      // panAt_ moves only when Pan changed something, so small moves add up until one is large
      // enough to pan.
      const QPoint d = at - panAt_;
      if (GraphZoom::Pan(*graph, *options, d.x(), d.y())) {
        panAt_ = at;
        // Drawn at once, so that the next step reads the moved layout.
        repaint();
        emit documentChanged();
      }
    }
  }
  // The readout follows the pointer during a zoom drag and a pan too.
  SetReadout(at);
}

void VorelView::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (WCorrelationRelease(event)) return;
  if (banding_) {
    banding_ = false;
    if (band_ != nullptr) band_->hide();
    Graph* graph = PageGraph();
    GraphOptions* options = PageOptions();
    const QPoint at = event->position().toPoint();
    if (graph != nullptr && options != nullptr) {
      // The rectangle spans from the press to the release; whether it changes anything is
      // GraphZoom's decision, and documentChanged follows only if it does.
      Zoomed(GraphZoom::ZoomToRect(*graph, *options, pressAt_.x(), pressAt_.y(), at.x(), at.y()));
    }
  }
  if (panning_) {
    panning_ = false;
    unsetCursor();
  }
}

void VorelView::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // Leaving the widget removes the cross-hair and empties the readout, telling listeners once.
  if (pointerOnPlot_) update();
  pointerOnPlot_ = false;
  if (!readout_.isEmpty()) {
    readout_.clear();
    emit readoutChanged(readout_);
  }
}

void VorelView::keyPressEvent(QKeyEvent* event) {
  if (frozen_) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Keys step eigenvectors only when the page actually scrolls, that is when the bar is shown.
  const bool eigenvectors = document_.currentPage == PageEigenvectors && scrollBar_->isVisible();
  if (eigenvectors) {
    const int first = 1;
    // The bar's maximum comes from PlaceScrollBar; 1 is the floor so End never goes below the
    // first eigenvector.
    const int last = std::max(1, scrollBar_->maximum());
    switch (event->key()) {
      case Qt::Key_Down:
      case Qt::Key_Right:
        StepEigenvector(1);
        return;
      case Qt::Key_Up:
      case Qt::Key_Left:
        StepEigenvector(-1);
        return;
      case Qt::Key_PageDown:
      case Qt::Key_PageUp: {
        // A page is the two eigenvectors shown.
        const int direction = event->key() == Qt::Key_PageDown ? 1 : -1;
        StepEigenvector(direction);
        StepEigenvector(direction);
        return;
      }
      case Qt::Key_Home:
      case Qt::Key_End:
        // A jump sets the document directly; PlaceScrollBar moves the thumb on the next paint.
        document_.firstEigenvector = event->key() == Qt::Key_Home ? first : last;
        update();
        emit documentChanged();
        return;
      default:
        break;
    }
  }
  // Escape resets the zoom on every page; Home does so only where it is not used for the first
  // eigenvector.
  if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Home && !eigenvectors)) {
    ResetZoom();
    return;
  }
  QWidget::keyPressEvent(event);
}

QMenu* VorelView::MakeContextMenu() {
  auto* menu = new QMenu(this);
  // A menu is built for each popup and deleted once it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  GraphOptions* options = PageOptions();
  // options is dereferenced below only where drawn holds.
  const bool drawn = PageGraph() != nullptr && options != nullptr;
  QAction* copy = menu->addAction(QStringLiteral("Copy image"), this, [this] {
    QGuiApplication::clipboard()->setImage(CaptureAt(1.0));
  });
  copy->setObjectName(QStringLiteral("copyImage"));
  menu->addAction(QStringLiteral("Save image as PNG..."), this,
                  [this] { SaveImageAs(ImageKind::Png); })
      ->setObjectName(QStringLiteral("savePng"));
  menu->addAction(QStringLiteral("Save image as SVG..."), this,
                  [this] { SaveImageAs(ImageKind::Svg); })
      ->setObjectName(QStringLiteral("saveSvg"));
  menu->addAction(QStringLiteral("Save image as PDF..."), this,
                  [this] { SaveImageAs(ImageKind::Pdf); })
      ->setObjectName(QStringLiteral("savePdf"));
  menu->addSeparator();
  QAction* reset = menu->addAction(QStringLiteral("Reset zoom"), this, [this] { ResetZoom(); });
  reset->setObjectName(QStringLiteral("resetZoom"));
  reset->setEnabled(drawn && GraphZoom::Zoomed(*options));
  QAction* legends = menu->addAction(QStringLiteral("Show legends"));
  legends->setObjectName(QStringLiteral("showLegends"));
  legends->setCheckable(true);
  legends->setEnabled(drawn);
  legends->setChecked(drawn && options->ShowLegends);
  connect(legends, &QAction::toggled, this, [this](bool on) {
    // The lambdas look up the page's options again when triggered rather than keeping the pointer
    // from building time.
    if (GraphOptions* o = PageOptions()) {
      o->ShowLegends = on;
      update();
      emit documentChanged();
    }
  });
  if (document_.currentPage == PageCheckFilling) {
    // The fill the check chose, in one click.
    menu->addSeparator();
    QAction* best = menu->addAction(QStringLiteral("Use the best fill"), this, [this] {
      document_.ExecuteCommand(kCmdUseBestFill);
      update();
      emit documentChanged();
    });
    best->setObjectName(QStringLiteral("useBestFill"));
    best->setEnabled(document_.IsCommandEnabled(kCmdUseBestFill));
  }
  // offersLogScale_ comes from the last CaptureAt, so the menu follows the page as last drawn.
  if (offersLogScale_) {
    // The structure of a spectrum hides on a linear axis.
    QAction* log = menu->addAction(QStringLiteral("Log scale"));
    log->setObjectName(QStringLiteral("logScale"));
    log->setCheckable(true);
    log->setEnabled(drawn);
    log->setChecked(drawn && options->LogScale);
    connect(log, &QAction::toggled, this, [this](bool on) {
      if (GraphOptions* o = PageOptions()) {
        o->LogScale = on;
        o->AutoY = true;  // a value range of the other axis means nothing on this one
        update();
        emit documentChanged();
      }
    });
  }
  return menu;
}

void VorelView::contextMenuEvent(QContextMenuEvent* event) {
  if (frozen_) return;
  QMenu* menu = MakeContextMenu();
  // popup does not block; the menu frees itself on close.
  menu->popup(event->globalPos());
  event->accept();
}

QImage VorelView::CaptureAt(double ratio) {
  // Rendering also updates graphs_, so copying or saving refreshes the layout that zoom and
  // readout use.
  const RenderedPage page = RenderPage(document_, graphs_, width(), height(), ratio);
  page.RememberIn(document_.graphOptions);
  offersLogScale_ = page.offersLogScale;
  return page.image;
}

bool VorelView::WriteImage(const QString& path, ImageKind kind) {
  if (kind == ImageKind::Png) {
    // Falls back to the primary screen, and to a ratio of 1 when there is no screen at all.
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const double ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    return CaptureAt(ratio).save(path, "PNG");
  }
  // Vectors: the page is laid out at the view's size once more and drawn on
  // the generator (fonts and lines stay sharp at any zoom of the file).
  CaptureAt(1.0);
  Graph* graph = PageGraph();
  const QSize size(width(), height());
  const auto paint = [&](QPainter& painter) {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (graph != nullptr) graph->Paint(painter);
  };
  if (kind == ImageKind::Svg) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("Vorel page"));
    QPainter painter;
    // A painter that cannot open the file makes the whole write return false; PNG returns what
    // save reports.
    if (!painter.begin(&svg)) return false;
    paint(painter);
    return painter.end();
  }
  QPdfWriter pdf(path);
  // One point a pixel: the page is the view's size.
  pdf.setResolution(72);
  pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  if (!painter.begin(&pdf)) return false;
  paint(painter);
  return painter.end();
}

void VorelView::SaveImageAs(ImageKind kind) {
  // Both tables are indexed by ImageKind in its declared order: Png 0, Svg 1, Pdf 2.
  static constexpr const char* kKinds[] = {"PNG", "SVG", "PDF"};
  static constexpr const char* kSuffixes[] = {"png", "svg", "pdf"};
  const int k = static_cast<int>(kind);
  // The folder of the last picture saved, else the user's home.
  QSettings settings(QStringLiteral("Brelta"), QStringLiteral("Vorel"));
  QString folder = settings.value(QStringLiteral("ImageFolder")).toString();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  FileDialogRequest request;
  request.title = std::string("Save image as ") + kKinds[k];
  request.filters = {{std::string(kKinds[k]) + " files", std::string("*.") + kSuffixes[k]}};
  request.initialDirectory = folder.toStdString();
  request.overwritePrompt = true;
  const std::optional<std::string> chosen = document_.host().SaveFileDialog(request);
  if (!chosen) return;
  QString path = QString::fromStdString(*chosen);
  // A name without a suffix gets the kind's: "plot" becomes "plot.png", while "plot.v2" is kept as
  // it is.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".") + QLatin1String(kSuffixes[k]);
  // The folder is remembered before writing, so a failed write still keeps it for next time.
  settings.setValue(QStringLiteral("ImageFolder"), QFileInfo(path).absolutePath());
  if (!WriteImage(path, kind)) {
    document_.host().MessageBox("The picture could not be written to " + path.toStdString() + ".");
  }
}

void VorelView::OnScrollAction(int action) {
  // The scroll bar repeats a held arrow by its timer, which runs during long work too.
  if (frozen_) return;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
      StepEigenvector(1);
      break;
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
      StepEigenvector(-1);
      break;
    default:
      // Dragging, moves to the ends: the position goes back to the eigenvector shown.
      update();
      break;
  }
}

// Both branches send documentChanged even when an end stops the step.
void VorelView::StepEigenvector(int direction) {
  if (frozen_) return;
  if (document_.currentPage == PagePairs) {
    // The first pair shown, over the eigenvectors computed.
    const int count = PageResults::Of(document_).eigenvectors != nullptr
                          ? PageResults::Of(document_).eigenvectors->cols()
                          : 0;
    const int lastPair = std::max(1, count - kPairsPerPage);
    document_.firstPair = std::clamp(document_.firstPair + direction, 1, lastPair);
    update();
    emit documentChanged();
    return;
  }
  // Keeps firstEigenvector from 1 to windowLength - 1: for a window length of 20, that is 1 to 19.
  const int last = PageResults::Of(document_).windowLength - 1;
  if (direction > 0 && document_.firstEigenvector < last) ++document_.firstEigenvector;
  if (direction < 0 && document_.firstEigenvector > 1) --document_.firstEigenvector;
  update();
  emit documentChanged();
}

void VorelView::EditGraphOptions() {
  const int page = document_.currentPage;
  if (page <= PageEmpty || page > kLastPage) return;
  const int index = GraphIndexOfPage(page);
  // The point count of the page's last drawing bounds the X range; the
  // singular values alone offer the logarithmic scale.
  if (vorel::EditGraphOptions(document_.host(), document_.graphOptions[index],
                              graphs_[index].pointCount(), page == PageSingularValues)) {
    emit documentChanged();
  }
}

QImage VorelView::Capture() {
  // Drawing leaves the document as it was; what the page's options are to
  // remember of it is stored here.
  return CaptureAt(1.0);
}

void VorelView::SaveImage() {
  const QScreen* screen =
      this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  // The bitmap is 24 bits on a 24-bit screen and 32 bits otherwise, including when there is no
  // screen; Capture is passed as a function, so SaveImageToBmp draws only when it needs the
  // picture.
  const int depth = screen != nullptr && screen->depth() == 24 ? 24 : 32;
  SaveImageToBmp(
      document_.host(), [this] { return Capture(); }, depth);
}

bool VorelView::HandleCommand(int id) {
  switch (id) {
    case kCmdSaveSeries:
      document_.ExportSeries();
      return true;
    case kCmdSaveAllSettings:
      document_.SaveAllSettings();
      return true;
    case kCmdGraphSettings:
      EditGraphOptions();
      return true;
    case kCmdApplyGraphSettings:
      // The other pages show the options when they are next drawn.
      ApplyGraphOptionsToAll(document_.graphOptions, GraphIndexOfPage(document_.currentPage));
      return true;
    case kCmdSaveImageBmp:
      SaveImage();
      return true;
    default:
      return false;
  }
}

}  // namespace vorel
