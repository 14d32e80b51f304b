/*
 * Checks the engine's w-correlations against a plain dense computation, over series with and
 * without missing points and for both the direct and FFT methods. Irregular builds the input
 * series, Decompose sets it and decomposes it at window L, and DenseWCorrelation recomputes the
 * components, norms and correlations from the eigenvectors alone. Further tests check that
 * elementary components sum to the principal-components reconstruction and that a sine pair
 * separates from a trend. Others cover the anti-diagonal weights, DefaultCount with the allowed
 * counts, and progress reporting with cancellation.
 */
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSeries.h"
#include "engine/Exceptions.h"
#include "engine/SsaPipeline.h"
#include "engine/WCorrelation.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;
using Method = WCorrelation::Method;

// A fixed mix of sin(0.7t), the chirp cos(0.11t²), a 0.02t drift and a period-12 sine, with t
// running from 1 so x[0] holds t = 1; magnitude scales every term, which the extreme-magnitude
// case uses.
std::vector<double> Irregular(int n, double magnitude = 1.0) {
  std::vector<double> x(static_cast<size_t>(n));
  for (int t = 1; t <= n; ++t) {
    x[t - 1] = magnitude * (std::sin(0.7 * t) + 0.3 * std::cos(0.11 * t * t) + 0.02 * t +
                            0.5 * std::sin(2 * M_PI * t / 12.0));
  }
  return x;
}

// The analysis decomposed at window length L (every lagged vector kept).
void Decompose(SsaPipeline& a, const std::vector<double>& x, int L) {
  a.SetSeries(MakeSeries(x));
  a.Decompose(test::Settings(L, L));
}

// The plain computation: each elementary L x K matrix formed from the
// zero-filled trajectory (principal components of incomplete lagged vectors
// scaled by L / m), its anti-diagonals averaged, then weighted inner products
// with the counts of the anti-diagonals as weights.
struct Dense {
  Matrix components;  // k x N
  Matrix correlations;
  Vector norms;
};

// Uses only the first k columns of V. present[j] counts the non-NaN elements of lagged vector j,
// and count(t) is the size of anti-diagonal t: for N = 10 and L = 3 it reads 1, 2, 3, …, 3, 2, 1.
Dense DenseWCorrelation(const std::vector<double>& x, const Matrix& V, int k) {
  const int N = static_cast<int>(x.size());
  const int L = static_cast<int>(V.rows());
  const int K = N - L + 1;
  Matrix X = Matrix::Zero(L, K);
  std::vector<int> present(static_cast<size_t>(K), 0);
  for (int j = 0; j < K; ++j) {
    for (int i = 0; i < L; ++i) {
      if (!std::isnan(x[i + j])) {
        X(i, j) = x[i + j];
        ++present[j];
      }
    }
  }
  Dense d;
  d.components = Matrix::Zero(k, N);
  Vector count = Vector::Zero(N);
  for (int i = 0; i < L; ++i)
    for (int j = 0; j < K; ++j) count(i + j) += 1;
  for (int c = 0; c < k; ++c) {
    Vector p = X.transpose() * V.col(c);
    for (int j = 0; j < K; ++j) {
      // Only partly present vectors are scaled: with L = 7 and five present, p(j) grows by 7/5. An
      // empty column is all zeros, so its p(j) stays 0, and full columns need no scaling.
      if (present[j] > 0 && present[j] < L) p(j) *= double(L) / present[j];
    }
    const Matrix E = V.col(c) * p.transpose();
    for (int i = 0; i < L; ++i)
      for (int j = 0; j < K; ++j) d.components(c, i + j) += E(i, j);
    for (int t = 0; t < N; ++t) d.components(c, t) /= count(t);
  }
  // G(a, b) is the sum over t of count(t) · component_a(t) · component_b(t), so its diagonal gives
  // the squared weighted norms.
  const Matrix G = d.components * count.asDiagonal() * d.components.transpose();
  d.norms = G.diagonal().cwiseSqrt();
  d.correlations = Matrix::Zero(k, k);
  for (int a = 0; a < k; ++a)
    for (int b = 0; b < k; ++b) d.correlations(a, b) = G(a, b) / (d.norms(a) * d.norms(b));
  return d;
}

struct Case {
  std::string name;
  int N, L;
  std::vector<int> missing;  // 1-based
  double magnitude = 1.0;
};

// Positions in missing are 1-based. "K below L" has K = 8 against L = 18. The long gap covers
// points 15 to 24, so lagged vectors 15 to 20 (L = 5) hold no present point. The large N values
// are where the case names expect several FFT pieces or direct chunks.
std::vector<Case> Cases() {
  std::vector<int> longGap;
  for (int t = 15; t <= 24; ++t)
    longGap.push_back(t);  // longer than L: lagged vectors with nothing
  return {
      {"complete", 30, 7, {}},
      {"gaps", 30, 7, {3, 11, 12, 13, 29}},
      {"K below L", 25, 18, {2, 9, 10, 20}},
      {"gap longer than L", 40, 5, longGap},
      {"gaps at both ends", 60, 30, {1, 2, 58, 59, 60}},
      {"several FFT pieces", 3000, 40, {5, 6, 7, 800, 1500, 1501, 2990}},
      {"several complete FFT pieces", 20000, 40, {}},
      {"one gap among complete FFT pieces", 20000, 40, {9000}},
      {"several direct chunks", 9000, 10, {1, 4500, 4501, 8999}},
      {"extreme magnitude", 50, 12, {7, 30}, 1e80},
  };
}

TEST(WCorrelation, MatchesThePlainDenseComputation) {
  for (const Case& c : Cases()) {
    std::vector<double> x = Irregular(c.N, c.magnitude);
    for (int t : c.missing) x[static_cast<size_t>(t - 1)] = kNaN;
    SsaPipeline a;
    Decompose(a, x, c.L);
    const Matrix& V = a.eigenvectors().values();
    // At most six eigentriples, and never more than the L columns of V: k = 5 for L = 5.
    const int k = std::min(c.L, 6);
    const Dense expected = DenseWCorrelation(x, V, k);
    for (const Method method : {Method::kDirect, Method::kFft}) {
      SCOPED_TRACE(c.name + (method == Method::kFft ? " / FFT" : " / direct"));
      NullProgress none;
      const WCorrelation w(a.trajectory(), V, k, none, method);
      ASSERT_EQ(w.count(), k);
      for (int i = 0; i < k; ++i) {
        // Norms grow with the magnitude (up to 1e80 here), so their tolerance is relative;
        // correlations are scale-free, so theirs is absolute.
        EXPECT_NEAR(w.norms()(i), expected.norms(i), 1e-9 * expected.norms(i)) << i;
        for (int j = 0; j < k; ++j) {
          EXPECT_NEAR(w.matrix()(i, j), expected.correlations(i, j), 1e-9) << i << "," << j;
        }
      }
      // One component on its own, against the dense one.
      const Vector component = WCorrelation::ElementaryComponent(a.trajectory(), V.col(1), method);
      ASSERT_EQ(component.size(), c.N);
      // The largest absolute value of the dense component turns the 1e-10 tolerance into a
      // relative one.
      const double scale = expected.components.row(1).cwiseAbs().maxCoeff();
      for (int t = 0; t < c.N; ++t) {
        ASSERT_NEAR(component(t), expected.components(1, t), 1e-10 * scale) << t;
      }
    }
  }
}

TEST(WCorrelation, ComponentsAddUpToThePrincipalComponentsReconstruction) {
  // The reconstruction from eigentriples 1, 2 and 4 is the sum of their
  // elementary components: checked against the engine's own reconstructor.
  std::vector<double> x = Irregular(200);
  for (int t : {10, 11, 12, 90, 150, 151}) x[t - 1] = kNaN;
  SsaPipeline a;
  Decompose(a, x, 35);
  // The flags pick eigentriples 1, 2 and 4, which are V's columns 0, 1 and 3 below.
  a.SelectEigentriples({1, 1, 0, 1});
  AnalysisSettings s = test::Settings(35, 35);
  s.reconstructionMethod = ReconstructionMethod::kPrincipalComponents;
  a.Reconstruct(s);
  const Matrix& V = a.eigenvectors().values();
  const Vector sum = WCorrelation::ElementaryComponent(a.trajectory(), V.col(0)) +
                     WCorrelation::ElementaryComponent(a.trajectory(), V.col(1)) +
                     WCorrelation::ElementaryComponent(a.trajectory(), V.col(3));
  // reconstructed() is indexed from 1 and the summed vector from 0.
  for (int t = 1; t <= 200; ++t) EXPECT_NEAR(sum(t - 1), a.reconstructed().value(t), 1e-10) << t;
}

TEST(WCorrelation, HarmonicPairIsCorrelatedWithinAndSeparatedFromTheTrend) {
  // An exponential trend (rank 1) and a sine of period 12 (rank 2): the
  // sine's two components are each about half of it, so their w-correlation
  // is near 1, and both are near 0 to the trend. With and without gaps.
  const int N = 480, L = 120;
  std::vector<double> x(N);
  // A 4·exp(0.002t) trend plus a unit sine of period 12.
  for (int t = 1; t <= N; ++t) x[t - 1] = 4.0 * std::exp(0.002 * t) + std::sin(2 * M_PI * t / 12.0);
  std::vector<double> gappy = x;
  for (int t : {40, 41, 42, 200, 333, 334}) gappy[t - 1] = kNaN;
  for (const auto& series : {x, gappy}) {
    SsaPipeline a;
    Decompose(a, series, L);
    const WCorrelation w(a.trajectory(), a.eigenvectors().values(), 3);
    // operator() is indexed from 1 here (k = 3 gives 1 to 3): 2 and 3 are the sine pair, and 1 is
    // the trend.
    EXPECT_GT(std::abs(w(2, 3)), 0.98);
    EXPECT_LT(std::abs(w(1, 2)), 0.02);
    EXPECT_LT(std::abs(w(1, 3)), 0.02);
    EXPECT_DOUBLE_EQ(w(1, 1), 1.0);
  }
}

TEST(WCorrelation, WeightsCountTheLaggedVectorsHoldingEachPoint) {
  for (const auto& [N, L] : {std::pair{10, 3}, std::pair{10, 8}, std::pair{7, 4}}) {
    const Vector w = WCorrelation::Weights(N, L);
    const int K = N - L + 1;
    for (int t = 1; t <= N; ++t) {
      int holding = 0;
      // Lagged vector j covers points j to j + L - 1. For N = 10, L = 8 (K = 3), point 1 is held
      // once, point 5 three times and point 10 once.
      for (int j = 1; j <= K; ++j) holding += (t >= j && t <= j + L - 1);
      EXPECT_EQ(w(t - 1), holding) << N << " " << L << " " << t;
    }
  }
}

TEST(WCorrelation, DefaultCountAndItsLimits) {
  Vector ev(60);
  // Eigenvalues 60 down to 6 followed by five zeros. The expected counts are 50 with 55 positive
  // values, 20 for a 20-long vector, 40 once only 40 stay nonzero, and 1 when all are zero.
  for (int i = 0; i < 60; ++i) ev(i) = i < 55 ? 60.0 - i : 0.0;
  EXPECT_EQ(WCorrelation::DefaultCount(ev), 50);
  EXPECT_EQ(WCorrelation::DefaultCount(ev.head(20)), 20);
  ev.tail(20).setZero();
  EXPECT_EQ(WCorrelation::DefaultCount(ev), 40);
  EXPECT_EQ(WCorrelation::DefaultCount(Vector::Zero(8)), 1);

  SsaPipeline a;
  Decompose(a, Irregular(30), 6);
  // With L = 6 there are six eigenvectors, so a count of 0 or 7 is rejected and 6 is accepted.
  EXPECT_THROW(WCorrelation(a.trajectory(), a.eigenvectors().values(), 0), ExceptionWCorrelationCount);
  EXPECT_THROW(WCorrelation(a.trajectory(), a.eigenvectors().values(), 7), ExceptionWCorrelationCount);
  EXPECT_NO_THROW(WCorrelation(a.trajectory(), a.eigenvectors().values(), 6));
}

// Records the calls; asks to stop after `stopAfter` steps.
class RecordingProgress : public ProgressSink {
 public:
  explicit RecordingProgress(int stopAfter = -1) : stopAfter_(stopAfter) {}
  void begin(int from, int to) override {
    from_ = from;
    to_ = to;
  }
  void step() override { ++steps_; }
  void show() override { ++shown_; }
  void hide() override { ++hidden_; }
  // Cancels once the steps reach stopAfter; the default of -1 never cancels.
  bool cancelled() const override { return stopAfter_ >= 0 && steps_ >= stopAfter_; }
  int from_ = -1, to_ = -1, steps_ = 0, shown_ = 0, hidden_ = 0;

 private:
  int stopAfter_;
};

TEST(WCorrelation, ReportsOneStepPerEigentripleAndStopsWhenCancelled) {
  SsaPipeline a;
  Decompose(a, Irregular(100000), 30);  // about 25 pieces
  RecordingProgress progress;
  const WCorrelation w(a.trajectory(), a.eigenvectors().values(), 12, progress);
  // begin covers 0 to the 12 requested eigentriples, with one step each and one show and one hide.
  EXPECT_EQ(progress.from_, 0);
  EXPECT_EQ(progress.to_, 12);
  EXPECT_EQ(progress.steps_, 12);
  EXPECT_EQ(progress.shown_, 1);
  EXPECT_EQ(progress.hidden_, 1);

  // On one thread the calling thread does every piece, so the stop is seen
  // after the piece that made the third step.
  const int threads = omp_get_max_threads();
  // One thread makes the point where the stop is seen predictable; the old thread count is
  // restored before the checks so later tests are unaffected.
  omp_set_num_threads(1);
  RecordingProgress stopping(3);
  EXPECT_THROW(WCorrelation(a.trajectory(), a.eigenvectors().values(), 12, stopping), WorkCancelled);
  omp_set_num_threads(threads);
  // At least the three steps that trigger the stop, but not all 12, and hide is still called once
  // after the throw.
  EXPECT_GE(stopping.steps_, 3);
  EXPECT_LT(stopping.steps_, 12);
  EXPECT_EQ(stopping.hidden_, 1);
}

}  // namespace
}  // namespace vorel
