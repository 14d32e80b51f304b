#pragma once
// The status bar's line after a reconstruction: what the gap-filling method
// and the residual fill did.

#include <string>

#include "engine/AnalysisSettings.h"
#include "engine/GapFiller.h"

namespace vorel {

// "Iterative fill: 23 iterations, last change 4.2e-07 of the range; residual
// AR(3)", "State-space fill: level + trend + seasonal 12", "Linear fill"; for
// the principal components and the projection only the residual fill, when
// one ran ("Projection; residual linear"), else empty. O(1).
std::string FillStatusText(ReconstructionMethod method, const FillDetails& details);

}  // namespace vorel
