#include "engine/SsaForecast.h"

#include <stdexcept>

#include "engine/Exceptions.h"
#include "engine/ProjectionReconstructor.h"

namespace vorel {

namespace {

// R(1..L-1) of the forward formula as a vector; ExceptionForecasting when it
// cannot be used.
Vector ForwardCoefficients(const Matrix& U) {
  return ProjectionReconstructor::ForecastCoefficients(U, static_cast<int>(U.rows())).values();
}

Vector RecurrentForward(const Vector& y, const Matrix& U, int steps) {
  const Vector R = ForwardCoefficients(U);
  const Eigen::Index L = U.rows();
  const Eigen::Index N = y.size();
  Vector z(N + steps);
  z.head(N) = y;
  for (Eigen::Index n = N; n < N + steps; ++n) z(n) = R.dot(z.segment(n - L + 1, L - 1));
  return z.tail(steps);
}

Vector VectorForward(const Vector& y, const Matrix& U, int steps) {
  const Vector R = ForwardCoefficients(U);
  const Eigen::Index L = U.rows();
  const double nu2 = U.row(L - 1).squaredNorm();
  const auto upper = U.topRows(L - 1);
  // Pi z = U_up U_up^T z + (1 - nu^2) R R^T z: the orthogonal projection onto
  // the span of U_up, whose Gram matrix I - pi pi^T has the inverse
  // I + pi pi^T / (1 - nu^2).
  Vector Z = y.tail(L);
  Vector next(L);
  Vector sums = Vector::Zero(steps);
  // Vector i (1-based, after the last lagged vector) holds the times
  // N - L + i + a, a = 1..L; those past N add to the forecast's sums.
  for (Eigen::Index i = 1; i <= steps + L - 1; ++i) {
    const auto last = Z.tail(L - 1);
    next.head(L - 1).noalias() = upper * (upper.transpose() * last);
    next.head(L - 1) += (1.0 - nu2) * R.dot(last) * R;
    next(L - 1) = R.dot(last);
    Z.swap(next);
    for (Eigen::Index a = 1; a <= L; ++a) {
      const Eigen::Index h = i + a - L;  // time N + h
      if (h >= 1 && h <= steps) sums(h - 1) += Z(a - 1);
    }
  }
  return sums / static_cast<double>(L);
}

}  // namespace

Vector SsaForecast::Continue(const Vector& signal, const Matrix& U, int steps,
                             ForecastMethod method, ForecastDirection direction) {
  if (steps < 1) throw ExceptionForecastSteps();
  if (U.rows() < 2 || U.cols() < 1 || signal.size() < U.rows()) {
    throw std::invalid_argument(
        "SsaForecast: U must have L >= 2 rows and a column, the series at least L values");
  }
  if (!signal.allFinite()) {
    throw std::invalid_argument("SsaForecast: the series holds values that are not finite");
  }
  const bool backward = direction == ForecastDirection::kBackward;
  const Vector y = backward ? Vector(signal.reverse()) : signal;
  const Matrix V = backward ? Matrix(U.colwise().reverse()) : U;
  Vector out = method == ForecastMethod::kRecurrent ? RecurrentForward(y, V, steps)
                                                    : VectorForward(y, V, steps);
  if (!out.allFinite()) throw ExceptionForecastNotFinite();
  if (backward) out.reverseInPlace();
  return out;
}

}  // namespace vorel
