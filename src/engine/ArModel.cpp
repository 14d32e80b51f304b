#include "engine/ArModel.h"

#include <lapacke.h>

#include <Eigen/Cholesky>
#include <Eigen/LU>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vorel {

namespace {

// One run of consecutive present values: its first 0-based index and length.
struct Run {
  int first;
  int length;
};

std::vector<Run> PresentRuns(const MaskedSeries& series) {
  std::vector<Run> runs;
  const int n = series.length();
  int t = 0;
  while (t < n) {
    if (!series.flags()(t)) {
      ++t;
      continue;
    }
    const int first = t;
    while (t < n && series.flags()(t)) ++t;
    runs.push_back({first, t - first});
  }
  return runs;
}

}  // namespace

ArModel::ArModel(Vector coefficients, double innovationVariance, double mean)
    : coefficients_(std::move(coefficients)),
      innovationVariance_(innovationVariance),
      mean_(mean) {}

ArModel ArModel::FitBurg(const MaskedSeries& series, int maxOrder, bool subtractMean) {
  ArModel model;
  const std::vector<Run> runs = PresentRuns(series);
  int present = 0;
  int longest = 0;
  double sum = 0.0;
  for (const Run& run : runs) {
    present += run.length;
    longest = std::max(longest, run.length);
    for (int i = 0; i < run.length; ++i) sum += series.values()(run.first + i);
  }
  if (present == 0) return model;
  model.mean_ = subtractMean ? sum / present : 0.0;

  // Forward and backward prediction errors of every run, stored end to end.
  Vector f(present);
  {
    int k = 0;
    for (const Run& run : runs) {
      for (int i = 0; i < run.length; ++i) f(k++) = series.values()(run.first + i) - model.mean_;
    }
  }
  Vector b = f;
  const double energy0 = f.squaredNorm() / present;
  model.innovationVariance_ = energy0;
  const int bound = std::max(0, std::min({maxOrder, longest - 1, (present - 1) / 3}));
  model.aic_ = Vector::Constant(bound + 1, 0.0);
  if (!(energy0 > 0.0) || !std::isfinite(energy0)) {
    model.aic_.resize(1);
    model.aic_(0) = 0.0;
    return model;
  }
  model.aic_(0) = present * std::log(energy0);

  Vector phi(0);
  Vector bestPhi(0);
  double bestAic = model.aic_(0);
  double bestVariance = energy0;
  int tried = 0;
  for (int m = 1; m <= bound; ++m) {
    // Pooled reflection coefficient over the terms t = m..len-1 of every run
    // (0-based within the run); runs no longer than m have none.
    double num = 0.0;
    double den = 0.0;
    long count = 0;
    int offset = 0;
    for (const Run& run : runs) {
      for (int t = m; t < run.length; ++t) {
        const double ft = f(offset + t);
        const double bt = b(offset + t - 1);
        num += ft * bt;
        den += ft * ft + bt * bt;
      }
      count += std::max(0, run.length - m);
      offset += run.length;
    }
    if (count == 0 || !(den > 0.0)) break;
    const double k = 2.0 * num / den;
    if (!(std::abs(k) < 1.0 - 1e-12)) break;
    const double energy = (1.0 - k * k) * den / (2.0 * static_cast<double>(count));
    if (!(energy > 1e-14 * energy0)) break;
    offset = 0;
    for (const Run& run : runs) {
      for (int t = run.length - 1; t >= m; --t) {
        const double ft = f(offset + t);
        f(offset + t) = ft - k * b(offset + t - 1);
        b(offset + t) = b(offset + t - 1) - k * ft;
      }
      offset += run.length;
    }
    Vector next(m);
    for (int i = 1; i < m; ++i) next(i - 1) = phi(i - 1) - k * phi(m - i - 1);
    next(m - 1) = k;
    phi = std::move(next);
    tried = m;
    model.aic_(m) = present * std::log(energy) + 2.0 * m;
    if (model.aic_(m) < bestAic) {
      bestAic = model.aic_(m);
      bestPhi = phi;
      bestVariance = energy;
    }
  }
  model.aic_.conservativeResize(tried + 1);
  model.coefficients_ = bestPhi;
  model.innovationVariance_ = bestVariance;
  return model;
}

bool ArModel::IsStationary() const {
  // Step-down (reverse Levinson): the last coefficient of each order is its
  // reflection coefficient; stationary iff every one lies inside (-1, 1).
  Vector a = coefficients_;
  for (int m = order(); m >= 1; --m) {
    const double k = a(m - 1);
    if (!(std::abs(k) < 1.0)) return false;
    const double scale = 1.0 - k * k;
    Vector lower(m - 1);
    for (int i = 1; i < m; ++i) lower(i - 1) = (a(i - 1) + k * a(m - i - 1)) / scale;
    a = std::move(lower);
  }
  return true;
}

Vector ArModel::Autocovariances(int maxLag) const {
  const int p = order();
  // gamma(k) - sum_i phi(i) gamma(|k - i|) = sigma2 [k = 0], k = 0..p.
  Matrix A = Matrix::Identity(p + 1, p + 1);
  for (int k = 0; k <= p; ++k) {
    for (int i = 1; i <= p; ++i) A(k, std::abs(k - i)) -= coefficients_(i - 1);
  }
  Vector rhs = Vector::Zero(p + 1);
  rhs(0) = innovationVariance_;
  const Vector head = A.partialPivLu().solve(rhs);
  Vector gamma(std::max(maxLag, 0) + 1);
  for (int k = 0; k <= maxLag; ++k) {
    if (k <= p) {
      gamma(k) = head(k);
    } else {
      double s = 0.0;
      for (int i = 1; i <= p; ++i) s += coefficients_(i - 1) * gamma(k - i);
      gamma(k) = s;
    }
  }
  return gamma;
}

Vector ArModel::ConditionalMean(const MaskedSeries& series) const {
  if (!IsStationary())
    throw std::invalid_argument("ArModel::ConditionalMean: model not stationary");
  const int n = series.length();
  const int p = order();
  Vector out = series.values();
  std::vector<int> missing;
  for (int t = 0; t < n; ++t) {
    if (!series.flags()(t)) missing.push_back(t);
  }
  const int M = static_cast<int>(missing.size());
  if (M == 0) return out;
  if (M == n || p == 0) {
    for (int t : missing) out(t) = mean_;
    return out;
  }

  if (n < 3 * p) {
    // Short series: the dense Gaussian conditional mean from the autocovariances
    // (the scale of the variance cancels, so a unit innovation variance serves).
    const Vector gamma = ArModel(coefficients_, 1.0).Autocovariances(n - 1);
    std::vector<int> present;
    for (int t = 0; t < n; ++t) {
      if (series.flags()(t)) present.push_back(t);
    }
    const int O = static_cast<int>(present.size());
    Matrix S_oo(O, O);
    Matrix S_mo(M, O);
    Vector xo(O);
    for (int a = 0; a < O; ++a) {
      xo(a) = series.values()(present[a]) - mean_;
      for (int b = 0; b < O; ++b) S_oo(a, b) = gamma(std::abs(present[a] - present[b]));
    }
    for (int a = 0; a < M; ++a) {
      for (int b = 0; b < O; ++b) S_mo(a, b) = gamma(std::abs(missing[a] - present[b]));
    }
    const Vector w = S_oo.ldlt().solve(xo);
    const Vector xm = S_mo * w;
    for (int a = 0; a < M; ++a) out(missing[a]) = xm(a) + mean_;
    return out;
  }

  // c(0) = 1, c(k) = -phi(k): the innovation filter.
  std::vector<double> c(static_cast<size_t>(p) + 1);
  c[0] = 1.0;
  for (int k = 1; k <= p; ++k) c[k] = -coefficients_(k - 1);
  // sigma2 times the precision entry (i, j), 1-based, for |i - j| <= p and
  // n >= 3p. The precision is the stationary block of the first p values plus
  // sum_t a_t a_t^T over the innovations t > p; by time reversal it equals the
  // same with the stationary block at the end and the innovations run
  // backwards, which reads the entries near the start without forming the
  // stationary covariance.
  auto precision = [&](int i, int j) {
    if (i > j) std::swap(i, j);
    double s = 0.0;
    if (i > p) {
      const int last = std::min(i + p, n);
      for (int t = j; t <= last; ++t) s += c[t - i] * c[t - j];
    } else {
      for (int t = std::max(1, j - p); t <= i; ++t) s += c[i - t] * c[j - t];
    }
    return s;
  };

  // Band of Q_MM (lower, LAPACK band storage) and the right side -Q_MO x_O.
  int kd = 0;
  for (int a = 0; a + 1 < M; ++a) {
    for (int b = a + 1; b < M && missing[b] - missing[a] <= p; ++b) kd = std::max(kd, b - a);
  }
  const int ldab = kd + 1;
  std::vector<double> band(static_cast<size_t>(ldab) * M, 0.0);
  Vector rhs = Vector::Zero(M);
  for (int a = 0; a < M; ++a) {
    const int i = missing[a] + 1;
    for (int b = a; b < M && missing[b] + 1 - i <= p; ++b) {
      band[static_cast<size_t>(a) * ldab + (b - a)] = precision(i, missing[b] + 1);
    }
    double s = 0.0;
    for (int j = std::max(1, i - p); j <= std::min(n, i + p); ++j) {
      if (series.flags()(j - 1)) s += precision(i, j) * (series.values()(j - 1) - mean_);
    }
    rhs(a) = -s;
  }
  const lapack_int info =
      LAPACKE_dpbsv(LAPACK_COL_MAJOR, 'L', M, kd, 1, band.data(), ldab, rhs.data(), M);
  if (info != 0) {
    // Q_MM is a principal block of a positive definite matrix; only a model at
    // the edge of stationarity can make it fail numerically. The unconditional
    // mean is then the fill.
    for (int t : missing) out(t) = mean_;
    return out;
  }
  for (int a = 0; a < M; ++a) out(missing[a]) = rhs(a) + mean_;
  return out;
}

}  // namespace vorel
