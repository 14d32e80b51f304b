/*
 * Turns pointer gestures on a drawn Graph into edits of its GraphOptions. Rectangle zoom, zoom
 * about a point and pan all end in SetIndexRange or SetValueRange, which write the bounds and
 * switch AutoX/AutoY off. Each of them, and Reset, reports a change by comparing the options with
 * a copy taken beforehand. Pixels are converted through the layout of the graph's last drawing
 * (IndexAt, ValueAt, first/last, yLow/yHigh), so a Render must precede these calls, and the new
 * range shows only at the next Render.
 */
#include "graphs/GraphZoom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "graphs/Graph.h"

namespace vorel {

bool GraphZoom::ZoomsValues(const Graph& graph) { return graph.graphCount() == 1; }

bool GraphZoom::Zoomed(const GraphOptions& o) { return !o.AutoX || !o.AutoY; }

bool GraphZoom::SetIndexRange(const Graph& graph, GraphOptions& o, double left, double right) {
  const int n = graph.pointCount();
  // With fewer than two points there is no range one index wide; NaN or infinite ends are refused.
  if (n < 2 || !std::isfinite(left) || !std::isfinite(right)) return false;
  if (left > right) std::swap(left, right);
  int first = static_cast<int>(std::lround(left));
  int last = static_cast<int>(std::lround(right));
  // Keeps the range at least one index wide: left 4.4 and right 4.6 both round to 4, giving 4..5.
  if (last - first < 1) last = first + 1;
  // A range pushed past an end keeps its width.
  if (first < 1) {
    // Example with n = 100: -2..7 becomes 1..10, and 95..104 becomes 91..100. The max below
    // catches a range wider than the whole series.
    last += 1 - first;
    first = 1;
  }
  if (last > n) {
    first -= last - n;
    last = n;
  }
  first = std::max(first, 1);
  const bool whole = first == 1 && last == n;
  const GraphOptions before = o;
  o.XLeftBound = first;
  o.XRightBound = last;
  // Covering exactly 1..n turns AutoX back on, so zooming fully out ends the zoom.
  o.AutoX = whole;  // the whole series is the automatic range
  return !(o == before);
}

bool GraphZoom::SetValueRange(GraphOptions& o, double low, double high) {
  if (low > high) std::swap(low, high);
  // The swap comes before the checks; NaN fails isfinite, and equal ends fail high > low.
  if (!std::isfinite(low) || !std::isfinite(high) || !(high > low)) return false;
  // Below a millionth of the values' size the scale labels cannot tell the
  // steps apart any more.
  if (high - low < 1e-9 * std::max(std::abs(low), std::abs(high))) return false;
  const GraphOptions before = o;
  o.AutoY = false;
  o.YLowerBound = low;
  o.YUpperBound = high;
  return !(o == before);
}

bool GraphZoom::ZoomToRect(const Graph& graph, GraphOptions& o, int x0, int y0, int x1, int y1) {
  // A drag narrower than 3 pixels counts as a click and changes nothing.
  if (!graph.drewGraphs() || std::abs(x1 - x0) < 3) return false;
  bool changed = SetIndexRange(graph, o, graph.IndexAt(x0), graph.IndexAt(x1));
  const int g = graph.GraphAt(x0, y0);
  // The value range changes only when the drag starts on graph 0 of a one-graph panel and is at
  // least 3 pixels tall. Corners in either order work because SetValueRange swaps them.
  if (ZoomsValues(graph) && g == 0 && std::abs(y1 - y0) >= 3) {
    changed = SetValueRange(o, graph.ValueAt(0, y0), graph.ValueAt(0, y1)) || changed;
  }
  return changed;
}

bool GraphZoom::ZoomAround(const Graph& graph, GraphOptions& o, int x, int y, double factor) {
  if (!graph.drewGraphs() || !(factor > 0) || !std::isfinite(factor)) return false;
  const Graph::Layout& l = graph.layout();
  // The clamp keeps the anchor inside the shown range. Example: first 1, last 101, anchor 51 and
  // factor 0.5 give 26..76.
  const double at =
      std::clamp(graph.IndexAt(x), static_cast<double>(l.first), static_cast<double>(l.last));
  bool changed = SetIndexRange(graph, o, at - (at - l.first) * factor, at + (l.last - at) * factor);
  if (ZoomsValues(graph) && graph.GraphAt(x, y) == 0 && !l.yLow.empty()) {
    const double v = graph.ValueAt(0, y);
    const double lo = l.yLow[0];
    const double hi = l.yHigh[0];
    if (factor > 1 && o.AutoY) return changed;  // out of the automatic range: nothing more to see
    changed = SetValueRange(o, v - (v - lo) * factor, v + (hi - v) * factor) || changed;
  }
  return changed;
}

bool GraphZoom::Pan(const Graph& graph, GraphOptions& o, int dx, int dy) {
  if (!graph.drewGraphs()) return false;
  const Graph::Layout& l = graph.layout();
  bool changed = false;
  // X pans only when it is already zoomed; with AutoX on, the whole series is shown and there is
  // nothing to move.
  if (dx != 0 && l.sx > 0 && !o.AutoX) {
    // Dividing by sx (pixels per index) converts pixels to indices. A drag to the right (dx > 0)
    // shows earlier indices.
    const double shift = -dx / l.sx;
    changed = SetIndexRange(graph, o, l.first + shift, l.last + shift);
  }
  if (dy != 0 && ZoomsValues(graph) && !o.AutoY && !l.yLow.empty()) {
    const int height = graph.PlotBottom(0) - graph.PlotTop(0);
    if (height > 0) {
      // Pixels times value per pixel row. A downward drag (dy > 0) raises both ends, showing
      // higher values.
      const double shift = dy * (l.yHigh[0] - l.yLow[0]) / height;
      changed = SetValueRange(o, l.yLow[0] + shift, l.yHigh[0] + shift) || changed;
    }
  }
  return changed;
}

bool GraphZoom::Reset(const Graph& graph, GraphOptions& o) {
  const GraphOptions before = o;
  o.AutoX = true;
  o.AutoY = true;
  // Bounds are reset only when the last drawing gave at least two points; otherwise only the Auto
  // flags change.
  if (graph.pointCount() >= 2) {
    o.XLeftBound = 1;
    o.XRightBound = graph.pointCount();
  }
  return !(o == before);
}

}  // namespace vorel
