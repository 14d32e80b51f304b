#include "engine/IterativeFill.h"

#include <omp.h>

#include <Eigen/Eigenvalues>
#include <Eigen/QR>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/AndersonAcceleration.h"
#include "engine/Exceptions.h"
#include "engine/FftProjectedSums.h"
#include "engine/HankelTrajectory.h"
#include "engine/LeadingEigenStep.h"
#include "engine/RealFft.h"

namespace vorel {

namespace {

// Below this many products of the first row a direct sum beats the FFT.
constexpr double kDirectFirstRowWork = 2e5;
// Below this many multiply-adds the diagonal averaging takes the dense products.
constexpr double kDenseAveragingWork = 2e7;

// c(d) = sum over k < K of z(k) z(k + d), d = 0..L-1.
Vector FirstRow(const Vector& z, int L) {
  const int N = static_cast<int>(z.size());
  const int K = N - L + 1;
  Vector c(L);
  if (static_cast<double>(K) * L <= kDirectFirstRowWork) {
    for (int d = 0; d < L; ++d) c(d) = z.segment(0, K).dot(z.segment(d, K));
    return c;
  }
  // A circular correlation of length n >= N never wraps here: k + d <= N - 1.
  RealFftWorkspace fft(RealFft::FastLength(N));
  const int n = fft.size();
  double* in = fft.real();
  std::fill(in, in + n, 0.0);
  std::copy(z.data(), z.data() + N, in);
  fft.Forward();
  std::vector<RealFft::Complex> whole(fft.spectrum(), fft.spectrum() + fft.spectrumSize());
  std::fill(in, in + n, 0.0);
  std::copy(z.data(), z.data() + K, in);
  fft.Forward();
  RealFft::Complex* head = fft.spectrum();
  for (int f = 0; f < fft.spectrumSize(); ++f)
    head[f] = whole[static_cast<size_t>(f)] * std::conj(head[f]);
  fft.Backward();
  for (int d = 0; d < L; ++d) c(d) = fft.real()[d] / n;
  return c;
}

// The range of the present values (1 when they are all equal).
double PresentRange(const MaskedSeries& s) {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (int t = 1; t <= s.length(); ++t) {
    if (!s.isValid(t)) continue;
    lo = std::min(lo, s.value(t));
    hi = std::max(hi, s.value(t));
  }
  const double range = hi - lo;
  return range > 0.0 && std::isfinite(range) ? range : 1.0;
}

// Keeps the calling thread's parallel regions (Eigen's products, the FFT
// blocks) on one core while it lives: on small problems the iterations are
// many and short, and waking the other core for each product costs more than
// it gives (much more when the machine is busy).
class SerialRegion {
 public:
  explicit SerialRegion(bool serial) : previous_(omp_get_max_threads()), serial_(serial) {
    if (serial_) omp_set_num_threads(1);
  }
  ~SerialRegion() {
    if (serial_) omp_set_num_threads(previous_);
  }
  SerialRegion(const SerialRegion&) = delete;
  SerialRegion& operator=(const SerialRegion&) = delete;

 private:
  int previous_;
  bool serial_;
};

// Below this N L the iterations run on one core.
constexpr double kSerialWork = 2e7;

// The leading eigenvectors of a covariance that changes little from one
// iteration to the next: block Krylov steps (the subspace and its product
// with the matrix, Rayleigh-Ritz on their span) from the previous ones, with
// a few guard vectors, until the wanted residuals are below `residual` times
// the largest eigenvalue; the Lanczos or full solver (LeadingEigenStep) for
// the first iteration, small windows, and when the steps do not settle. A
// step costs about 3 L^2 q for q = k + kGuard vectors instead of the full
// solver's O(L^3) or its many products.
class WarmEigen {
 public:
  explicit WarmEigen(double residual) : residual_(residual) {}

  // Columns 1..k (decreasing eigenvalues) of the leading eigenvectors of C.
  Matrix Leading(const Matrix& C, int k) {
    const int L = static_cast<int>(C.rows());
    const int q = std::min(L, k + kGuard);
    if (q >= L || L <= 3 * q) return LeadingEigenStep::Compute(C, k).vectors;
    if (Q_.cols() == 0) return Restart(C, k, q);
    if (Q_.cols() < q) {
      std::mt19937 rng(static_cast<unsigned>(Q_.cols()));
      std::normal_distribution<double> g(0.0, 1.0);
      Matrix wider(L, q);
      wider.leftCols(Q_.cols()) = Q_;
      for (Eigen::Index j = Q_.cols(); j < q; ++j) {
        for (int i = 0; i < L; ++i) wider(i, j) = g(rng);
      }
      Q_ = Orthonormal(wider);
    }
    Matrix Q = Q_.leftCols(q);
    for (int step = 0; step < kSteps; ++step) {
      Matrix both(L, 2 * q);
      both.leftCols(q) = Q;
      both.rightCols(q).noalias() = C * Q;
      const Matrix B = Orthonormal(both);
      const Matrix CB = C * B;
      const Matrix H = B.transpose() * CB;
      const Eigen::SelfAdjointEigenSolver<Matrix> eig(0.5 * (H + H.transpose()));
      if (eig.info() != Eigen::Success) break;
      // Eigen sorts increasingly: the leading q are the last, reversed.
      const Matrix W = eig.eigenvectors().rightCols(q).rowwise().reverse();
      const Vector theta = eig.eigenvalues().tail(q).reverse();
      Q.noalias() = B * W;
      const Matrix R = CB * W.leftCols(k) - Q.leftCols(k) * theta.head(k).asDiagonal();
      const double bound = residual_ * std::max(std::abs(theta(0)), 1e-300);
      if (R.colwise().norm().maxCoeff() <= bound) {
        Q_ = Q;
        return Q.leftCols(k);
      }
    }
    return Restart(C, k, q);
  }

 private:
  static constexpr int kGuard = 8;
  static constexpr int kSteps = 8;

  static Matrix Orthonormal(const Matrix& A) {
    const Eigen::HouseholderQR<Matrix> qr(A);
    return qr.householderQ() * Matrix::Identity(A.rows(), A.cols());
  }
  Matrix Restart(const Matrix& C, int k, int q) {
    Q_ = LeadingEigenStep::Compute(C, q).vectors;
    return Q_.leftCols(k);
  }

  double residual_;
  Matrix Q_;
};

}  // namespace

Matrix IterativeFill::LagCovariance(const Vector& z, int L) {
  const int N = static_cast<int>(z.size());
  const int K = N - L + 1;
  Matrix C(L, L);
  const Vector c0 = FirstRow(z, L);
  for (int d = 0; d < L; ++d) C(0, d) = c0(d);
  for (int i = 1; i < L; ++i) {
    const double out = z(i - 1);
    const double in = z(i - 1 + K);
    for (int j = i; j < L; ++j) {
      C(i, j) = C(i - 1, j - 1) + in * z(j - 1 + K) - out * z(j - 1);
    }
  }
  C.triangularView<Eigen::StrictlyLower>() = C.transpose();
  return C;
}

Vector IterativeFill::DiagonalAverage(const Vector& z, const Matrix& U) {
  const int N = static_cast<int>(z.size());
  const int L = static_cast<int>(U.rows());
  const int K = N - L + 1;
  Vector sums = Vector::Zero(N);
  // The FFT blocks run on both cores: worth it only on large products (the
  // dense one is serial and takes a few milliseconds below the bound).
  const double work = static_cast<double>(N) * L * static_cast<double>(U.cols());
  if (work > kDenseAveragingWork && FftProjectedSums::Pays(L, static_cast<int>(U.cols()))) {
    MaskedSeries series(N);
    series.values() = z;
    series.SetAllValid(true);
    HankelTrajectory trajectory(series, L);
    FftProjectedSums::Add(trajectory, U, 0, K - 1, sums);
    if (trajectory.scaleExponent() != 0) sums *= std::ldexp(1.0, trajectory.scaleExponent());
  } else {
    const Eigen::Map<const Matrix, 0, Eigen::OuterStride<>> X(z.data(), L, K,
                                                              Eigen::OuterStride<>(1));
    const Matrix P = X.transpose() * U;  // K x r
    for (int k = 0; k < K; ++k) sums.segment(k, L).noalias() += U * P.row(k).transpose();
  }
  const int band = std::min(L, K);
  for (int t = 0; t < N; ++t) sums(t) /= std::min({t + 1, band, N - t});
  return sums;
}

IterativeFillResult IterativeFill::Run(const MaskedSeries& series, int L,
                                       const std::vector<int>& chosen,
                                       const IterativeFillOptions& options, ProgressSink* progress,
                                       const StageObserver& observer) {
  const int N = series.length();
  if (series.CountValid() < 3) throw ExceptionNoConvenientWindowLength();
  if (L < 2 || L > N - 1) throw ExceptionWindowLength();
  if (chosen.empty()) throw ExceptionNoEVSelected();
  for (int i : chosen) {
    if (i < 1 || i > L) throw ExceptionEigentripleOutOfRange(i, L);
  }
  const int rMax = *std::max_element(chosen.begin(), chosen.end());
  const bool leading = static_cast<int>(chosen.size()) == rMax;

  const SerialRegion serial(static_cast<double>(N) * L < kSerialWork);
  IterativeFillResult result;
  result.centring = SeriesCentring(series, options.centring);
  const SeriesCentring& c = result.centring;
  std::vector<int> gaps;
  Vector z(N);
  for (int t = 1; t <= N; ++t) {
    if (series.isValid(t)) {
      z(t - 1) = series.value(t) - c.offset(t);
    } else {
      gaps.push_back(t - 1);
      z(t - 1) = 0.0;
    }
  }
  if (options.centring == CentringMethod::None && !gaps.empty()) {
    // Without centring the gaps start at the mean of the present values.
    const double mean = SeriesCentring(series, CentringMethod::Mean).level();
    for (int g : gaps) z(g) = mean;
  }
  const double tolerance = options.tolerance * PresentRange(series);
  const int maxIterations = std::max(1, options.maxIterations);

  std::vector<std::vector<int>> stages;
  if (leading && options.grow && !gaps.empty()) {
    for (int r = 1; r <= rMax; ++r) {
      std::vector<int> s(static_cast<size_t>(r));
      for (int i = 0; i < r; ++i) s[static_cast<size_t>(i)] = i + 1;
      stages.push_back(std::move(s));
    }
  } else {
    stages.push_back(chosen);
  }

  const ProgressBracket bracket(
      progress, static_cast<int>(stages.size()) * (gaps.empty() ? 1 : maxIterations));

  Vector s;
  WarmEigen eigen(options.eigenResidual);
  AndersonAcceleration anderson(options.accelerationMemory);
  Vector point(static_cast<Eigen::Index>(gaps.size()));
  Vector image(static_cast<Eigen::Index>(gaps.size()));
  auto reconstruct = [&](const std::vector<int>& stage) {
    if (progress != nullptr) {
      if (progress->cancelled()) throw WorkCancelled();
      progress->step();
    }
    const int k = stage.back();
    const Matrix C = LagCovariance(z, L);
    const Matrix V = eigen.Leading(C, k);
    Matrix U(L, static_cast<Eigen::Index>(stage.size()));
    for (size_t j = 0; j < stage.size(); ++j) {
      U.col(static_cast<Eigen::Index>(j)) = V.col(stage[j] - 1);
    }
    s = DiagonalAverage(z, U);
  };
  auto finish = [&](IterativeFillResult& out) {
    out.filled = series.values();
    out.signal.resize(N);
    for (int t = 1; t <= N; ++t) out.signal(t - 1) = s(t - 1) + c.offset(t);
    for (int g : gaps) {
      out.signal(g) = z(g) + c.offset(g + 1);
      out.filled(g) = out.signal(g);
    }
  };

  for (const std::vector<int>& stage : stages) {
    if (gaps.empty()) {
      reconstruct(stage);
      result.iterations = 0;
      result.lastChange = 0.0;
    } else {
      // The map of a stage changes with its eigentriples: its history goes.
      anderson.Reset();
      int it = 0;
      double change = std::numeric_limits<double>::infinity();
      while (it < maxIterations) {
        reconstruct(stage);
        change = 0.0;
        for (size_t i = 0; i < gaps.size(); ++i) {
          const int g = gaps[i];
          change = std::max(change, std::abs(s(g) - z(g)));
          point(static_cast<Eigen::Index>(i)) = z(g);
          image(static_cast<Eigen::Index>(i)) = s(g);
        }
        ++it;
        if (!std::isfinite(change)) throw ExceptionEigenDecomposition();
        // The last step of a stage is the plain one, so that the filled
        // values are the reconstruction of a completed series.
        if (!options.accelerate || change < tolerance || it == maxIterations) {
          for (int g : gaps) z(g) = s(g);
          if (change < tolerance) break;
          continue;
        }
        const Vector next = anderson.Next(point, image);
        for (size_t i = 0; i < gaps.size(); ++i) z(gaps[i]) = next(static_cast<Eigen::Index>(i));
      }
      result.iterations += it;
      result.lastChange = change;
      if (!(change < tolerance)) result.converged = false;
    }
    if (observer) {
      IterativeFillResult stageResult;
      stageResult.iterations = result.iterations;
      stageResult.lastChange = result.lastChange;
      stageResult.converged = result.converged;
      stageResult.centring = c;
      finish(stageResult);
      observer(static_cast<int>(stage.size()), stageResult);
    }
  }
  finish(result);
  return result;
}

}  // namespace vorel
