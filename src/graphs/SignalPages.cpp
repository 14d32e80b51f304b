/*
 * Draws the two pages that do not use a Graph: the w-correlation matrix as a grey heat map, and
 * the eigenvector pairs as small scatter panels. WCorrelationGeometry::Of lays out the heat map,
 * and CellAt inverts that layout for the pointer. The renderer and the pointer lookup agree only
 * when they are given the same size, count and font height. Both renderers start from a white
 * image. They return it unchanged when there is nothing to draw, and with a message when the
 * panels would be too small.
 */
#include "graphs/SignalPages.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "document/CVorelDoc.h"
#include "engine/EigentripleCaption.h"
#include "graphs/Graph.h"

namespace vorel {
namespace {

// The pixel size is at least 6, and the large variant, used for titles, is 3 pixels taller.
QFont FontOf(const GraphOptions& o, bool large = false) {
  QFont font(QStringLiteral("Sans Serif"));
  font.setPixelSize(std::max(6, large ? o.FontHeight + 3 : o.FontHeight));
  return font;
}

// The image is null for a zero width or height, and then it is not filled; the renderers return
// such an image at once.
QImage Blank(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  if (!image.isNull()) image.fill(Qt::white);
  return image;
}

void TooSmall(QPainter& painter, const GraphOptions& o) {
  painter.setFont(FontOf(o));
  painter.drawText(QPoint(2, QFontMetrics(FontOf(o)).ascent() + 2),
                   QStringLiteral("No image available. Enlarge program's window, please."));
}

// The step between labelled numbers so that labels of `digits` characters do
// not overlap on cells of `cell` pixels.
int LabelStep(double cell, int digits, int fontHeight) {
  // Example: two-digit labels with font height 12 need 25.2 pixels. With cells of 6 pixels, steps
  // 1 and 2 give 6 and 12, too little, and step 5 gives 30, so every fifth number is labelled. Any
  // cell too small even for step 1000 still gets 1000.
  const double room = (digits + 1) * fontHeight * 0.7;
  for (int step : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
    if (step * cell >= room) return step;
  }
  return 1000;
}

QString Number(double v, int decimals) { return QString::number(v, 'f', decimals); }

}  // namespace

WCorrelationGeometry WCorrelationGeometry::Of(int width, int height, int count, int fontHeight) {
  WCorrelationGeometry g;
  g.count = count;
  // Margins in font heights. Example: 800 x 600 at height 12 gives left 48, top 48, right 84 and
  // bottom 24, so side = min(668, 528) = 528; 24 eigentriples then get cells of 22 pixels.
  const int left = 4 * fontHeight;   // room for the row numbers
  const int top = 4 * fontHeight;    // title and column numbers
  const int right = 7 * fontHeight;  // the colour bar and its labels
  const int bottom = 2 * fontHeight;
  const int side = std::min(width - left - right, height - top - bottom);
  g.left = left;
  g.top = top;
  // A cell of 0 (no matrix, or no room left after the margins) makes CellAt find nothing and the
  // renderer draw no map.
  g.cell = count > 0 && side > 0 ? static_cast<double>(side) / count : 0.0;
  return g;
}

std::optional<std::pair<int, int>> WCorrelationGeometry::CellAt(int x, int y) const {
  if (cell <= 0 || x < left || y < top) return std::nullopt;
  // Columns come from x and rows from y, both 1-based. With left 48 and cells of 22, x = 100 gives
  // (52 / 22) = 2, so column 3.
  const int j = static_cast<int>((x - left) / cell) + 1;
  const int i = static_cast<int>((y - top) / cell) + 1;
  // Pixels right of or below the map fall outside; the top and left edges are checked above.
  if (i > count || j > count) return std::nullopt;
  return std::make_pair(i, j);
}

std::string WCorrelationHoverText(const Matrix& w, int i, int j) {
  char buffer[64];
  // Indices arrive 1-based and the matrix is 0-based. The sign is dropped, as on the map.
  std::snprintf(buffer, sizeof buffer, "%d, %d: %.3f", i, j, std::abs(w(i - 1, j - 1)));
  return buffer;
}

QImage RenderWCorrelationPage(const CVorelDoc& d, const PageResults& a, const GraphOptions& o,
                              int width, int height) {
  QImage image = Blank(width, height);
  if (image.isNull()) return image;
  QPainter painter(&image);
  painter.setPen(Qt::black);
  const int h = o.FontHeight;
  // k, the matrix's row count, is also the count of eigentriples labelled on the axes.
  const int k = a.wcorrelations != nullptr ? static_cast<int>(a.wcorrelations->rows()) : 0;
  const WCorrelationGeometry g = WCorrelationGeometry::Of(width, height, k, h);
  // Without a matrix the page stays blank. With cells under one pixel it says the window is too
  // small.
  if (k == 0 || g.cell < 1.0) {
    if (k > 0) TooSmall(painter, o);
    return image;
  }
  const Matrix& w = *a.wcorrelations;
  painter.setFont(FontOf(o, true));
  painter.drawText(QRect(0, 2, width, 2 * h), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromStdString("W-correlation matrix, |rho| of eigentriples 1.." +
                                          std::to_string(k)));
  const auto x = [&](double j) { return g.left + j * g.cell; };
  const auto y = [&](double i) { return g.top + i * g.cell; };
  // The cells: white for 0, black for 1 (monochrome or not).
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) {
      const double v = std::clamp(std::abs(w(i, j)), 0.0, 1.0);
      // Grey falls linearly with |rho|: 0 is white (255), 0.25 gives 191, 1 is black (0).
      const int grey = static_cast<int>(std::lround(255.0 * (1.0 - v)));
      painter.fillRect(QRectF(QPointF(x(j), y(i)), QPointF(x(j + 1), y(i + 1))),
                       QColor(grey, grey, grey));
    }
  }
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(QPointF(x(0), y(0)), QPointF(x(k), y(k))));
  // The numbers of the eigentriples along both axes.
  painter.setFont(FontOf(o));
  // Label 1 is always written, then each multiple of the step. Column numbers go above the map,
  // row numbers right-aligned in its left margin.
  const int step = LabelStep(g.cell, static_cast<int>(std::to_string(k).size()), h);
  for (int n = 1; n <= k; ++n) {
    if (n != 1 && n % step != 0) continue;
    const QString label = QString::number(n);
    painter.drawText(QRectF(x(n - 1) - 2 * h, y(0) - 1.6 * h, g.cell + 4 * h, 1.4 * h),
                     Qt::AlignHCenter | Qt::AlignBottom, label);
    painter.drawText(QRectF(0, y(n - 1) - h, g.left - 0.4 * h, g.cell + 2 * h),
                     Qt::AlignRight | Qt::AlignVCenter, label);
  }
  // The dragged group, framed in colour across its square on the diagonal.
  if (d.groupFirst >= 1 && d.groupLast >= d.groupFirst && d.groupLast <= k) {
    painter.setPen(QPen(o.Monochrome ? QColor(Qt::black) : QColor(220, 30, 30), 2));
    painter.drawRect(QRectF(QPointF(x(d.groupFirst - 1), y(d.groupFirst - 1)),
                            QPointF(x(d.groupLast), y(d.groupLast))));
  }
  // The colour bar, 0 at the bottom, 1 at the top.
  const double barLeft = x(k) + 1.5 * h;
  const QRectF bar(QPointF(barLeft, y(0)), QPointF(barLeft + 1.5 * h, y(k)));
  // The gradient runs from white at the bottom to black at the top, the same mapping as the cells.
  QLinearGradient gradient(bar.bottomLeft(), bar.topLeft());
  gradient.setColorAt(0.0, Qt::white);
  gradient.setColorAt(1.0, Qt::black);
  painter.fillRect(bar, gradient);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(bar);
  // Five ticks, at 0, 0.25, 0.5, 0.75 and 1.
  for (int s = 0; s <= 4; ++s) {
    const double v = s / 4.0;
    const double yy = bar.bottom() - v * bar.height();
    painter.drawLine(QPointF(bar.right(), yy), QPointF(bar.right() + 0.4 * h, yy));
    painter.drawText(QRectF(bar.right() + 0.6 * h, yy - h, 4 * h, 2 * h),
                     Qt::AlignLeft | Qt::AlignVCenter, Number(v, 2));
  }
  return image;
}

QImage RenderPairsPage(const CVorelDoc& d, const PageResults& a, const GraphOptions& o, int width,
                       int height) {
  QImage image = Blank(width, height);
  if (image.isNull()) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const int h = o.FontHeight;
  const int count = a.eigenvectors != nullptr ? a.eigenvectors->cols() : 0;
  // A pair needs at least two eigenvectors; with fewer, the page stays white.
  if (count < 2) return image;
  const int columns = 5;
  const int rows = 2;
  const double titleHeight = 2.5 * h;
  // A grid of 5 x 2 square panels, each shrunk to leave room for its title and a margin of one
  // font height. Example: 1000 x 600 at height 12 gives a title of 30, panels of 200 x 285 and
  // side min(200, 258.6) - 12 = 188.
  const double panelWidth = static_cast<double>(width) / columns;
  const double panelHeight = (height - titleHeight) / rows;
  const double side = std::min(panelWidth, panelHeight - 2.2 * h) - 1.0 * h;
  if (side < 30) {
    TooSmall(painter, o);
    return image;
  }
  painter.setFont(FontOf(o, true));
  painter.drawText(QRect(0, 2, width, static_cast<int>(titleHeight)),
                   Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Eigenvector pairs"));
  // The first pair is kept within 1..count - 10 so the page stays full. With 30 eigenvectors it is
  // at most 20, showing pairs 20/21 .. 29/30. With 8 it is 1, and the loop stops after pair 7/8.
  const int first = std::clamp(d.firstPair, 1, std::max(1, count - kPairsPerPage));
  const Matrix& U = a.eigenvectors->values();
  const QColor curve = o.Monochrome ? QColor(Qt::black) : QColor(30, 70, 200);
  painter.setFont(FontOf(o));
  for (int p = 0; p < kPairsPerPage; ++p) {
    const int i = first + p;
    if (i + 1 > count) break;
    // Panel p is in column p % 5 and row p / 5, centred horizontally in its cell.
    const double px = (p % columns) * panelWidth + (panelWidth - side) / 2;
    const double py = titleHeight + (p / columns) * panelHeight + 1.6 * h;
    // The panel's title: the two eigentriples, with their periods when known.
    std::string title = std::to_string(i) + " vs " + std::to_string(i + 1);
    // Eigentriples i and i + 1 are periods[i - 1] and periods[i], so both need a size of at least
    // i + 1.
    if (a.periods != nullptr && static_cast<size_t>(i + 1) <= a.periods->size()) {
      title += "  (T = " + PeriodText((*a.periods)[static_cast<size_t>(i) - 1]) + ", " +
               PeriodText((*a.periods)[static_cast<size_t>(i)]) + ")";
    }
    painter.setPen(Qt::black);
    painter.drawText(QRectF(px - h, py - 1.5 * h, side + 2 * h, 1.4 * h),
                     Qt::AlignHCenter | Qt::AlignBottom, QString::fromStdString(title));
    const QRectF frame(px, py, side, side);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.drawRect(frame);
    if (o.ShowGrid) {
      painter.setPen(QPen(QColor(220, 220, 220), 1, Qt::DotLine));
      painter.drawLine(QPointF(frame.center().x(), frame.top()),
                       QPointF(frame.center().x(), frame.bottom()));
      painter.drawLine(QPointF(frame.left(), frame.center().y()),
                       QPointF(frame.right(), frame.center().y()));
    }
    const auto ux = U.col(i - 1);
    const auto uy = U.col(i);
    // One scale for both axes, the larger absolute maximum plus 5%, keeps the points inside the
    // frame and a circle round. An all-zero or non-finite pair leaves its panel with only its
    // frame and title.
    double scale = std::max(ux.cwiseAbs().maxCoeff(), uy.cwiseAbs().maxCoeff());
    if (!(scale > 0) || !std::isfinite(scale)) continue;
    scale *= 1.05;
    QPolygonF points;
    for (Eigen::Index r = 0; r < U.rows(); ++r) {
      // The y coordinate is subtracted because screen y grows downwards, so positive uy(r) plots
      // above the centre.
      points << QPointF(frame.center().x() + ux(r) / scale * side / 2,
                        frame.center().y() - uy(r) / scale * side / 2);
    }
    painter.setPen(QPen(curve, 1));
    painter.drawPolyline(points);
    if (o.ShowPoints) {
      painter.setBrush(curve);
      for (const QPointF& q : points) painter.drawEllipse(q, 1.5, 1.5);
    }
  }
  return image;
}

}  // namespace vorel
