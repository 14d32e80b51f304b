/*
 * Turns the cross-validation table of a fill choice into a plot description, then paints that
 * description into an image. CrossValidationPlot::Of makes one RMSE-against-rank curve for each
 * key of method, window and residual fill, and one horizontal reference line for each row without
 * a window. It keeps table row indices so the chosen row can be marked, either as a reference or
 * as a point on a curve. RenderCrossValidationPage reads only the plot and the graph options. It
 * lays out a title, two caption lines, the axes and a legend on the right, or draws only a message
 * when the plot area would be under 60 pixels in either direction.
 */
#include "graphs/CrossValidationPage.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

namespace vorel {
namespace {

// Four significant digits, e.g. 0.012345 becomes "0.01235"; any double printed this way fits in 32
// characters.
std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", v);
  return buffer;
}

// The height is never below 6 pixels; the large font, used for the title, is 3 pixels taller than
// the normal one.
QFont FontOf(const GraphOptions& o, bool large = false) {
  QFont font(QStringLiteral("Sans Serif"));
  font.setPixelSize(std::max(6, large ? o.FontHeight + 3 : o.FontHeight));
  return font;
}

// A step of 1, 2 or 5 times a power of ten giving about `count` intervals
// over span.
double NiceStep(double span, int count) {
  // A zero, negative or NaN span gives 1, so the tick loops always advance. Example: span 0.37
  // with count 5 gives raw 0.074 and p 0.01; 1p, 2p and 5p fall short, so the step is 0.1.
  if (!(span > 0.0)) return 1.0;
  const double raw = span / std::max(1, count);
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * p >= raw) return m * p;
  }
  return 10.0 * p;
}

// Colours of the curves (the palette of the other pages' curves and more);
// in monochrome every curve is black and told apart by its dashes.
QColor CurveColour(size_t i, bool monochrome) {
  static const QColor kColours[] = {QColor(0, 90, 200),   QColor(0, 150, 60),  QColor(200, 120, 0),
                                    QColor(140, 40, 170), QColor(0, 160, 170), QColor(120, 90, 40),
                                    QColor(220, 60, 140), QColor(90, 90, 90)};
  // In monochrome the index is ignored; otherwise the eight colours repeat in turn.
  if (monochrome) return Qt::black;
  return kColours[i % (sizeof kColours / sizeof kColours[0])];
}

Qt::PenStyle CurveStyle(size_t i, bool monochrome) {
  if (!monochrome) return Qt::SolidLine;
  static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                         Qt::DashDotDotLine};
  // The five dash styles repeat by curve index.
  return kStyles[i % 5];
}

// The line of a curve: its colour and, for the combined fill, dashes; in
// monochrome each curve has its own dashes.
QPen CurvePen(const CrossValidationCurve& curve, size_t i, bool monochrome) {
  // In colour, dashes mark only the combined method; in monochrome every curve is black, so its
  // index picks the dashes. The colour comes from curve.colour, which is shared by curves of the
  // same window and residual, not from i.
  const Qt::PenStyle style =
      monochrome ? CurveStyle(i, true) : (curve.dashed ? Qt::DashLine : Qt::SolidLine);
  return QPen(CurveColour(static_cast<size_t>(curve.colour), monochrome), 2, style);
}

QColor ReferenceColour(size_t i, bool monochrome) {
  // The first reference is grey and the others red; in monochrome all are dark grey.
  if (monochrome) return QColor(80, 80, 80);
  return i == 0 ? QColor(110, 110, 110) : QColor(200, 30, 30);
}

}  // namespace

CrossValidationPlot CrossValidationPlot::Of(const FillChoiceResult& result) {
  CrossValidationPlot plot;
  const CrossValidationTable& table = result.table;
  plot.title = "Check of the filling: RMSE of the hidden values";
  plot.summary = result.Summary();
  // Counts the non-zero flags among the chosen eigentriples, with a minimum of 1. Rows without a
  // rank of their own are plotted at this count.
  int chosenCount = static_cast<int>(std::count_if(result.settings.eigentriples.begin(),
                                                   result.settings.eigentriples.end(),
                                                   [](unsigned char f) { return f != 0; }));
  chosenCount = std::max(1, chosenCount);

  // The rows with a window make the curves, keyed by method, window and
  // residual fill; the others are references.
  std::set<ReconstructionMethod> methods;
  std::set<ResidualFillMethod> residuals;
  // The first pass collects the distinct methods and residual fills of the windowed rows, so that
  // legends name them only when more than one occurs.
  for (const CrossValidationRow& row : table.rows) {
    if (row.window <= 0) continue;
    methods.insert(row.method);
    residuals.insert(row.residual);
  }
  // curveOf maps (method, window, residual) to a curve index. colourOf numbers each (window,
  // residual) pair in order of first appearance, so curves that differ only by method share a
  // colour.
  std::map<std::tuple<int, int, int>, size_t> curveOf;
  std::map<std::pair<int, int>, int> colourOf;
  int refused = 0;
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const CrossValidationRow& row = table.rows[i];
    // A row counts as filled only when it was not refused and its RMSE is finite. refused counts
    // such rows of both kinds, references and curve rows.
    const bool filled = row.refused == 0 && std::isfinite(row.rmse);
    if (!filled) ++refused;
    if (row.window <= 0) {
      CrossValidationReference ref;
      ref.legend = row.method == ReconstructionMethod::kLinear       ? "linear interpolation"
                   : row.method == ReconstructionMethod::kStateSpace ? "state-space fill"
                                                                     : row.Label();
      if (filled) {
        ref.legend += " " + Number(row.rmse);
      } else {
        ref.legend += " (refused)";
      }
      ref.rmse = row.rmse;
      ref.spread = row.rmseSpread;
      ref.row = static_cast<int>(i);
      ref.refused = !filled;
      // chosenReference is an index into plot.references, not a table row.
      if (static_cast<int>(i) == result.chosen) {
        plot.chosenReference = static_cast<int>(plot.references.size());
      }
      plot.references.push_back(ref);
      continue;
    }
    const auto key =
        std::make_tuple(static_cast<int>(row.method), row.window, static_cast<int>(row.residual));
    auto found = curveOf.find(key);
    if (found == curveOf.end()) {
      CrossValidationCurve curve;
      curve.window = row.window;
      curve.legend = "L=" + std::to_string(row.window);
      if (methods.size() > 1) curve.legend = std::string(NameOf(row.method)) + " " + curve.legend;
      if (residuals.size() > 1) {
        curve.legend += ", residual " + std::string(NameOf(row.residual));
      }
      const auto pair = std::make_pair(row.window, static_cast<int>(row.residual));
      // The argument is evaluated before the insertion, so new pairs get 0, 1, 2 and so on.
      // emplace leaves an existing pair's colour unchanged.
      curve.colour = colourOf.emplace(pair, static_cast<int>(colourOf.size())).first->second;
      curve.dashed = row.method == ReconstructionMethod::kCombined;
      found = curveOf.emplace(key, plot.curves.size()).first;
      plot.curves.push_back(curve);
    }
    CrossValidationCurve& curve = plot.curves[found->second];
    if (!filled) {
      ++curve.refused;
      continue;
    }
    // Unfilled rows only raise the curve's refused count and add no point.
    curve.points.push_back(
        {row.rank > 0 ? row.rank : chosenCount, row.rmse, row.rmseSpread, static_cast<int>(i)});
  }
  for (size_t c = 0; c < plot.curves.size(); ++c) {
    std::vector<CrossValidationPoint>& p = plot.curves[c].points;
    // Sorting by rank lets consecutive points be joined by lines; the stable sort keeps table
    // order among equal ranks.
    std::stable_sort(p.begin(), p.end(),
                     [](const auto& a, const auto& b) { return a.rank < b.rank; });
    for (size_t k = 0; k < p.size(); ++k) {
      // The point is found after sorting, so chosenPoint indexes the sorted points.
      if (p[k].row == result.chosen && result.chosen >= 0) {
        plot.chosenCurve = static_cast<int>(c);
        plot.chosenPoint = static_cast<int>(k);
      }
    }
  }

  // The axes.
  bool any = false;
  int first = 0;
  int last = 0;
  double low = 0.0;
  double high = 0.0;
  // The first call sets the range and later calls widen it. any tells whether at least one value
  // was seen.
  const auto take = [&](double lo, double hi) {
    if (!any) {
      low = lo;
      high = hi;
    }
    low = std::min(low, lo);
    high = std::max(high, hi);
    any = true;
  };
  bool anyRank = false;
  for (const CrossValidationCurve& curve : plot.curves) {
    for (const CrossValidationPoint& p : curve.points) {
      first = anyRank ? std::min(first, p.rank) : p.rank;
      last = anyRank ? std::max(last, p.rank) : p.rank;
      anyRank = true;
      // Each point's error bar is included in the vertical range.
      take(p.rmse - p.spread, p.rmse + p.spread);
    }
  }
  for (const CrossValidationReference& r : plot.references) {
    // Refused references are skipped because their RMSE may not be finite.
    if (!r.refused) take(r.rmse, r.rmse);
  }
  // Without any point the rank range is the single cell 1..1.
  plot.rankFirst = anyRank ? first : 1;
  plot.rankLast = anyRank ? last : 1;
  if (any) {
    // The pad is 6% of the range, but at least 2% of |high| plus 1e-9, so a flat range still has
    // height. Example: low = high = 0.5 gives pad 0.01 and the range 0.49..0.51. The low end stays
    // at 0 or above.
    const double pad = std::max(0.06 * (high - low), 1e-9 + 0.02 * std::abs(high));
    plot.low = std::max(0.0, low - pad);
    plot.high = high + pad;
  }

  // Example caption: "Hidden values per seed: 12, 15 (2 seeds)", followed by the number of refused
  // fills when there are any.
  std::string hidden = "Hidden values per seed:";
  for (size_t j = 0; j < table.hidden.size(); ++j) {
    hidden += (j == 0 ? " " : ", ") + std::to_string(table.hidden[j]);
  }
  hidden += " (" + std::to_string(table.hidden.size()) + " seed" +
            (table.hidden.size() == 1 ? "" : "s") + ")";
  if (refused > 0) hidden += "; fills refused: " + std::to_string(refused);
  plot.hidden = hidden;
  return plot;
}

QImage RenderCrossValidationPage(const CrossValidationPlot& plot, const GraphOptions& o, int width,
                                 int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // When Qt cannot create the image (for example for a zero size), the null image is returned
  // unpainted.
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const int h = std::max(6, o.FontHeight);
  const QFont normal = FontOf(o);
  const QFont large = FontOf(o, true);
  const QFontMetrics fm(normal);
  const bool mono = o.Monochrome;

  // The legend's entries: curves, then references.
  std::vector<std::string> entries;
  for (const CrossValidationCurve& c : plot.curves) {
    entries.push_back(c.legend + (c.refused > 0 ? " (" + std::to_string(c.refused) + " refused)"
                                                : std::string()));
  }
  for (size_t i = 0; i < plot.references.size(); ++i) {
    entries.push_back(plot.references[i].legend +
                      (static_cast<int>(i) == plot.chosenReference ? " (chosen)" : ""));
  }
  int legendText = 0;
  for (const std::string& e : entries) {
    legendText = std::max(legendText, fm.horizontalAdvance(QString::fromStdString(e)));
  }
  // Of the 4h added to the widest entry, the text starts 3h in and the rest is margin.
  const int legendWidth = legendText + 4 * h;

  // Title and the two caption lines above the plot.
  const int titleHeight = QFontMetrics(large).height();
  // Space for the title, the summary and the hidden-values line, plus a gap of h.
  const int top = 6 + titleHeight + 2 * fm.height() + h;
  const QString yLabelSample = QString::number(plot.high, 'g', 4);
  // The left margin fits the wider of the top value's label and "0.0000".
  const int left =
      std::max(fm.horizontalAdvance(yLabelSample), fm.horizontalAdvance("0.0000")) + 2 * h;
  const int right = legendWidth + 2 * h;
  const int bottom = 3 * fm.height() + 6;
  const int plotWidth = width - left - right;
  const int plotHeight = height - top - bottom;
  if (plotWidth < 60 || plotHeight < 60) {
    painter.setFont(normal);
    painter.drawText(QPoint(2, fm.ascent() + 2),
                     QStringLiteral("No image available. Enlarge program's window, please."));
    return image;
  }

  painter.setPen(Qt::black);
  painter.setFont(large);
  painter.drawText(QRect(0, 4, width, titleHeight), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromStdString(plot.title));
  painter.setFont(normal);
  painter.drawText(
      QRect(h, 4 + titleHeight, width - 2 * h, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
      fm.elidedText(QString::fromStdString(plot.summary), Qt::ElideRight, width - 2 * h));
  painter.drawText(QRect(h, 4 + titleHeight + fm.height(), width - 2 * h, fm.height()),
                   Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(plot.hidden));

  // The r axis runs half a step beyond the first and last rank (a single
  // cell stands in the middle).
  const double x0 = plot.rankFirst - 0.5;
  const double x1 = plot.rankLast + 0.5;
  // X maps a rank to pixels. Example: with rankFirst = rankLast = 3, x0 is 2.5 and x1 is 3.5, so
  // rank 3 lands in the middle.
  const auto X = [&](double r) { return left + (r - x0) / (x1 - x0) * plotWidth; };
  const double lo = plot.low;
  // Stops the division in Y from being by zero when the range is flat.
  const double hi = plot.high > plot.low ? plot.high : plot.low + 1.0;
  const auto Y = [&](double v) { return top + plotHeight - (v - lo) / (hi - lo) * plotHeight; };

  // Grid and scales.
  const double yStep = NiceStep(hi - lo, std::max(2, plotHeight / (3 * h)));
  // Decimals follow the step: a step of 0.05 gives floor(log10) = -2, so 2 decimals. A step of 20
  // gives -1, which is clamped to 0.
  const int yDecimals = std::clamp(static_cast<int>(-std::floor(std::log10(yStep))), 0, 9);
  // The step is truncated to an integer; a NiceStep below 1 (e.g. 0.5) becomes 0, which rStep
  // raises to 1.
  const int xStep = static_cast<int>(
      NiceStep(x1 - x0, std::max(1, plotWidth / (3 * fm.horizontalAdvance("000")))));
  const int rStep = std::max(1, xStep);
  QPen gridPen(QColor(215, 215, 215), 1);
  // The small tolerance keeps the top tick when repeated additions overshoot hi by rounding.
  for (double v = std::ceil(lo / yStep) * yStep; v <= hi + 1e-12 * std::abs(hi); v += yStep) {
    const double y = Y(v);
    if (o.ShowGrid) {
      painter.setPen(gridPen);
      painter.drawLine(QPointF(left, y), QPointF(left + plotWidth, y));
    }
    painter.setPen(Qt::black);
    painter.drawLine(QPointF(left - 4, y), QPointF(left, y));
    painter.drawText(QRectF(0, y - fm.height() / 2.0, left - 6, fm.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', yDecimals));
  }
  for (int r = plot.rankFirst; r <= plot.rankLast; ++r) {
    // The first rank is always labelled, then only multiples of rStep.
    if (r != plot.rankFirst && r % rStep != 0) continue;
    const double x = X(r);
    if (o.ShowGrid) {
      painter.setPen(gridPen);
      painter.drawLine(QPointF(x, top), QPointF(x, top + plotHeight));
    }
    painter.setPen(Qt::black);
    painter.drawLine(QPointF(x, top + plotHeight), QPointF(x, top + plotHeight + 4));
    painter.drawText(QRectF(x - 3 * h, top + plotHeight + 5, 6 * h, fm.height()),
                     Qt::AlignHCenter | Qt::AlignTop, QString::number(r));
  }
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(left, top, plotWidth, plotHeight));
  painter.drawText(QRectF(left, top + plotHeight + 5 + fm.height(), plotWidth, fm.height()),
                   Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("r, number of leading eigentriples"));
  painter.save();
  // Turns the canvas so that "RMSE" reads upwards, centred beside the plot.
  painter.translate(h * 0.2, top + plotHeight / 2.0);
  painter.rotate(-90);
  painter.drawText(QRectF(-plotHeight / 2.0, 0, plotHeight, fm.height()), Qt::AlignCenter,
                   QStringLiteral("RMSE"));
  painter.restore();

  // The clip reaches 8 pixels past the frame, so that markers on the border are not cut in half.
  painter.setClipRect(QRectF(left, top, plotWidth, plotHeight).adjusted(-8, -8, 8, 8));
  // The references: dashed lines across the plot.
  for (size_t i = 0; i < plot.references.size(); ++i) {
    const CrossValidationReference& r = plot.references[i];
    if (r.refused) continue;
    const bool chosen = static_cast<int>(i) == plot.chosenReference;
    painter.setPen(QPen(ReferenceColour(i, mono), chosen ? 3 : 1.5, Qt::DashLine));
    painter.drawLine(QPointF(left, Y(r.rmse)), QPointF(left + plotWidth, Y(r.rmse)));
  }
  // The curves with their error bars and points.
  const double radius = std::max(2.5, h * 0.3);
  for (size_t c = 0; c < plot.curves.size(); ++c) {
    const CrossValidationCurve& curve = plot.curves[c];
    const QColor colour = CurveColour(static_cast<size_t>(curve.colour), mono);
    painter.setPen(QPen(colour, 1));
    for (const CrossValidationPoint& p : curve.points) {
      // Error bars are drawn only for a positive spread, each with caps 2 * radius wide at both
      // ends.
      if (p.spread <= 0.0) continue;
      const double x = X(p.rank);
      painter.drawLine(QPointF(x, Y(p.rmse - p.spread)), QPointF(x, Y(p.rmse + p.spread)));
      painter.drawLine(QPointF(x - radius, Y(p.rmse - p.spread)),
                       QPointF(x + radius, Y(p.rmse - p.spread)));
      painter.drawLine(QPointF(x - radius, Y(p.rmse + p.spread)),
                       QPointF(x + radius, Y(p.rmse + p.spread)));
    }
    painter.setPen(CurvePen(curve, c, mono));
    for (size_t k = 1; k < curve.points.size(); ++k) {
      painter.drawLine(QPointF(X(curve.points[k - 1].rank), Y(curve.points[k - 1].rmse)),
                       QPointF(X(curve.points[k].rank), Y(curve.points[k].rmse)));
    }
    // The filled points are painted after the lines so they sit on top of them.
    painter.setPen(QPen(colour, 1));
    painter.setBrush(colour);
    for (const CrossValidationPoint& p : curve.points) {
      painter.drawEllipse(QPointF(X(p.rank), Y(p.rmse)), radius, radius);
    }
    painter.setBrush(Qt::NoBrush);
  }
  // The chosen cell: a ring and its label.
  if (plot.chosenCurve >= 0) {
    // chosenPoint is set together with chosenCurve, so both index an existing point.
    const CrossValidationPoint& p = plot.curves[static_cast<size_t>(plot.chosenCurve)]
                                        .points[static_cast<size_t>(plot.chosenPoint)];
    const QPointF at(X(p.rank), Y(p.rmse));
    painter.setPen(QPen(mono ? QColor(Qt::black) : QColor(220, 0, 0), 2.5));
    painter.drawEllipse(at, radius * 3, radius * 3);
    // Clipping is turned off so the label may leave the frame. The label is kept inside the right
    // edge and no higher than the plot's top.
    painter.setClipping(false);
    const QString label = QStringLiteral("chosen");
    const double lx =
        std::min(at.x() + radius * 3 + 3, left + plotWidth - fm.horizontalAdvance(label) - 2.0);
    const double ly = std::max(at.y() - radius * 3 - fm.height(), static_cast<double>(top));
    painter.drawText(QRectF(lx, ly, fm.horizontalAdvance(label) + 2, fm.height()), label);
  }
  painter.setClipping(false);

  // The legend, right of the plot.
  const int lx = left + plotWidth + h;
  int ly = top;
  const int lineHeight = fm.height() + 2;
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  // The legend box is one line per entry plus 3 pixels above and below.
  painter.drawRect(QRect(lx, ly, legendWidth, static_cast<int>(entries.size()) * lineHeight + 6));
  ly += 3;
  for (size_t i = 0; i < entries.size(); ++i) {
    const double cy = ly + lineHeight / 2.0;
    const bool isCurve = i < plot.curves.size();
    // For curve entries this value wraps around, but it is read only in the reference branch.
    const size_t ref = i - plot.curves.size();
    if (isCurve) {
      const CrossValidationCurve& curve = plot.curves[i];
      const QColor colour = CurveColour(static_cast<size_t>(curve.colour), mono);
      // The curve index i matches c in the plotting loop, so monochrome dashes agree between
      // legend and plot.
      painter.setPen(CurvePen(curve, i, mono));
      painter.drawLine(QPointF(lx + 4, cy), QPointF(lx + 2.6 * h, cy));
      painter.setBrush(colour);
      painter.setPen(QPen(colour, 1));
      painter.drawEllipse(QPointF(lx + 1.3 * h + 2, cy), radius, radius);
      painter.setBrush(Qt::NoBrush);
    } else {
      const bool chosen = static_cast<int>(ref) == plot.chosenReference;
      painter.setPen(QPen(ReferenceColour(ref, mono), chosen ? 3 : 1.5, Qt::DashLine));
      painter.drawLine(QPointF(lx + 4, cy), QPointF(lx + 2.6 * h, cy));
    }
    painter.setPen(Qt::black);
    const QString text = QString::fromStdString(entries[i]);
    painter.drawText(QRectF(lx + 3 * h, ly, legendWidth - 3 * h, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    ly += lineHeight;
  }
  painter.end();
  return image;
}

}  // namespace vorel
