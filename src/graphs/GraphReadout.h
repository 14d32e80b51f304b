#pragma once
// What the pointer reads on a drawn graph panel: the index under it and the
// value of each curve of the graph under it there (by the curve's legend),
// with the page's readout series (a singular value's share). O(curves).

#include <string>

namespace vorel {

class Graph;

class GraphReadout {
 public:
  // The index under pixel column x (nearest, within the range shown) of the
  // graph under (x, y); 0 when the pixel is on no plot.
  static int IndexAt(const Graph& graph, int x, int y);
  // "x = 12   Initial series = 315.42   Reconstructed series = 315.4",
  // a missing value as "missing"; empty when the pixel is on no plot.
  static std::string Text(const Graph& graph, int x, int y);
};

}  // namespace vorel
