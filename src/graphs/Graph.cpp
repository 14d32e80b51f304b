/*
 * Lays out and paints one or two stacked graphs, each with up to three MaskedSeries curves, plus
 * an optional shaded band and a dashed vertical marker on the first graph. Render makes an image
 * at a device pixel ratio and hands it to Paint. Paint runs a fixed order: DoLayout sets the
 * margins and the X range, ComputeSteps and ComputeYRanges fill the scales, FitScaleDecimals may
 * widen the left margin and rerun ComputeSteps, and then scales, texts, band and curves are drawn.
 * All of these steps share layout_, which IndexAt, ValueAt and GraphAt read back after a
 * successful Paint. Curve c of graph i sits at index i * curveCount_ + c.
 */
#include "graphs/Graph.h"

#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "graphs/GraphFont.h"

namespace vorel {
namespace {

// Truncation toward zero of a pixel coordinate, kept inside a range that
// QPainter handles; NaN maps to 0.
int Trunc(double v) {
  // NaN is tested first because clamp passes it through and casting NaN to int is undefined; the
  // clamp keeps the cast inside int range. The cast then truncates, so 3.7 gives 3 and -3.7 gives
  // -3.
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

// A value in fixed notation with the given number of decimals ("%.<n>lf").
std::string FormatFixed(double v, int decimals) {
  // The first snprintf only measures the text. The second writes size + 1 bytes, so the terminator
  // lands on the string's own final null. For example, FormatFixed(2.5, 2) measures 4 and yields
  // "2.50".
  decimals = std::clamp(decimals, 0, 100);
  const int size = std::snprintf(nullptr, 0, "%.*f", decimals, v);
  std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, v);
  return text;
}

// The explicit length means the bytes are read as UTF-8 up to size(), not up to the first null.
QString ToQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Left/top aligned text: (x, y) is the top left corner of the text cell.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text) {
  // QPainter::drawText takes the baseline, so the ascent is added to turn the top edge into a
  // baseline.
  painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

int TextWidth(const QFont& font, const std::string& text) {
  return QFontMetrics(font).horizontalAdvance(ToQString(text));
}

// Least and greatest present value of a curve among from..to; values that are
// not finite are never drawn and count as missing (MaskedSeries::MinValid).
struct ValueRange {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  bool any = false;
};

// This relies on MaxValid having a value whenever MinValid does over the same range.
ValueRange RangeOf(const MaskedSeries& curve, int from, int to) {
  ValueRange range;
  const std::optional<double> low = curve.MinValid(from, to);
  if (low) {
    range.low = *low;
    range.high = *curve.MaxValid(from, to);
    range.any = true;
  }
  return range;
}

// Adds a curve's range to [low, high]; a curve with nothing to show counts as
// -10 to 10.
void Widen(double& low, double& high, const ValueRange& range) {
  // For example, an empty curve widened into an empty [inf, -inf] gives [-10, 10].
  low = std::min(low, range.any ? range.low : -10.0);
  high = std::max(high, range.any ? range.high : 10.0);
}

// The pens of one drawing, chosen by the monochrome option.
struct StyleSet {
  // These are indexed by the curve's position within its graph (0..2), which is why Setup clamps
  // curveCount to 3.
  QPen curve[3];
  QColor marker[3];
  QPen grid;
  QPen zero;
  QPen frame;
  QPen missing;
  QPen legendBox;

  // In monochrome the curves differ only by width and dash: a lone curve is 2 pixels wide,
  // otherwise curve 0 is 1 pixel, curve 1 is 2 pixels and curve 2 is dotted.
  StyleSet(bool monochrome, int curveCount) {
    frame = QPen(Qt::black, 1, Qt::SolidLine);
    legendBox = QPen(Qt::black, 1, Qt::DotLine);
    if (!monochrome) {
      const QColor colours[3] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 255, 0)};
      for (int j = 0; j < 3; ++j) {
        curve[j] = QPen(colours[j], 1, Qt::SolidLine);
        marker[j] = colours[j];
      }
      grid = QPen(QColor(210, 210, 210), 1, Qt::SolidLine);
      zero = QPen(QColor(0, 0, 255), 1, Qt::SolidLine);
      missing = QPen(Qt::black, 1, Qt::DotLine);
    } else {
      curve[0] = QPen(Qt::black, curveCount == 1 ? 2 : 1, Qt::SolidLine);
      curve[1] = QPen(Qt::black, 2, Qt::SolidLine);
      curve[2] = QPen(Qt::black, 1, Qt::DotLine);
      for (QColor& m : marker) m = Qt::black;
      grid = QPen(Qt::black, 1, Qt::DotLine);
      zero = QPen(Qt::black, 1, Qt::SolidLine);
      missing = QPen(QBrush(Qt::black), 2, Qt::DashLine, Qt::FlatCap);
    }
  }
};

// Collects the primitives of one curve and draws them in batches. Markers and
// line segments of a curve share one colour and are opaque, so their order
// among themselves does not matter; the order between them and the
// missing-value marks is kept by flushing whenever the kind changes. Within a
// batch, pieces that cover the same pixels are merged: connected vertical
// segments of one pixel column become one line (solid pens only), and the
// markers of one column become one rectangle per overlapping run. Dense
// series put many points on one column, so this keeps the drawing linear with
// a small constant; the pixels are those of drawing every piece on its own.
class CurveBatch {
 public:
  // Merging is limited to solid pens, because a dashed or dotted pattern restarts on each line
  // drawn separately.
  CurveBatch(QPainter& painter, const QPen& line, const QColor& marker, const QPen& missing)
      : painter_(painter),
        line_(line),
        marker_(marker),
        missing_(missing),
        mergeLines_(line.style() == Qt::SolidLine) {}
  // Whatever is still pending is drawn when the batch leaves scope, so one batch per curve draws
  // that curve at the end of its loop body.
  ~CurveBatch() { Flush(); }

  void Segment(const QLine& l) {
    Switch(kCurve);
    // Two vertical segments in one column merge when they overlap or touch. For example, stored
    // (5,10)-(5,20) and new (5,18)-(5,30) become (5,10)-(5,30).
    if (mergeLines_ && l.x1() == l.x2() && !lines_.isEmpty()) {
      QLine& last = lines_.back();
      const int lo = std::min(l.y1(), l.y2());
      const int hi = std::max(l.y1(), l.y2());
      if (last.x1() == l.x1() && last.x2() == l.x1() && lo <= last.y2() && hi >= last.y1()) {
        // Stored with y1 <= y2.
        last.setLine(l.x1(), std::min(lo, last.y1()), l.x1(), std::max(hi, last.y2()));
        return;
      }
    }
    if (mergeLines_ && l.x1() == l.x2()) {
      // Vertical segments are stored top-first, so the overlap test above can compare y1 and y2
      // directly.
      lines_.append(QLine(l.x1(), std::min(l.y1(), l.y2()), l.x1(), std::max(l.y1(), l.y2())));
    } else if (lines_.isEmpty() || lines_.back() != l) {
      lines_.append(l);
    }
  }
  // The outline of (x - 1, y - 1)..(x + 1, y + 1) stroked 3 pixels wide: the
  // 5 x 5 square around (x, y).
  void Marker(int x, int y) {
    Switch(kCurve);
    // Markers gather per column; moving to a new x turns the previous column into rectangles.
    if (x != columnX_) FlushColumn();
    columnX_ = x;
    columnY_.push_back(y);
  }
  void MissingMark(const QLine& l) {
    Switch(kMissing);
    if (lines_.isEmpty() || lines_.back() != l) lines_.append(l);
  }

 private:
  enum Kind { kNone, kCurve, kMissing };

  // Any change of kind draws what was gathered, so missing marks and curve pieces keep their call
  // order.
  void Switch(Kind kind) {
    if (kind != kind_) Flush();
    kind_ = kind;
  }
  void FlushColumn() {
    if (columnY_.empty()) return;
    // Each marker covers y - 2..y + 2, and a new rectangle starts only when the gap leaves at
    // least one free pixel row. For ys 10, 13, 30 this gives the rectangles 8..15 and 28..32.
    std::sort(columnY_.begin(), columnY_.end());
    int top = columnY_.front() - 2;
    int bottom = columnY_.front() + 2;
    for (int y : columnY_) {
      if (y - 2 > bottom + 1) {
        rects_.append(QRect(QPoint(columnX_ - 2, top), QPoint(columnX_ + 2, bottom)));
        top = y - 2;
      }
      bottom = y + 2;
    }
    rects_.append(QRect(QPoint(columnX_ - 2, top), QPoint(columnX_ + 2, bottom)));
    columnY_.clear();
  }
  void Flush() {
    if (kind_ == kCurve) {
      // Pending markers of the last column must become rectangles before anything is drawn.
      FlushColumn();
      if (!lines_.isEmpty()) {
        painter_.setPen(line_);
        painter_.drawLines(lines_);
      }
      if (!rects_.isEmpty()) {
        // The rectangles are filled with no outline, and the brush is reset afterwards so later
        // drawing on the same painter is unfilled.
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(marker_);
        painter_.drawRects(rects_);
        painter_.setBrush(Qt::NoBrush);
      }
    } else if (kind_ == kMissing && !lines_.isEmpty()) {
      painter_.setPen(missing_);
      painter_.drawLines(lines_);
    }
    lines_.clear();
    rects_.clear();
    columnY_.clear();
    // The column is reset so the next Marker never merges with a column from an earlier batch of
    // markers.
    columnX_ = std::numeric_limits<int>::min();
    kind_ = kNone;
  }

  QPainter& painter_;
  QPen line_;
  QColor marker_;
  QPen missing_;
  bool mergeLines_;
  Kind kind_ = kNone;
  QVector<QLine> lines_;
  QVector<QRect> rects_;
  int columnX_ = std::numeric_limits<int>::min();
  std::vector<int> columnY_;
};

}  // namespace

Graph::Graph() {
  // The fonts are built from the options as they are at construction; Setup rebuilds them.
  options_.SetFontHeight(options_.FontHeight);
  normalFont_ = MakeGraphFont(options_.FontHeight, options_.normalFontWidth);
  largeFont_ = MakeGraphFont(options_.largeFontHeight, options_.largeFontWidth);
}

void Graph::Setup(int width, int height, int graphCount, int curveCount, int labelOrigin) {
  width_ = width;
  height_ = height;
  // Setup clears the band, the marker position and the mark modes, so these must be set after
  // Setup, not before.
  graphCount_ = std::clamp(graphCount, 1, 2);
  curveCount_ = std::clamp(curveCount, 1, 3);
  labelOrigin_ = labelOrigin;
  monochrome_ = options_.Monochrome;
  bandLower_ = MaskedSeries();
  bandUpper_ = MaskedSeries();
  markerAt_ = 0;
  markModes_.clear();
  normalFont_ = MakeGraphFont(options_.FontHeight, options_.normalFontWidth);
  largeFont_ = MakeGraphFont(options_.largeFontHeight, options_.largeFontWidth);
}

int Graph::BandTop(int i) const {
  // The product is computed in long long so i * height_ cannot overflow. With height 601 and two
  // graphs, band 0 is 0..300 and band 1 is 300..601.
  return graphCount_ == 1 ? 0 : static_cast<int>(static_cast<long long>(i) * height_ / 2);
}

int Graph::BandBottom(int i) const {
  return graphCount_ == 1 ? height_ : static_cast<int>(static_cast<long long>(i + 1) * height_ / 2);
}

// Index p is 1-based; layout_.first maps to leftMargin. For example, with first 10, sx 2.5 and
// leftMargin 40, p 14 maps to 50.
int Graph::XOf(int p) const { return Trunc((p - layout_.first) * layout_.sx + layout_.leftMargin); }

int Graph::YOf(int graph, double v) const {
  const int bottom = PlotBottom(graph);
  const int top = PlotTop(graph);
  const double lo = layout_.yLow[graph];
  const double hi = layout_.yHigh[graph];
  // This maps lo to bottom and hi to top linearly. It relies on ComputeYRanges leaving hi != lo
  // for every graph.
  return Trunc(bottom - (bottom - top) * (v - lo) / (hi - lo));
}

// This is the inverse of XOf and returns a fractional index; a zero or negative scale falls back
// to the first index.
double Graph::IndexAt(int x) const {
  if (layout_.sx <= 0) return layout_.first;
  return layout_.first + (x - layout_.leftMargin) / layout_.sx;
}

double Graph::ValueAt(int graph, int y) const {
  const int bottom = PlotBottom(graph);
  const int top = PlotTop(graph);
  if (bottom == top || graph < 0 || graph >= static_cast<int>(layout_.yLow.size())) return 0.0;
  const double lo = layout_.yLow[graph];
  const double hi = layout_.yHigh[graph];
  // This is the inverse of YOf, giving 0 for a flat plot or a graph index outside the computed
  // ranges.
  return lo + (hi - lo) * (bottom - y) / static_cast<double>(bottom - top);
}

int Graph::GraphAt(int x, int y) const {
  // This returns -1 unless the last Paint got past its size checks, since the layout is only
  // meaningful then.
  if (!drewGraphs_ || x < PlotLeft() || x > PlotRight()) return -1;
  for (int i = 0; i < graphCount_; ++i) {
    if (y >= PlotTop(i) && y <= PlotBottom(i)) return i;
  }
  return -1;
}

const std::string& Graph::TextAt(const std::vector<std::string>& lines, int index) const {
  // A function-local static is returned for an index out of range, so the reference stays valid
  // after the call.
  static const std::string kEmpty;
  return index >= 0 && index < static_cast<int>(lines.size()) ? lines[index] : kEmpty;
}

const MaskedSeries& Graph::CurveAt(int index) const {
  static const MaskedSeries kEmpty;
  return index >= 0 && index < static_cast<int>(curves_.size()) ? curves_[index] : kEmpty;
}

QImage Graph::Render(double devicePixelRatio) {
  drewGraphs_ = false;
  if (width_ <= 0 || height_ <= 0) return QImage();
  // The ratio is limited to 1..8, and NaN, infinity or anything below 1 become 1. With ratio 1.5
  // and width 401 the image is ceil(601.5) = 602 pixels wide.
  const double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio >= 1.0
                           ? std::min(devicePixelRatio, 8.0)
                           : 1.0;
  QImage image(static_cast<int>(std::ceil(width_ * ratio)),
               static_cast<int>(std::ceil(height_ * ratio)), QImage::Format_RGB32);
  if (image.isNull()) return image;  // no memory for a picture of this size
  // Device pixels at that ratio: the same layout in logical pixels, drawn
  // at full resolution (text and lines sharp on a high-density screen).
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QPainter painter(&image);
  Paint(painter);
  return image;
}

void Graph::Paint(QPainter& painter) {
  drewGraphs_ = false;
  if (width_ <= 0 || height_ <= 0) return;
  painter.setPen(QPen(Qt::black, 1));
  painter.setFont(normalFont_);

  // The minimum sizes are over 240 pixels high, and over 240 wide for one graph or over 480 for
  // two.
  bool fits = height_ > 240 && width_ > (graphCount_ == 1 ? 240 : 480);
  if (fits) {
    DoLayout(painter);
    // Margins grown by large fonts or long labels can leave no room to plot.
    for (int i = 0; i < graphCount_; ++i) {
      fits = fits && layout_.plotWidth >= 1 && PlotBottom(i) - PlotTop(i) >= 1;
    }
  }
  if (!fits) {
    DrawTextAt(painter, 0, 0, QString::fromLatin1(kTooSmallMessage));
    return;
  }
  drewGraphs_ = true;
  // Plot backgrounds.
  for (int i = 0; i < graphCount_; ++i) {
    painter.fillRect(QRect(QPoint(PlotLeft(), PlotTop(i)), QPoint(PlotRight(), PlotBottom(i))),
                     Qt::white);
  }
  // This order is required: the steps need plotWidth and plotHeight from DoLayout,
  // FitScaleDecimals needs the Y ranges and yStepCount, and every drawing step reads the final
  // layout_.
  ComputeSteps();
  ComputeYRanges();
  FitScaleDecimals(painter);
  DrawScales(painter);
  DrawTexts(painter);
  DrawBandAndMarker(painter);
  DrawCurves(painter);
}

void Graph::Render(QPaintDevice& surface) {
  // The picture is drawn at the surface's top left corner, at whatever ratio Render uses by
  // default.
  const QImage image = Render();
  if (image.isNull()) return;
  QPainter painter(&surface);
  painter.drawImage(QPoint(0, 0), image);
}

void Graph::DoLayout(QPainter& painter) {
  GraphOptions& o = options_;
  const int entries = graphCount_ * curveCount_;

  // Label-width range over the whole length of every curve.
  double lower = std::numeric_limits<double>::infinity();
  double upper = -lower;
  for (int c = 0; c < entries; ++c) {
    const MaskedSeries& curve = CurveAt(c);
    Widen(lower, upper, RangeOf(curve, 1, curve.length()));
  }
  // With manual Y bounds the data range is narrowed to them. With AutoY the computed range is
  // written back into the options, where ComputeYRanges reads it for the manual case.
  if (!o.AutoY) {
    lower = std::max(lower, o.YLowerBound);
    upper = std::min(upper, o.YUpperBound);
  } else {
    o.YLowerBound = lower;
    o.YUpperBound = upper;
  }
  layout_.labelLow = lower;
  layout_.labelHigh = upper;

  const QFontMetrics metrics = painter.fontMetrics();
  if (o.ShowScale) {
    // One decimal more than Precision is allowed for; the 4 pixels are the gap between the label
    // and the plot.
    const int decimals = o.Precision + 1;
    layout_.leftMargin =
        std::max(metrics.horizontalAdvance(ToQString(FormatFixed(LabelValue(lower), decimals))),
                 metrics.horizontalAdvance(ToQString(FormatFixed(LabelValue(upper), decimals)))) +
        4;
  } else {
    layout_.leftMargin = 10;
  }

  int legendTextWidth = 0;
  for (int c = 0; c < entries; ++c) {
    legendTextWidth =
        std::max(legendTextWidth, metrics.horizontalAdvance(ToQString(TextAt(texts_.legends, c))));
  }
  if (o.ShowLegends) {
    layout_.rightMargin = legendTextWidth + 32;
    layout_.legendWidth = legendTextWidth + 24;
    // The legend holds one row per curve, each at least 5 pixels high, plus a 1-pixel border.
    layout_.legendHeight = curveCount_ * std::max(o.FontHeight, 5) + 1;
  } else {
    layout_.rightMargin = 10;
    layout_.legendWidth = 0;
    layout_.legendHeight = 0;
  }

  // The first graph's texts set the margins of both graphs.
  const bool hasTitle = !TextAt(texts_.titles, 0).empty();
  const bool hasSubtitle = !TextAt(texts_.subtitles, 0).empty();
  // With a title and a subtitle the top margin is largeFontHeight + FontHeight + 1. With neither,
  // it is half a font height, truncated, + 1.
  layout_.topMargin = (hasTitle ? o.largeFontHeight : 0) + (hasSubtitle ? o.FontHeight : 0) +
                      (!hasTitle && !hasSubtitle ? Trunc(o.FontHeight * 0.5) : 0) + 1;
  const int lines = (TextAt(texts_.firstCaptions, 0).empty() ? 0 : 1) +
                    (TextAt(texts_.secondCaptions, 0).empty() ? 0 : 1) + (o.ShowScale ? 1 : 0);
  // The bottom margin is half a font height plus one font height per caption line and per scale
  // row. For example, FontHeight 14 with one caption and the scale gives 35.
  layout_.bottomMargin = Trunc(o.FontHeight * (lines + 0.5));

  // X range, falling back to the whole first curve.
  const int length = CurveAt(0).length();
  pointCount_ = length;
  // Manual X bounds are accepted only as 1 <= left < right <= length. Otherwise the whole first
  // curve is used and written back into the options.
  if (!o.AutoX && 1 <= o.XLeftBound && o.XLeftBound < o.XRightBound && o.XRightBound <= length) {
    layout_.first = o.XLeftBound;
    layout_.last = o.XRightBound;
  } else {
    layout_.first = 1;
    layout_.last = length;
    o.XLeftBound = 1;
    o.XRightBound = length;
  }

  layout_.labelOrigin = labelOrigin_;
  // Zero or negative origins are kept as they are; a positive origin below the first shown index
  // is raised to it.
  if (layout_.labelOrigin > 0 && layout_.labelOrigin < layout_.first) {
    layout_.labelOrigin = layout_.first;
  }

  layout_.plotWidth = PlotRight() - PlotLeft();
  layout_.plotHeight = PlotBottom(graphCount_ - 1) - PlotTop(graphCount_ - 1);
}

void Graph::ComputeSteps() {
  Layout& l = layout_;
  const long long pw = l.plotWidth;
  const int span = l.last - l.first;
  if (span <= 0) {
    // One point (or none): a single step of one index across the plot.
    l.sx = static_cast<double>(pw);
    l.xLabelStep = 1;
    l.xStep = static_cast<double>(pw);
    l.xStepCount = 1;
  } else {
    // For example, with pw 600, indices 1..1000 (span 999) and normalFontWidth 7, a label is 7 *
    // (4 + 2) = 42 wide, k = 41958 / 600 + 1 = 70, xStep is about 42.04 pixels, and there are 14
    // steps.
    l.sx = static_cast<double>(pw) / span;
    const long long labelWidth = static_cast<long long>(options_.normalFontWidth) *
                                 (static_cast<long long>(std::to_string(l.last).size()) + 2);
    // The first k whose step pw * k / span is wider than a label; every
    // (span div k) * k <= span, so the labels always fit in the plot width.
    const long long k = labelWidth <= 0 ? 1 : labelWidth * span / pw + 1;
    l.xLabelStep = static_cast<int>(std::min<long long>(k, std::numeric_limits<int>::max()));
    l.xStep = static_cast<double>(pw) * static_cast<double>(k) / span;
    l.xStepCount = static_cast<int>(span / k);
  }

  // Y steps: at least one.
  const double ph = l.plotHeight;
  int n = 100;
  double step = ph / n;
  if (graphCount_ == 1) {
    // For a single graph, n counts down from 100 until a step is at least two font heights. With
    // ph 400 and FontHeight 14, n becomes 14.
    while (step < 2.0 * options_.FontHeight && n > 1) {
      --n;
      step = ph / n;
    }
  } else {
    // For two graphs, n halves (100, 50, 25, 12, 6, 3, 1) until a step reaches largeFontHeight.
    // With ph 200 and largeFontHeight 20, n becomes 6.
    while (step < options_.largeFontHeight && n > 1) {
      n /= 2;
      step = ph / n;
    }
  }
  l.yStepCount = n;
  l.yStep = step;
}

void Graph::ComputeYRanges() {
  const GraphOptions& o = options_;
  layout_.yLow.assign(graphCount_, 0.0);
  layout_.yHigh.assign(graphCount_, 0.0);
  for (int i = 0; i < graphCount_; ++i) {
    double lo = o.YLowerBound;
    double hi = o.YUpperBound;
    // Manual bounds are used as they are; bounds that enclose no interval
    // (possible only from a hand-edited settings file) fall back to the
    // automatic range.
    if (o.AutoY || !(hi > lo) || !std::isfinite(hi - lo)) {
      lo = std::numeric_limits<double>::infinity();
      hi = -lo;
      for (int j = 0; j < curveCount_; ++j) {
        // Only this graph's curves over the visible X range are counted. Because of Widen, a curve
        // with nothing present there stretches the range to at least -10..10.
        Widen(lo, hi, RangeOf(CurveAt(i * curveCount_ + j), layout_.first, layout_.last));
      }
      for (const MaskedSeries* band : {&bandLower_, &bandUpper_}) {
        const int to = std::min(layout_.last, band->length());
        // The band is drawn on the first graph only, so only that graph's range includes it,
        // clipped to the band's own length.
        if (i == 0 && layout_.first <= to) Widen(lo, hi, RangeOf(*band, layout_.first, to));
      }
      // A nearly flat range is opened by 10 on each side, so all values of 3 give -7..13. This
      // also keeps YOf from dividing by zero.
      if (std::abs(hi - lo) < 0.0001) {
        lo -= 10;
        hi += 10;
      }
    }
    layout_.yLow[i] = lo;
    layout_.yHigh[i] = hi;
  }
}

int Graph::DistinctDecimals(const std::vector<double>& labels, int precision) {
  precision = std::max(precision, 0);
  // This finds the least d from precision to 9 at which neighbouring labels print differently. For
  // example, 0, 0.02 and 0.04 at precision 1 give 2.
  for (int d = precision; d <= 9; ++d) {
    bool distinct = true;
    for (size_t k = 1; k < labels.size() && distinct; ++k) {
      distinct = FormatFixed(labels[k - 1], d) != FormatFixed(labels[k], d);
    }
    if (distinct) return d;
  }
  // If no d up to 9 separates the labels, the given precision is used unchanged.
  return precision;
}

int Graph::ScaleDecimals(double lo, double hi, int steps, int precision) {
  precision = std::max(precision, 0);
  if (steps < 1 || !(hi > lo) || !std::isfinite(hi - lo)) return precision;
  std::vector<double> labels(static_cast<size_t>(steps) + 1);
  // There are steps + 1 evenly spaced labels from lo to hi inclusive.
  for (int s = 0; s <= steps; ++s) labels[static_cast<size_t>(s)] = lo + (hi - lo) * s / steps;
  return DistinctDecimals(labels, precision);
}

double Graph::LabelValue(double plotted) const {
  // With LogScale the plotted value is an exponent, so plotted 2 is labelled 100.
  return options_.LogScale ? std::pow(10.0, plotted) : plotted;
}

void Graph::FitScaleDecimals(QPainter& painter) {
  Layout& l = layout_;
  l.yDecimals = std::max(options_.Precision, 0);
  if (!options_.ShowScale) return;
  for (int i = 0; i < graphCount_; ++i) {
    const double lo = l.yLow[i];
    const double hi = l.yHigh[i];
    if (!(hi > lo) || !std::isfinite(hi - lo) || l.yStepCount < 1) continue;
    std::vector<double> labels(static_cast<size_t>(l.yStepCount) + 1);
    for (int s = 0; s <= l.yStepCount; ++s) {
      labels[static_cast<size_t>(s)] = LabelValue(lo + (hi - lo) * s / l.yStepCount);
    }
    // Both graphs share one decimal count, the largest any of them needs.
    l.yDecimals = std::max(l.yDecimals, DistinctDecimals(labels, options_.Precision));
  }
  if (l.yDecimals <= options_.Precision) return;
  // Longer labels: the left margin grows to hold them and the X steps follow.
  const QFontMetrics metrics = painter.fontMetrics();
  int widest = 0;
  for (int i = 0; i < graphCount_; ++i) {
    // Only the two end labels are measured for width.
    for (double v : {l.yLow[i], l.yHigh[i]}) {
      widest = std::max(widest, metrics.horizontalAdvance(
                                    ToQString(FormatFixed(LabelValue(v), l.yDecimals))));
    }
  }
  // The margin only grows, and only when the wider labels still leave the plot at least one pixel.
  // After growing it, the plot width and the X steps are recomputed.
  if (widest + 4 <= l.leftMargin || widest + 4 >= PlotRight() - 1) return;
  l.leftMargin = widest + 4;
  l.plotWidth = PlotRight() - PlotLeft();
  ComputeSteps();
}

void Graph::DrawScales(QPainter& painter) const {
  const GraphOptions& o = options_;
  const Layout& l = layout_;
  const StyleSet styles(monochrome_, curveCount_);
  const int w = o.normalFontWidth;
  painter.setFont(normalFont_);
  for (int i = 0; i < graphCount_; ++i) {
    const int left = PlotLeft();
    const int right = PlotRight();
    const int top = PlotTop(i);
    const int bottom = PlotBottom(i);
    const double lo = l.yLow[i];
    const double hi = l.yHigh[i];

    for (int s = 0; s <= l.yStepCount; ++s) {
      // Y lines are spaced from the bottom by yStep. A label is raised by half a font height so it
      // is centred on its line.
      const int y = Trunc(bottom - s * l.yStep);
      if (o.ShowScale) {
        painter.setPen(styles.frame);
        const double value = lo + (hi - lo) * s / l.yStepCount;
        DrawTextAt(painter, 2, Trunc(y - Trunc(o.FontHeight * 0.5)),
                   ToQString(FormatFixed(LabelValue(value), l.yDecimals)));
      }
      if (o.ShowGrid) {
        painter.setPen(styles.grid);
        painter.drawLine(left, y, right, y);
      }
    }

    for (int m = 0; m <= l.xStepCount; ++m) {
      const int x = Trunc(m * l.xStep) + left;
      if (o.ShowScale) {
        painter.setPen(styles.frame);
        // X labels count from labelOrigin in steps of xLabelStep, not from the first shown index.
        const std::string label = std::to_string(static_cast<long long>(l.labelOrigin) +
                                                 static_cast<long long>(m) * l.xLabelStep);
        const int c = static_cast<int>(label.size());
        const int labelY =
            graphCount_ == 1 ? Trunc(bottom + w * 0.5) : Trunc(bottom + o.FontHeight * 0.5);
        // A label is centred under its tick by assuming every character is normalFontWidth wide.
        DrawTextAt(painter, Trunc(m * l.xStep - c * w * 0.5) + left, labelY, ToQString(label));
      }
      if (o.ShowGrid) {
        painter.setPen(styles.grid);
        painter.drawLine(x, bottom, x, top);
      }
    }

    // The zero line is drawn only when 0 lies strictly inside the range.
    if (lo < 0 && 0 < hi) {
      painter.setPen(styles.zero);
      const int y0 = YOf(i, 0.0);
      painter.drawLine(left, y0, right, y0);
    }

    // The frame is drawn after the grid and the zero line, so it stays on top of them.
    painter.setPen(styles.frame);
    painter.drawLine(left, top, right, top);
    painter.drawLine(right, top, right, bottom);
    painter.drawLine(right, bottom, left, bottom);
    painter.drawLine(left, bottom, left, top);
  }

  painter.setPen(styles.frame);
  for (int i = 0; i + 1 < graphCount_; ++i) {
    // A separator line runs between the bands, across the full width.
    painter.drawLine(0, BandBottom(i), width_, BandBottom(i));
  }
}

void Graph::DrawTexts(QPainter& painter) const {
  const GraphOptions& o = options_;
  const StyleSet styles(monochrome_, curveCount_);
  const int h = o.FontHeight;
  // Titles and captions are centred on the plot area, not on the whole picture.
  const int centre = Trunc(layout_.plotWidth * 0.5 + PlotLeft());
  const bool stacked = graphCount_ > 1;
  const QPen textPen(Qt::black, 1);

  for (int i = 0; i < graphCount_; ++i) {
    const int top = PlotTop(i);
    const int bottom = PlotBottom(i);
    const int bandTop = stacked ? BandTop(i) : 0;
    painter.setPen(textPen);

    const std::string& title = TextAt(texts_.titles, i);
    if (!title.empty()) {
      painter.setFont(largeFont_);
      DrawTextAt(painter, centre - Trunc(TextWidth(largeFont_, title) * 0.5),
                 stacked ? bandTop + 1 : 0, ToQString(title));
    }
    painter.setFont(normalFont_);
    const auto centred = [&](const std::string& text, int y) {
      if (text.empty()) return;
      DrawTextAt(painter, centre - Trunc(TextWidth(normalFont_, text) * 0.5), y, ToQString(text));
    };
    // The subtitle sits under the title when there is one, otherwise at the top of its band.
    centred(TextAt(texts_.subtitles, i), (title.empty() ? 0 : o.largeFontHeight) + 1 + bandTop);
    const int s = o.ShowScale ? 1 : 0;
    const std::string& first = TextAt(texts_.firstCaptions, i);
    centred(first, Trunc(bottom + h * s + h * 0.5));
    const int c1 = first.empty() ? 0 : 1;
    // The second caption moves up by one row when the first caption is empty.
    centred(TextAt(texts_.secondCaptions, i), Trunc(bottom + h * s + h * c1 + h * 0.5));

    if (o.ShowLegends) {
      const int r = width_ - layout_.rightMargin;
      painter.setPen(styles.legendBox);
      painter.setBrush(Qt::NoBrush);
      // The box from (R + 5, top) to (R + 5 + width, top + height), its right and
      // bottom edges excluded, as the empty page's frame.
      painter.drawRect(r + 5, top, layout_.legendWidth - 1, layout_.legendHeight - 1);
      for (int j = 0; j < curveCount_; ++j) {
        const int y = Trunc(top + j * h + h * 0.5 + 1);
        painter.setPen(styles.curve[j]);
        painter.drawLine(r + 8, y, r + 26, y);
        painter.setPen(textPen);
        DrawTextAt(painter, r + 28, top + j * h + 1,
                   ToQString(TextAt(texts_.legends, i * curveCount_ + j)));
      }
    }
  }
}

void Graph::DrawBandAndMarker(QPainter& painter) const {
  if (graphCount_ < 1) return;
  const Layout& l = layout_;
  painter.save();
  // The band and marker are clipped to the first graph's plot, so out-of-range values cannot paint
  // onto the margins.
  painter.setClipRect(QRect(QPoint(PlotLeft(), PlotTop(0)), QPoint(PlotRight(), PlotBottom(0))));
  // The band as one polygon per run of indices where both bounds are present.
  const int end = std::min({l.last, bandLower_.length(), bandUpper_.length()});
  const QColor shade = monochrome_ ? QColor(215, 215, 215) : QColor(255, 214, 170);
  int p = l.first;
  while (p <= end) {
    while (p <= end && !(bandLower_.isValid(p) && bandUpper_.isValid(p))) ++p;
    if (p > end) break;
    QPolygon upper, lower;
    for (; p <= end && bandLower_.isValid(p) && bandUpper_.isValid(p); ++p) {
      upper << QPoint(XOf(p), YOf(0, bandUpper_.value(p)));
      lower << QPoint(XOf(p), YOf(0, bandLower_.value(p)));
    }
    QPolygon area = upper;
    // The upper edge runs left to right and the lower edge is appended right to left, so the
    // outline closes without crossing itself.
    for (int k = lower.size() - 1; k >= 0; --k) area << lower[k];
    painter.setPen(QPen(shade.darker(115), 1));
    painter.setBrush(shade);
    painter.drawPolygon(area);
  }
  // The marker is drawn only when its index lies in the shown range; with first >= 1, a markerAt_
  // of 0 draws nothing.
  if (markerAt_ >= l.first && markerAt_ <= l.last) {
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawLine(XOf(markerAt_), PlotTop(0), XOf(markerAt_), PlotBottom(0));
  }
  painter.restore();
}

void Graph::DrawCurves(QPainter& painter) const {
  const GraphOptions& o = options_;
  const Layout& l = layout_;
  const StyleSet styles(monochrome_, curveCount_);

  for (int i = 0; i < graphCount_; ++i) {
    const int top = PlotTop(i);
    const int bottom = PlotBottom(i);
    const double lo = l.yLow[i];
    const double hi = l.yHigh[i];
    for (int j = 0; j < curveCount_; ++j) {
      const MaskedSeries& curve = CurveAt(i * curveCount_ + j);
      // Curves of length 0 are skipped before the pointers below are made.
      if (curve.length() == 0) continue;  // a result not computed: no curve, no pointers into it
      const int end = std::min(l.last, curve.length());
      // Each pointer is offset by one so that v[p] and f[p] use the same 1-based index as the
      // series.
      const double* v = curve.values().data() - 1;  // 1-based
      const std::uint8_t* f = curve.flags().data() - 1;
      CurveBatch batch(painter, styles.curve[j], styles.marker[j], styles.missing);
      const int mode = static_cast<size_t>(j) < markModes_.size() ? markModes_[j] : kMarkAll;
      int firstPresent = curve.length() + 1;
      int lastPresent = 0;
      // In kMarkInner mode, missing values are marked only strictly between the first and last
      // present values of the whole curve. Other modes besides kMarkAll mark none.
      if (mode == kMarkInner) {
        for (int p = 1; p <= curve.length(); ++p) {
          if (f[p] != 0) {
            firstPresent = std::min(firstPresent, p);
            lastPresent = p;
          }
        }
      }
      const auto inner = [&](int p) { return firstPresent < p && p < lastPresent; };

      for (int p = l.first; p <= end; ++p) {
        const int x = XOf(p);
        if (f[p] == 0) {
          const bool marked = mode == kMarkAll || (mode == kMarkInner && inner(p));
          // No missing mark is drawn on the first or last shown index, where it would lie on the
          // frame.
          if (o.ShowMV && marked && p != l.first && p != l.last) {
            batch.MissingMark(QLine(x, top, x, bottom));
          }
          continue;
        }
        const double v1 = v[p];
        // A marker is drawn only when its value lies inside [lo, hi].
        if (o.ShowPoints && lo <= v1 && v1 <= hi) batch.Marker(x, YOf(i, v1));
        // A segment needs a present next value within both the shown range and the curve.
        if (p >= l.last || p + 1 > curve.length() || f[p + 1] == 0) continue;

        // The segment to the next point, clipped to the band [lo, hi].
        const double v2 = v[p + 1];
        const int x2 = XOf(p + 1);
        if (lo <= v1 && v1 <= hi && lo <= v2 && v2 <= hi) {
          batch.Segment(QLine(x, YOf(i, v1), x2, YOf(i, v2)));
          continue;
        }
        // The in-range test above already failed for NaN, so non-finite values are dropped here
        // rather than being interpolated.
        if ((v1 > hi && v2 > hi) || (v1 < lo && v2 < lo) || !std::isfinite(v1) ||
            !std::isfinite(v2)) {
          continue;
        }
        const auto crossing = [&](double level) { return (level - v1) / (v2 - v1); };
        // The fractions t0 and t1 cut the segment where it enters and leaves [lo, hi]. For
        // example, with lo 0, hi 10, v1 5 and v2 15, t0 is 0 and t1 is 0.5, so the segment is
        // drawn from x to its midpoint, ending on the top edge.
        const double t0 = v1 > hi ? crossing(hi) : v1 < lo ? crossing(lo) : 0.0;
        const double t1 = v2 > hi ? crossing(hi) : v2 < lo ? crossing(lo) : 1.0;
        if (!(t1 > t0)) continue;  // touches the band in one point only
        const auto edgeY = [&](double value) {
          return value > hi ? top : value < lo ? bottom : YOf(i, value);
        };
        batch.Segment(
            QLine(Trunc(x + (x2 - x) * t0), edgeY(v1), Trunc(x + (x2 - x) * t1), edgeY(v2)));
      }
    }
  }
}

}  // namespace vorel
