#pragma once

#include "document/GraphOptions.h"

namespace vorel {

// "Apply this graph settings to other graphs": copies the options of graph
// `source` (0..kGraphCount-1) to every graph, itself included: every option of
// the options dialog but the logarithmic scale (the singular values' own), the
// font height with its derived sizes, and the X and Y bounds. An index outside
// that range changes nothing.
void ApplyGraphOptionsToAll(GraphOptionsSet& graphs, int source);

}  // namespace vorel
