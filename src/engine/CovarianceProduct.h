#pragma once

namespace vorel {

// A symmetric L x L covariance matrix known by its product with a vector, for
// the iterative eigen-solver: the matrix itself need not be stored.
class CovarianceProduct {
 public:
  virtual ~CovarianceProduct() = default;
  // L, the order of the matrix.
  virtual int rows() const = 0;
  // y := C x, for x and y of rows() doubles that do not overlap. Not safe to
  // call from two threads at once on one object (it works in its own buffers).
  virtual void Apply(const double* x, double* y) const = 0;
  // The sum of the diagonal of C: the sum of all its eigenvalues.
  virtual double Trace() const = 0;
};

}  // namespace vorel
