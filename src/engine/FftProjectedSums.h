#pragma once

#include "engine/EigenTypes.h"
#include "engine/HankelTrajectory.h"

namespace vorel {

// The anti-diagonal sums of U (X^T U)^T over a range of lagged vectors, by
// FFT: the principal components of the lagged vectors are a correlation of
// the series with each eigenvector, and the diagonal averaging of their
// rebuilt matrix a convolution with it, both taken over blocks of the series
// (overlap-save) of about 4 L points. O(N r log L) instead of the O(N L r) of
// the dense products, with O(L r) memory per core besides the sums.
class FftProjectedSums {
 public:
  // True where the FFT is measured to be faster than the blocked dense
  // products (bench/EngineBench.cpp, BM_PcReconstruction*).
  static bool Pays(int L, int r);
  // sums(j + i) += sum over c of U(i, c) P(j, c) for the full columns j =
  // first..last (0-based, inclusive) and rows i = 0..L-1, where P(j, c) is the
  // product of column c of U with lagged vector j over its present elements
  // (missing ones read as 0), times L / m(j) when only m(j) of L are present.
  // Blocks run on both cores, in an order that does not depend on the number
  // of threads.
  static void Add(const HankelTrajectory& trajectory, const Matrix& U, int first, int last,
                  Vector& sums);
};

}  // namespace vorel
