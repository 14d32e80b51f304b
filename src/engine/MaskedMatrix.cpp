/*
 * Keeps values beside a 0/1 flag matrix of the same shape and a present count per column. Resize,
 * Transpose, SelectRows and the values constructor set every count to 0, and only RecountValid
 * rebuilds them from the flags. MaskedProduct multiplies the values densely, then scales each
 * element by how many inner pairs were present. CompleteFlags works along the longer side, columns
 * when the matrix is square.
 */
#include "engine/MaskedMatrix.h"

#include <cassert>
#include <utility>

namespace vorel {

MaskedMatrix::MaskedMatrix(Matrix values)
    : values_(std::move(values)),
      flags_(FlagMatrix::Ones(values_.rows(), values_.cols())),
      validCount_(static_cast<size_t>(values_.cols()), 0) {}

void MaskedMatrix::Resize(int rows, int cols) {
  assert(rows >= 0 && cols >= 0);
  // The counts length is checked too, because values() can be resized directly. A counts vector of
  // another length forces the rebuild, which also resets values and flags.
  if (rows == this->rows() && cols == this->cols() &&
      static_cast<int>(validCount_.size()) == cols) {
    return;
  }
  // New storage first, then swapped in: Eigen frees the old block before it
  // allocates in place, and a failed allocation would leave it dangling.
  Matrix values = Matrix::Zero(rows, cols);
  FlagMatrix flags = FlagMatrix::Ones(rows, cols);
  std::vector<int> counts(static_cast<size_t>(cols), 0);
  values_.swap(values);
  flags_.swap(flags);
  validCount_.swap(counts);
}

void MaskedMatrix::RecountValid() {
  for (int j = 0; j < cols(); ++j) {
    int count = 0;
    for (int i = 0; i < rows(); ++i) count += flags_(i, j) != 0;
    validCount_[j] = count;
  }
}

MaskedMatrix MaskedMatrix::Transpose() const {
  MaskedMatrix out;
  out.values_ = values_.transpose();
  out.flags_ = flags_.transpose();
  out.validCount_.assign(static_cast<size_t>(rows()), 0);
  return out;
}

MaskedMatrix MaskedMatrix::SelectRows(const MaskedSeries& mask) const {
  assert(mask.length() == rows());
  MaskedMatrix out(mask.CountValid(), cols());
  int k = 0;
  // The mask is 1-based and storage is 0-based; k counts the rows written so far.
  for (int i = 1; i <= rows(); ++i) {
    if (!mask.isValid(i)) continue;
    out.values_.row(k) = values_.row(i - 1);
    out.flags_.row(k) = flags_.row(i - 1);
    ++k;
  }
  return out;
}

MaskedSeries MaskedMatrix::Column(int j) const {
  MaskedSeries out(rows());
  out.values() = values_.col(j - 1);
  out.flags() = flags_.col(j - 1);
  return out;
}

// An empty matrix counts as all present, and the guard keeps minCoeff off an empty matrix.
bool MaskedMatrix::AllValid() const { return flags_.size() == 0 || flags_.minCoeff() != 0; }

MaskedMatrix MaskedMatrix::MaskedProduct(const MaskedMatrix& A, const MaskedMatrix& B) {
  assert(A.cols() == B.rows());
  MaskedMatrix C;
  C.values_.noalias() = A.values_ * B.values_;
  C.flags_ = FlagMatrix::Ones(A.rows(), B.cols());
  C.validCount_.assign(static_cast<size_t>(B.cols()), 0);

  const bool aComplete = A.AllValid();
  const bool bComplete = B.AllValid();
  // With no missing element the plain product needs no rescaling.
  if (aComplete && bComplete) return C;

  const double inner = A.cols();
  // m(i, j): number of k with A(i, k) and B(k, j) both present.
  Matrix counts;
  // Only A has gaps, so m(i, j) is the present count of row i of A for every j.
  if (bComplete) {
    counts = A.flags_.cast<double>().rowwise().sum().replicate(1, B.cols());
  } else if (aComplete) {
    counts = B.flags_.cast<double>().colwise().sum().replicate(A.rows(), 1);
  } else {
    counts.noalias() = A.Presence() * B.Presence();
  }
  for (Eigen::Index j = 0; j < C.values_.cols(); ++j) {
    for (Eigen::Index i = 0; i < C.values_.rows(); ++i) {
      const double m = counts(i, j);
      // For example, inner = 4 and m = 2 double the entry. When m = 0 the entry stays unscaled.
      if (m < inner && m > 0) C.values_(i, j) = C.values_(i, j) * inner / m;
    }
  }
  return C;
}

MaskedSeries MaskedMatrix::CompleteFlags() const {
  const bool byColumn = cols() >= rows();
  const int n = byColumn ? cols() : rows();
  MaskedSeries out(n);
  for (int k = 1; k <= n; ++k) {
    const bool complete = byColumn ? flags_.col(k - 1).minCoeff() != 0
                                   : flags_.row(k - 1).minCoeff() != 0;
    out.setValid(k, complete);
  }
  return out;
}

}  // namespace vorel
