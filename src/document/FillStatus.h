#pragma once
// The status bar's line after a reconstruction: what the gap-filling method
// and the residual fill did.

#include <string>

#include "engine/AnalysisSettings.h"
#include "engine/GapFiller.h"
#include "engine/MaskedSeries.h"

namespace vorel {

// "Iterative fill: 23 iterations, last change 4.2e-07 of the range; residual
// AR(3)", "State-space fill: level + trend + seasonal 12", "Linear fill",
// "Combined fill: iterative, 23 iterations, ...; state space, level +
// seasonal 12; residual AR(3)"; for
// the principal components and the projection only the residual fill, when
// one ran ("Projection; residual linear"), else empty. The last change is
// given relative to range (that of the series' present values, as the
// iterative fill's tolerance is). O(1).
std::string FillStatusText(ReconstructionMethod method, const FillDetails& details, double range);
// The range of the present values of series, 1 when they are all equal (or
// there are none), as the iterative fill measures its changes. O(N).
double PresentRange(const MaskedSeries& series);

}  // namespace vorel
