#include "engine/WCorrelation.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/Exceptions.h"
#include "engine/RealFft.h"

namespace vorel {

namespace {

using Complex = RealFft::Complex;

// From this window length on the FFTs beat the direct sums (measured by
// BM_ElementaryComponents in the benchmarks: at N = 100,000 the FFTs take
// about as long for every L up to a few hundred, the direct sums grow with L
// and tie with them below 8).
constexpr int kFftFromWindow = 8;
// The FFT length is the power of two at least this many times L: long enough
// that the 2 (L - 1) points each piece shares with its neighbours cost little,
// short enough to stay in the cache.
constexpr int kFftLengthPerWindow = 8;
// Output points per chunk of the direct sums.
constexpr int kDirectChunk = 4096;

// The elementary components of the columns of U on consecutive chunks of the
// series, as anti-diagonal means (the series' scale of the view).
class ComponentChunks {
 public:
  struct Workspace {
    // FFT path
    RealFft::Buffer<double> piece, product, scaled;
    RealFft::Buffer<Complex> pieceSpectrum, spectrum;
    // direct path
    Matrix P;
    Vector sums;
  };

  ComponentChunks(const HankelTrajectory& trajectory, const Matrix& U, bool useFft)
      : x_(trajectory.x()),
        N_(trajectory.seriesLength()),
        L_(trajectory.rows()),
        K_(trajectory.fullCols()),
        U_(U),
        weights_(WCorrelation::Weights(N_, L_)),
        scale_(K_) {
    incompleteBefore_.assign(static_cast<size_t>(K_) + 1, 0);
    for (int j = 0; j < K_; ++j) {
      const int m = trajectory.fullValidCount(j);
      scale_(j) = (m < L_ && m > 0) ? static_cast<double>(L_) / m : 1.0;
      incompleteBefore_[static_cast<size_t>(j) + 1] =
          incompleteBefore_[static_cast<size_t>(j)] + (m < L_ ? 1 : 0);
    }
    if (useFft) {
      const long long single = static_cast<long long>(N_) + 2LL * L_ - 2;
      const int F =
          std::min(RealFft::PowerOfTwoAtLeast(static_cast<long long>(L_) * kFftLengthPerWindow),
                   RealFft::PowerOfTwoAtLeast(single));
      fft_.emplace(F);
      chunk_ = F - 2 * L_ + 2;
      // The spectra of the eigenvectors, zero-padded to F.
      RealFft::Buffer<double> padded(static_cast<size_t>(F));
      spectra_.reserve(static_cast<size_t>(U.cols()));
      for (Eigen::Index i = 0; i < U.cols(); ++i) {
        for (int a = 0; a < L_; ++a) padded[static_cast<size_t>(a)] = U(a, i);
        spectra_.emplace_back(static_cast<size_t>(fft_->spectrumSize()));
        fft_->Forward(padded, spectra_.back());
      }
    } else {
      chunk_ = std::max(kDirectChunk, 4 * L_);
    }
  }

  int chunks() const { return (N_ + chunk_ - 1) / chunk_; }
  int start(int c) const { return c * chunk_; }
  int length(int c) const { return std::min(N_, start(c) + chunk_) - start(c); }
  const Vector& weights() const { return weights_; }

  Workspace MakeWorkspace() const {
    Workspace ws;
    if (fft_) {
      const auto F = static_cast<size_t>(fft_->size());
      const auto S = static_cast<size_t>(fft_->spectrumSize());
      ws.piece = RealFft::Buffer<double>(F);
      ws.product = RealFft::Buffer<double>(F);
      ws.scaled = RealFft::Buffer<double>(F);
      ws.pieceSpectrum = RealFft::Buffer<Complex>(S);
      ws.spectrum = RealFft::Buffer<Complex>(S);
    }
    return ws;
  }

  // C (count x length(c)): component i on chunk c, i = 0..count-1.
  void Compute(int c, Workspace& ws, Matrix& C) const {
    if (fft_) {
      ComputeFft(c, ws, C);
    } else {
      ComputeDirect(c, ws, C);
    }
  }

 private:
  // Overlap-save. With g0 = t0 - L + 1, the piece holds x(g0..g0 + T + 2L - 3)
  // (0 outside the series); its circular correlation with u is exact for the
  // principal components p(g0..t0 + T - 1), which are scaled and zeroed
  // outside 0..K-1; their circular convolution with u is exact at the local
  // indices L-1..L+T-2, which are the anti-diagonal sums of t0..t0 + T - 1.
  void ComputeFft(int c, Workspace& ws, Matrix& C) const {
    const int t0 = start(c);
    const int T = length(c);
    const int g0 = t0 - L_ + 1;
    const int F = fft_->size();
    const int S = fft_->spectrumSize();
    ws.piece.SetZero();
    const int mFrom = std::max(0, -g0);
    const int mTo = std::min(T + 2 * L_ - 3, N_ - 1 - g0);
    for (int m = mFrom; m <= mTo; ++m) ws.piece[static_cast<size_t>(m)] = x_(g0 + m);
    fft_->Forward(ws.piece, ws.pieceSpectrum);
    // p scaled and zero outside 0..K-1, over the local indices 0..T+L-2.
    const int pFrom = std::max(0, -g0);
    const int pTo = std::min(T + L_ - 2, K_ - 1 - g0);
    if (g0 >= 0 && g0 + T + L_ - 2 <= K_ - 1 &&
        incompleteBefore_[static_cast<size_t>(g0 + T + L_ - 1)] ==
            incompleteBefore_[static_cast<size_t>(g0)]) {
      // No lagged vector here is scaled or lies outside the trajectory: p
      // needs no change, and correlation and convolution together are one
      // filter by |u's spectrum|^2.
      for (Eigen::Index i = 0; i < C.rows(); ++i) {
        const RealFft::Buffer<Complex>& u = spectra_[static_cast<size_t>(i)];
        for (int f = 0; f < S; ++f) {
          ws.spectrum[static_cast<size_t>(f)] =
              std::norm(u[static_cast<size_t>(f)]) * ws.pieceSpectrum[static_cast<size_t>(f)];
        }
        fft_->Backward(ws.spectrum, ws.product);
        const double norm = 1.0 / static_cast<double>(F);
        for (int n = 0; n < T; ++n) {
          C(i, n) = ws.product[static_cast<size_t>(n + L_ - 1)] * norm / weights_(t0 + n);
        }
      }
      return;
    }
    const double norm = 1.0 / (static_cast<double>(F) * static_cast<double>(F));
    for (Eigen::Index i = 0; i < C.rows(); ++i) {
      const RealFft::Buffer<Complex>& u = spectra_[static_cast<size_t>(i)];
      for (int f = 0; f < S; ++f) {
        ws.spectrum[static_cast<size_t>(f)] =
            std::conj(u[static_cast<size_t>(f)]) * ws.pieceSpectrum[static_cast<size_t>(f)];
      }
      fft_->Backward(ws.spectrum, ws.product);
      ws.scaled.SetZero();
      for (int m = pFrom; m <= pTo; ++m) {
        ws.scaled[static_cast<size_t>(m)] = ws.product[static_cast<size_t>(m)] * scale_(g0 + m);
      }
      fft_->Forward(ws.scaled, ws.spectrum);
      for (int f = 0; f < S; ++f) ws.spectrum[static_cast<size_t>(f)] *= u[static_cast<size_t>(f)];
      fft_->Backward(ws.spectrum, ws.product);
      for (int n = 0; n < T; ++n) {
        C(i, n) = ws.product[static_cast<size_t>(n + L_ - 1)] * norm / weights_(t0 + n);
      }
    }
  }

  // The principal components of the lagged vectors that reach the chunk, by
  // one product over the series read in place, then each component's
  // anti-diagonal sums over the chunk as axpy loops.
  void ComputeDirect(int c, Workspace& ws, Matrix& C) const {
    const int t0 = start(c);
    const int T = length(c);
    const int t1 = t0 + T - 1;
    const int jFrom = std::max(0, t0 - L_ + 1);
    const int jTo = std::min(K_ - 1, t1);
    const int count = jTo - jFrom + 1;
    using Lagged = Eigen::Map<const Matrix, Eigen::Unaligned, Eigen::OuterStride<>>;
    const Lagged X(x_.data() + jFrom, L_, count, Eigen::OuterStride<>(1));
    ws.P.noalias() = X.transpose() * U_;
    for (int k = 0; k < count; ++k) ws.P.row(k) *= scale_(jFrom + k);
    ws.sums.resize(T);
    for (Eigen::Index i = 0; i < C.rows(); ++i) {
      ws.sums.setZero();
      for (int j = jFrom; j <= jTo; ++j) {
        const int aFrom = std::max(0, t0 - j);
        const int aTo = std::min(L_ - 1, t1 - j);
        ws.sums.segment(j + aFrom - t0, aTo - aFrom + 1) +=
            ws.P(j - jFrom, i) * U_.col(i).segment(aFrom, aTo - aFrom + 1);
      }
      for (int n = 0; n < T; ++n) C(i, n) = ws.sums(n) / weights_(t0 + n);
    }
  }

  const Vector& x_;
  int N_;
  int L_;
  int K_;
  const Matrix& U_;
  Vector weights_;
  Vector scale_;
  // Number of incomplete lagged vectors among 0..j-1, at j.
  std::vector<int> incompleteBefore_;
  int chunk_ = 1;
  std::optional<RealFft> fft_;
  std::vector<RealFft::Buffer<Complex>> spectra_;
};

ProgressSink& NoProgress() {
  static NullProgress none;
  return none;
}

bool UseFft(WCorrelation::Method method, int L) {
  switch (method) {
    case WCorrelation::Method::kDirect:
      return false;
    case WCorrelation::Method::kFft:
      return true;
    case WCorrelation::Method::kAuto:
      break;
  }
  return WCorrelation::FftPays(L);
}

void CheckShapes(const HankelTrajectory& trajectory, const Matrix& U) {
  if (U.rows() != trajectory.rows() || trajectory.rows() < 1 || trajectory.fullCols() < 1) {
    throw std::invalid_argument(
        "WCorrelation: the eigenvectors must have L rows, and the trajectory at least one "
        "lagged vector");
  }
}

}  // namespace

WCorrelation::WCorrelation(const HankelTrajectory& trajectory, const Matrix& eigenvectors,
                           int count)
    : WCorrelation(trajectory, eigenvectors, count, NoProgress()) {}

WCorrelation::WCorrelation(const HankelTrajectory& trajectory, const Matrix& eigenvectors,
                           int count, ProgressSink& progress, Method method) {
  const int L = trajectory.rows();
  if (count < 1 || count > L) throw ExceptionWCorrelationCount();
  CheckShapes(trajectory, eigenvectors);
  if (eigenvectors.cols() < count) {
    throw std::invalid_argument("WCorrelation: fewer eigenvectors than the count asked for");
  }
  const Matrix U = eigenvectors.leftCols(count);
  const ComponentChunks chunks(trajectory, U, UseFft(method, L));
  const Vector rootWeights = chunks.weights().cwiseSqrt();

  ProgressBracket bracket(progress, count);
  if (progress.cancelled()) throw WorkCancelled();

  // The chunks on all cores, taken in turn; the weighted products of each
  // chunk are kept apart and added in chunk order, so that the sum does not
  // depend on the number of cores. The calling thread (the team's first)
  // reports the progress and asks whether to stop.
  const int total = chunks.chunks();
  std::vector<Matrix> products(static_cast<size_t>(total));
  std::atomic<int> done{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  int stepsDone = 0;
  auto fail = [&](std::exception_ptr e) {
#pragma omp critical(vorel_wcorrelation_failure)
    if (!failure) failure = e;
    stop = true;
  };
#pragma omp parallel if (total > 1)
  {
    std::optional<ComponentChunks::Workspace> ws;
    Matrix C;
#pragma omp for schedule(dynamic, 1)
    for (int c = 0; c < total; ++c) {
      if (stop) continue;
      try {
        if (!ws) ws.emplace(chunks.MakeWorkspace());
        C.resize(count, chunks.length(c));
        chunks.Compute(c, *ws, C);
        // (C diag(sqrt w)) (C diag(sqrt w))^T, its lower half only.
        C *= rootWeights.segment(chunks.start(c), C.cols()).asDiagonal();
        Matrix& product = products[static_cast<size_t>(c)];
        product.setZero(count, count);
        product.selfadjointView<Eigen::Lower>().rankUpdate(C);
      } catch (...) {
        fail(std::current_exception());
      }
      ++done;
      if (omp_get_thread_num() == 0) {
        try {
          const int target = static_cast<int>(static_cast<long long>(done) * count / total);
          for (; stepsDone < target; ++stepsDone) progress.step();
          if (progress.cancelled()) stop = true;
        } catch (...) {
          fail(std::current_exception());
        }
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
  if (stop) throw WorkCancelled();
  for (; stepsDone < count; ++stepsDone) progress.step();
  Matrix lower = Matrix::Zero(count, count);
  for (const Matrix& p : products) lower += p;
  const Matrix gram = lower.selfadjointView<Eigen::Lower>();

  norms_ = gram.diagonal().cwiseMax(0.0).cwiseSqrt();
  matrix_ = Matrix::Zero(count, count);
  for (int j = 0; j < count; ++j) {
    for (int i = 0; i < count; ++i) {
      if (norms_(i) > 0 && norms_(j) > 0) {
        matrix_(i, j) = std::clamp(gram(i, j) / (norms_(i) * norms_(j)), -1.0, 1.0);
      }
    }
    if (norms_(j) > 0) matrix_(j, j) = 1.0;
  }
  const int e = trajectory.scaleExponent();
  if (e != 0) {
    for (Eigen::Index i = 0; i < norms_.size(); ++i) norms_(i) = std::ldexp(norms_(i), e);
  }
}

int WCorrelation::DefaultCount(const Vector& eigenvalues) {
  const auto positive = static_cast<int>((eigenvalues.array() > 0).count());
  const auto L = static_cast<int>(eigenvalues.size());
  return std::max(1, std::min({50, L, positive}));
}

Vector WCorrelation::Weights(int N, int L) {
  const int K = N - L + 1;
  Vector w(std::max(N, 0));
  for (int t = 1; t <= N; ++t) w(t - 1) = std::min({t, L, K, N - t + 1});
  return w;
}

Vector WCorrelation::ElementaryComponent(const HankelTrajectory& trajectory, const Vector& u,
                                         Method method) {
  const Matrix U = u;
  CheckShapes(trajectory, U);
  const ComponentChunks chunks(trajectory, U, UseFft(method, trajectory.rows()));
  ComponentChunks::Workspace ws = chunks.MakeWorkspace();
  Vector out(trajectory.seriesLength());
  for (int c = 0; c < chunks.chunks(); ++c) {
    Matrix C(1, chunks.length(c));
    chunks.Compute(c, ws, C);
    out.segment(chunks.start(c), C.cols()) = C.row(0).transpose();
  }
  const int e = trajectory.scaleExponent();
  if (e != 0) {
    for (Eigen::Index t = 0; t < out.size(); ++t) out(t) = std::ldexp(out(t), e);
  }
  return out;
}

bool WCorrelation::FftPays(int L) { return L >= kFftFromWindow; }

}  // namespace vorel
