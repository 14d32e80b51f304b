#pragma once

#include <string>

#include "engine/MaskedSeries.h"

namespace vorel {

// A series the pointer's readout shows beside a graph's curves at the index
// under the pointer, though the graph does not draw it (the share of each
// singular value, say).
struct ReadoutSeries {
  int graph = 0;     // the graph of the panel it belongs to
  std::string name;  // "share"
  std::string unit;  // written after the value: "%"
  MaskedSeries values;
};

}  // namespace vorel
