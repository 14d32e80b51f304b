/*
 * Builds the pointer's status-bar text for a drawn Graph. IndexAt finds the graph under the pixel
 * and rounds the fractional index there to the nearest index shown. Text then lists each curve of
 * that graph by its legend, followed by the readout series that belong to the same graph. Curve
 * values pass through the graph's LabelValue, so a logarithmic axis reads back in the series' own
 * units, while readout values are shown as stored.
 */
#include "graphs/GraphReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphs/Graph.h"

namespace vorel {
namespace {

// Six significant digits: enough to tell neighbouring points apart on a
// screen, short enough for the status bar.
std::string Number(double v) {
  // Forty characters hold any %.6g result: sign, six digits, point and exponent.
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

std::string ValueOf(const MaskedSeries& s, int p) {
  // An index outside 1..length reads "-", which tells a shorter series apart from a gap
  // ("missing").
  if (p < 1 || p > s.length()) return "-";
  return s.isValid(p) ? Number(s.value(p)) : "missing";
}

// A drawn curve's value: on a logarithmic axis the curve holds logarithms.
std::string CurveValueOf(const Graph& graph, const MaskedSeries& s, int p) {
  if (p < 1 || p > s.length()) return "-";
  return s.isValid(p) ? Number(graph.LabelValue(s.value(p))) : "missing";
}

}  // namespace

int GraphReadout::IndexAt(const Graph& graph, int x, int y) {
  // GraphAt is checked first, so a pixel on no plot, or a panel that showed the too-small message,
  // gives 0, which Text takes as "no reading".
  if (graph.GraphAt(x, y) < 0) return 0;
  const Graph::Layout& l = graph.layout();
  // Example: a column whose fractional index is 12.4 gives 12, and one just left of the first
  // index shown is clamped to first.
  const long p = std::lround(graph.IndexAt(x));
  return static_cast<int>(std::clamp<long>(p, l.first, l.last));
}

std::string GraphReadout::Text(const Graph& graph, int x, int y) {
  const int g = graph.GraphAt(x, y);
  const int p = IndexAt(graph, x, y);
  if (g < 0 || p < 1) return {};
  std::string text = "x = " + std::to_string(p);
  const int curves = graph.curveCount();
  for (int j = 0; j < curves; ++j) {
    const int entry = g * curves + j;
    // With fewer curves than graph * curveCount, the list ends early instead of reading past
    // curves().
    if (entry >= static_cast<int>(graph.curves().size())) break;
    const std::vector<std::string>& legends = graph.texts().legends;
    std::string name = entry < static_cast<int>(legends.size()) ? legends[entry] : std::string();
    // An empty or absent legend falls back to the curve's 1-based position within its graph.
    if (name.empty()) name = "curve " + std::to_string(j + 1);
    text += "   " + name + " = " + CurveValueOf(graph, graph.curves()[entry], p);
  }
  for (const ReadoutSeries& r : graph.readouts()) {
    if (r.graph != g) continue;
    text += "   " + r.name + " = " + ValueOf(r.values, p);
    // The unit follows only a present value, so "-" and "missing" carry none.
    if (!r.unit.empty() && p <= r.values.length() && r.values.isValid(p)) text += " " + r.unit;
  }
  return text;
}

}  // namespace vorel
