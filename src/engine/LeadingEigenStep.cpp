#include "engine/LeadingEigenStep.h"

#include <Spectra/SymEigsSolver.h>
#include <Spectra/Util/SimpleRandom.h>
#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <new>

#include "engine/EigenStep.h"
#include "engine/Exceptions.h"

namespace vorel {

namespace {

using Apply = std::function<void(const double*, double*)>;

// Ritz pairs count as converged when their residual is below this times the
// shifted Ritz value, which the shift keeps near the largest eigenvalue
// magnitude: an absolute bound relative to the matrix's scale, so that zero
// and tiny eigenvalues converge like the others.
constexpr double kTolerance = 1e-13;
// Restarts before the solver gives up.
constexpr int kMaxRestarts = 1000;
// Power steps that estimate the largest eigenvalue magnitude for the shift.
constexpr int kScaleSteps = 6;

// A + shift I, as Spectra's operator concept wants it.
class ShiftedOperator {
 public:
  using Scalar = double;
  ShiftedOperator(const Apply& apply, int L, double shift) : apply_(apply), L_(L), shift_(shift) {}
  Eigen::Index rows() const { return L_; }
  Eigen::Index cols() const { return L_; }
  void perform_op(const double* x, double* y) const {
    apply_(x, y);
    for (int i = 0; i < L_; ++i) y[i] += shift_ * x[i];
    ++products_;
  }
  int products() const { return products_; }

 private:
  const Apply& apply_;
  int L_;
  double shift_;
  mutable int products_ = 0;
};

// An estimate of the largest eigenvalue magnitude (from below) by a few power
// steps from a fixed start; at least |trace| / L. 0 when the matrix maps the
// start to zero (the zero matrix).
double ScaleEstimate(const Apply& apply, int L, double trace, int& products) {
  Spectra::SimpleRandom<double> random(7);
  Vector v = random.random_vec(L);
  v.normalize();
  Vector w(L);
  double rho = 0.0;
  for (int step = 0; step < kScaleSteps; ++step) {
    apply(v.data(), w.data());
    ++products;
    rho = w.norm();
    if (!(rho > 0) || !std::isfinite(rho)) break;
    v = w / rho;
  }
  if (!std::isfinite(rho)) throw ExceptionEigenDecomposition();
  return std::max(rho, std::abs(trace) / L);
}

// The k leading eigenpairs by the Lanczos method; false when it does not
// converge. 1 <= k < L.
bool Lanczos(const Apply& apply, int L, int k, double trace, LeadingEigenStep::Result& result) {
  int products = 0;
  const double scale = ScaleEstimate(apply, L, trace, products);
  // A matrix that maps the start to zero (the zero matrix) is shifted by 1;
  // its eigenvalues are then taken as Rayleigh quotients, free of the
  // shift's rounding.
  const double shift = scale > 0 ? scale : 1.0;
  ShiftedOperator op(apply, L, shift);
  const int ncv = std::min(L, std::max(2 * k + 1, k + 20));
  try {
    Spectra::SymEigsSolver<ShiftedOperator> solver(op, k, ncv);
    solver.init();
    const Eigen::Index converged = solver.compute(Spectra::SortRule::LargestAlge, kMaxRestarts,
                                                  kTolerance, Spectra::SortRule::LargestAlge);
    if (solver.info() != Spectra::CompInfo::Successful || converged < k) return false;
    result.values = solver.eigenvalues().array() - shift;
    result.vectors = solver.eigenvectors();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const WorkCancelled&) {
    throw;
  } catch (const std::exception&) {
    return false;  // a breakdown Spectra reports by an exception
  }
  result.products = products + op.products();
  result.iterative = true;
  if (scale == 0) {
    Vector y(L);
    for (int i = 0; i < k; ++i) {
      apply(result.vectors.col(i).data(), y.data());
      result.values(i) = result.vectors.col(i).dot(y);
    }
    result.products += k;
  }
  if (!result.values.allFinite() || !result.vectors.allFinite()) return false;
  EigenStep::SortDescending(result.values, result.vectors);
  EigenStep::Orient(result.vectors);
  return true;
}

// The first k of the full decomposition.
LeadingEigenStep::Result Dense(const Matrix& symmetric, int k, double trace) {
  EigenStep::Result full = EigenStep::DecomposeDescending(symmetric);
  LeadingEigenStep::Result result;
  result.values = full.values.head(k);
  result.vectors = full.vectors.leftCols(k);
  result.trace = trace;
  return result;
}

// apply, with one progress step per product and the user's stop asked first.
Apply Reported(const Apply& apply, ProgressSink* progress) {
  if (progress == nullptr) return apply;
  return [&apply, progress](const double* x, double* y) {
    if (progress->cancelled()) throw WorkCancelled();
    apply(x, y);
    progress->step();
  };
}

}  // namespace

LeadingEigenStep::Result LeadingEigenStep::Compute(const Matrix& symmetric, int k, Solver solver,
                                                   ProgressSink* progress) {
  const int L = static_cast<int>(symmetric.rows());
  if (symmetric.cols() != L || k < 1 || k > L || !symmetric.allFinite()) {
    throw ExceptionEigenDecomposition();
  }
  const double trace = symmetric.trace();
  const bool iterative =
      solver == Solver::kIterative || (solver == Solver::kChoose && IterativePays(L, k));
  if (k < L && L >= 3 && iterative) {
    // The lower triangle, by OpenBLAS on every core.
    const Apply stored = [&](const double* x, double* y) {
      cblas_dsymv(CblasColMajor, CblasLower, L, 1.0, symmetric.data(), L, x, 1, 0.0, y, 1);
    };
    const Apply apply = Reported(stored, progress);
    Result result;
    result.trace = trace;
    if (Lanczos(apply, L, k, trace, result)) return result;
  }
  return Dense(symmetric, k, trace);
}

LeadingEigenStep::Result LeadingEigenStep::Compute(const CovarianceProduct& product, int k,
                                                   ProgressSink* progress) {
  const int L = product.rows();
  if (k < 1 || k > L) throw ExceptionEigenDecomposition();
  const double trace = product.Trace();
  if (!std::isfinite(trace)) throw ExceptionEigenDecomposition();
  if (k < L && L >= 3) {
    const Apply plain = [&](const double* x, double* y) { product.Apply(x, y); };
    const Apply apply = Reported(plain, progress);
    Result result;
    result.trace = trace;
    if (!Lanczos(apply, L, k, trace, result)) throw ExceptionEigenDecomposition();
    return result;
  }
  Matrix symmetric(L, L);
  Vector unit = Vector::Zero(L);
  for (int j = 0; j < L; ++j) {
    unit(j) = 1.0;
    product.Apply(unit.data(), symmetric.col(j).data());
    unit(j) = 0.0;
  }
  if (!symmetric.allFinite()) throw ExceptionEigenDecomposition();
  return Dense(symmetric, k, trace);
}

// Measured with dsyevd beside the Lanczos method on the "<<SVD>>" covariance of
// a gappy series (bench/LeadingEigenBench.cpp): the iterative solver is the
// faster from k = 10 at L = 500, k = 50 at L = 1,000 and k = 100 at L =
// 2,000, and the full decomposition at k = 50 of 500 and k = 100 of 1,000,
// where the Lanczos basis is a large part of L and restarts multiply.
bool LeadingEigenStep::IterativePays(int L, int k) { return L >= 500 && 20 * k <= L; }

}  // namespace vorel
