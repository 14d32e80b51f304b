#pragma once
// The w-correlation matrix computed the long way, as a reference: each
// elementary L x K matrix stored, its anti-diagonals averaged, then weighted
// inner products of the series so made.

#include <vector>

#include "engine/EigenTypes.h"

namespace vorel::reference {

// x holds NaN at its missing points. The principal component of a lagged
// vector with m of its L components present is taken from the zero-filled
// vector and scaled by L / m (none when m = 0). The weight of point t is the
// number of lagged vectors that hold it. Correlations of eigenvectors 1..k
// (columns of V), signed; 0 for a component of zero norm.
Matrix DenseWCorrelation(const std::vector<double>& x, const Matrix& V, int k);

}  // namespace vorel::reference
