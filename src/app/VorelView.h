#pragma once

#include <QImage>
#include <QWidget>
#include <utility>

#include "graphs/PageRenderer.h"

class QMenu;
class QRubberBand;
class QScrollBar;

namespace vorel {

class CVorelDoc;

// The program's only window content: draws the document's current page with
// the renderer at the widget's size (at the screen's full resolution),
// carries the eigenvectors' scroll bar (control 100), opens the graph options
// on a double click and runs the commands that act on the page's graphs.
//
// On every page, through the page's drawn graph and its options (never
// per-page code): a left drag zooms to the rectangle, Shift+drag or a middle
// drag pans, the wheel zooms around the pointer (Ctrl+wheel on the
// eigenvectors page, whose wheel scrolls), Home or Escape returns to the
// automatic range (Escape only on the eigenvectors page, where Home goes to
// the first eigenvector); moving over a plot reads the values under the
// pointer into readoutChanged and draws a thin cross-hair; the right button
// opens the page's menu (copy, save as PNG, SVG or PDF, reset zoom, legends).
class VorelView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kScrollBarId = 100;

  VorelView(CVorelDoc& document, QWidget* parent = nullptr);

  // The commands the view handles ("S&ave series...", "Save all settings" and
  // the three graphics commands); runs one and returns true, or returns false
  // so that the document runs it.
  bool HandleCommand(int id);

  // The page as the view shows it now, drawn off-screen at the view's size.
  QImage Capture();

  QScrollBar* scrollBar() const { return scrollBar_; }
  PageGraphs& graphs() { return graphs_; }

  // "Settings" and the double click: the graph options of the current page.
  void EditGraphOptions();

  // The right button's menu for the current page (built anew each time).
  QMenu* MakeContextMenu();
  // Returns the current page to its automatic ranges; false when it showed them.
  bool ResetZoom();
  // Writes the current page as a picture: PNG at the screen's resolution,
  // SVG or PDF drawn as vectors at the view's size. False when it could not.
  enum class ImageKind { Png, Svg, Pdf };
  bool WriteImage(const QString& path, ImageKind kind);
  // The page as drawn now, at device pixel ratio r.
  QImage CaptureAt(double ratio);
  // The readout last sent (empty when the pointer is on no plot).
  const QString& readout() const { return readout_; }

  // While frozen (long work changes the document on another thread) the view
  // shows the last page it drew and reads nothing of the document; the scroll
  // bar and the mouse do nothing. Unfreezing draws the document again.
  void SetFrozen(bool frozen);
  bool frozen() const { return frozen_; }

 signals:
  // The view changed the document (the first eigenvector shown, a page's options).
  void documentChanged();
  // What the pointer reads on the page (empty when it is on no plot).
  void readoutChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Zoom and pan by the pointer, the readout under it, keys and the page's
  // menu; on the w-correlation page the hovered cell in the status bar
  // ("i, j: 0.873") and a square dragged on the diagonal chosen as the group
  // that "Use as chosen eigentriples" sends to the choice.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Places, ranges and shows (or hides) the scroll bar for a W x H view.
  void PlaceScrollBar(int width, int height);
  // A line or page step of the scroll bar: down (+1) or up (-1).
  void StepEigenvector(int direction);
  void OnScrollAction(int action);
  void SaveImage();
  // The drawn graph of the current page and its options; nullptr for the
  // empty page or a page not drawn yet.
  Graph* PageGraph();
  GraphOptions* PageOptions();
  void SetReadout(const QPoint& at);
  // Applies a change of the page's options made by a zoom: redraw, tell.
  void Zoomed(bool changed);
  void SaveImageAs(ImageKind kind);

  CVorelDoc& document_;
  PageGraphs graphs_;
  QScrollBar* scrollBar_;
  bool frozen_ = false;
  // The page as last drawn from the document.
  QImage lastPage_;
  // The w-correlation cell where a drag started (0: none).
  int dragFirst_ = 0;
  // The cell (i, j) of the w-correlation page under pixel (x, y), 0 when none.
  std::pair<int, int> WCorrelationCellAt(int x, int y) const;
  void ShowStatus(const QString& text);
  // The pointer on the w-correlation page; false on every other page.
  bool WCorrelationPress(QMouseEvent* event);
  bool WCorrelationMove(QMouseEvent* event);
  bool WCorrelationRelease(QMouseEvent* event);
  // Pointer interaction.
  QRubberBand* band_ = nullptr;
  QPoint pressAt_;
  bool banding_ = false;
  bool panning_ = false;
  QPoint panAt_;
  bool pointerOnPlot_ = false;
  QPoint pointer_;
  QString readout_;
  bool offersLogScale_ = false;  // the page as last drawn
};

}  // namespace vorel
