#pragma once
// Zoom and pan of a drawn graph panel, said in the panel's graph options:
// the X range as XLeftBound/XRightBound with AutoX off, the value range as
// YLowerBound/YUpperBound with AutoY off. The settings file, the graph
// options dialog and "Save series" therefore see the range the picture
// shows. Pixel positions are read through the layout of the panel's last
// drawing. Every operation is O(1).

#include "document/GraphOptions.h"

namespace vorel {

class Graph;

class GraphZoom {
 public:
  // Whether the value axis zooms too: a panel of one graph (stacked graphs
  // share the options but not their scales).
  static bool ZoomsValues(const Graph& graph);
  // The rectangle between two pixel corners becomes the range shown: X
  // always, the values when ZoomsValues. A rectangle narrower than two
  // indices (or than 3 pixels each way) changes nothing. Returns whether the
  // options changed.
  static bool ZoomToRect(const Graph& graph, GraphOptions& options, int x0, int y0, int x1, int y1);
  // Zooms by factor (below 1: in, above 1: out) keeping the index and value
  // under pixel (x, y) where they are.
  static bool ZoomAround(const Graph& graph, GraphOptions& options, int x, int y, double factor);
  // Moves the range shown by dx, dy pixels (a drag of the picture).
  static bool Pan(const Graph& graph, GraphOptions& options, int dx, int dy);
  // Back to the automatic ranges (the whole series, every value).
  static bool Reset(const Graph& graph, GraphOptions& options);
  // Whether the options show less than the automatic ranges.
  static bool Zoomed(const GraphOptions& options);

 private:
  // Sets the X range to [left, right] (fractional indices), shifted and
  // clamped into 1..N and at least one index wide.
  static bool SetIndexRange(const Graph& graph, GraphOptions& options, double left, double right);
  static bool SetValueRange(GraphOptions& options, double low, double high);
};

}  // namespace vorel
