// The iterative gap fill: its fast covariance and diagonal averaging against
// dense references, present values kept to the bit, a series of rank r filled
// exactly, the accelerated iteration against the plain one run to its fixed
// point, and the pipeline's gap-filling methods, centring and residual fill.

#include <gtest/gtest.h>

#include <Eigen/QR>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "TestSeries.h"
#include "engine/Exceptions.h"
#include "engine/IterativeFill.h"
#include "engine/SsaPipeline.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;

Vector RandomVector(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> g(0.0, 1.0);
  Vector v(n);
  for (int i = 0; i < n; ++i) v(i) = 5.0 + g(rng);
  return v;
}

// The L x K trajectory, stored.
Matrix Trajectory(const Vector& z, int L) {
  const int K = static_cast<int>(z.size()) - L + 1;
  Matrix X(L, K);
  for (int j = 0; j < K; ++j) X.col(j) = z.segment(j, L);
  return X;
}

// Dense diagonal averaging of a stored L x K matrix.
Vector Hankelized(const Matrix& Y) {
  const int L = static_cast<int>(Y.rows());
  const int K = static_cast<int>(Y.cols());
  Vector sums = Vector::Zero(L + K - 1);
  Vector counts = Vector::Zero(L + K - 1);
  for (int i = 0; i < L; ++i) {
    for (int j = 0; j < K; ++j) {
      sums(i + j) += Y(i, j);
      counts(i + j) += 1.0;
    }
  }
  return sums.cwiseQuotient(counts);
}

TEST(IterativeFill, CovarianceAndAveragingMatchDenseProducts) {
  // (N, L, r): small and large windows, the direct and FFT first rows, the
  // dense and FFT reconstructions.
  const std::vector<std::array<int, 3>> cases = {
      {30, 7, 2}, {200, 40, 3}, {3000, 300, 2}, {2500, 1200, 5}, {4000, 600, 12}};
  for (const auto& [N, L, r] : cases) {
    SCOPED_TRACE(testing::Message() << "N=" << N << " L=" << L << " r=" << r);
    const Vector z = RandomVector(N, static_cast<unsigned>(N + L));
    const Matrix X = Trajectory(z, L);
    const Matrix dense = X * X.transpose();
    const Matrix fast = IterativeFill::LagCovariance(z, L);
    EXPECT_LE((fast - dense).cwiseAbs().maxCoeff(), 1e-10 * dense.cwiseAbs().maxCoeff());
    // Any orthonormal U.
    const Matrix U =
        Eigen::HouseholderQR<Matrix>(Matrix(RandomVector(L * r, 7).reshaped(L, r))).householderQ() *
        Matrix::Identity(L, r);
    const Vector reference = Hankelized(U * (U.transpose() * X));
    const Vector averaged = IterativeFill::DiagonalAverage(z, U);
    EXPECT_LE((averaged - reference).cwiseAbs().maxCoeff(), 1e-10 * z.cwiseAbs().maxCoeff());
  }
}

// A series of rank 4 around a level, with gaps inside and at both ends.
std::vector<double> RankFourWithGaps(int n, std::vector<double>* truth) {
  std::vector<double> v(static_cast<size_t>(n));
  const double pi = std::acos(-1.0);
  for (int t = 1; t <= n; ++t) {
    v[t - 1] = 3.0 * std::sin(2 * pi * t / 12.0) + 1.5 * std::cos(2 * pi * t / 7.3 + 0.4);
  }
  *truth = v;
  for (int t : {1, 2, 40, 41, 42, 43, 44, 90, 120, 121, 122, 123, 124, 125, 126, 127, 199, 200}) {
    v[t - 1] = kNaN;
  }
  return v;
}

TEST(IterativeFill, FillsASeriesOfRankRExactlyAndKeepsPresentValues) {
  std::vector<double> truth;
  const MaskedSeries s = MakeSeries(RankFourWithGaps(200, &truth));
  for (CentringMethod centring : {CentringMethod::None, CentringMethod::Mean}) {
    // Without centring the series is rank 4; the mean taken out leaves it
    // rank 4 plus a constant that the leading 4 cannot hold exactly, so only
    // the uncentred run must be exact.
    IterativeFillOptions o;
    o.centring = centring;
    o.tolerance = 1e-15;
    o.maxIterations = 20000;
    const IterativeFillResult r = IterativeFill::Run(s, 30, {1, 2, 3, 4}, o);
    for (int t = 1; t <= s.length(); ++t) {
      if (s.isValid(t)) {
        EXPECT_EQ(std::memcmp(&r.filled(t - 1), &s.values()(t - 1), sizeof(double)), 0) << t;
      }
    }
    if (centring == CentringMethod::None) {
      double worst = 0.0;
      for (int t = 1; t <= s.length(); ++t)
        worst = std::max(worst, std::abs(r.filled(t - 1) - truth[t - 1]));
      EXPECT_LT(worst, 1e-8);
      EXPECT_GT(r.iterations, 4);
    }
  }
}

TEST(IterativeFill, StagesGrowAndReportTheirCounts) {
  std::vector<double> truth;
  const MaskedSeries s = MakeSeries(RankFourWithGaps(200, &truth));
  std::vector<int> ranks;
  int lastIterations = 0;
  IterativeFillOptions o;
  const IterativeFillResult r = IterativeFill::Run(s, 40, {1, 2, 3, 4}, o, nullptr,
                                                   [&](int rank, const IterativeFillResult& stage) {
                                                     ranks.push_back(rank);
                                                     EXPECT_GE(stage.iterations, lastIterations);
                                                     lastIterations = stage.iterations;
                                                   });
  EXPECT_EQ(ranks, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(r.iterations, lastIterations);
  EXPECT_LE(r.iterations, 4 * o.maxIterations);
  // A choice that is not the leading r runs as one stage.
  ranks.clear();
  IterativeFill::Run(s, 40, {2, 3}, o, nullptr,
                     [&](int rank, const IterativeFillResult&) { ranks.push_back(rank); });
  EXPECT_EQ(ranks, (std::vector<int>{2}));
}

// The accelerated fill stops at the same point as the plain iteration run
// to convergence, on a long gap where the plain steps crawl, several gaps in
// a trend and season, and short gaps in noise.
TEST(IterativeFill, AcceleratedFillReachesThePlainFixedPointInFewerIterations) {
  struct Case {
    const char* name;
    std::vector<double> values;
    int L;
    int r;
    bool longGap;
  };
  const double pi = std::acos(-1.0);
  std::vector<Case> cases;
  {
    std::vector<double> v = test::TwoSines(300, 0.3, 4);
    for (int t = 110; t < 190; ++t) v[static_cast<size_t>(t)] = kNaN;
    cases.push_back({"two sines, one gap of 80", v, 60, 4, true});
  }
  {
    std::mt19937 rng(8);
    std::normal_distribution<double> g(0.0, 0.3);
    std::vector<double> v(360);
    for (int t = 1; t <= 360; ++t) {
      v[static_cast<size_t>(t - 1)] = 20.0 + 0.05 * t + 3.0 * std::sin(2 * pi * t / 12.0) + g(rng);
    }
    for (int start : {30, 100, 101, 180, 250, 300}) {
      for (int t = start; t < start + 9; ++t) v[static_cast<size_t>(t)] = kNaN;
    }
    cases.push_back({"trend and season, six gaps", v, 48, 3, false});
  }
  {
    std::mt19937 rng(21);
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<double> v(250);
    for (double& x : v) x = g(rng);
    for (int start : {10, 57, 99, 160, 161, 230}) v[static_cast<size_t>(start)] = kNaN;
    v[100] = v[200] = v[201] = kNaN;
    cases.push_back({"noise, short gaps", v, 25, 2, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MaskedSeries s = MakeSeries(c.values);
    std::vector<int> chosen(static_cast<size_t>(c.r));
    for (int i = 0; i < c.r; ++i) chosen[static_cast<size_t>(i)] = i + 1;
    IterativeFillOptions plainTight;
    plainTight.accelerate = false;
    plainTight.tolerance = 1e-13;
    plainTight.maxIterations = 50000;
    const IterativeFillResult fixedPoint = IterativeFill::Run(s, c.L, chosen, plainTight);
    ASSERT_TRUE(fixedPoint.converged);
    IterativeFillOptions plain;
    plain.accelerate = false;
    const IterativeFillResult slow = IterativeFill::Run(s, c.L, chosen, plain);
    const IterativeFillOptions accelerated;
    ASSERT_TRUE(accelerated.accelerate);
    const IterativeFillResult fast = IterativeFill::Run(s, c.L, chosen, accelerated);
    EXPECT_TRUE(fast.converged);
    double lo = 1e300, hi = -1e300;
    for (int t = 1; t <= s.length(); ++t) {
      if (!s.isValid(t)) continue;
      lo = std::min(lo, s.value(t));
      hi = std::max(hi, s.value(t));
      EXPECT_EQ(std::memcmp(&fast.filled(t - 1), &s.values()(t - 1), sizeof(double)), 0) << t;
    }
    const double bound = accelerated.tolerance * (hi - lo);
    EXPECT_LT(fast.lastChange, bound);
    EXPECT_LT((fast.filled - fixedPoint.filled).cwiseAbs().maxCoeff(), 3.0 * bound);
    EXPECT_LT((fast.signal - fixedPoint.signal).cwiseAbs().maxCoeff(), 3.0 * bound);
    EXPECT_TRUE(fast.filled.allFinite());
    // The cross-validation's coarse fill (plain steps, tolerance 1e-4):
    // eigenvectors updated to residuals of 1e-7 instead of 1e-10 move it by
    // far less than its tolerance.
    IterativeFillOptions coarse;
    coarse.accelerate = false;
    coarse.tolerance = 1e-4;
    IterativeFillOptions coarseBasis = coarse;
    coarseBasis.eigenResidual = 1e-7;
    const IterativeFillResult strict = IterativeFill::Run(s, c.L, chosen, coarse);
    const IterativeFillResult rough = IterativeFill::Run(s, c.L, chosen, coarseBasis);
    EXPECT_LT((rough.filled - strict.filled).cwiseAbs().maxCoeff(),
              0.1 * coarse.tolerance * (hi - lo));
    if (c.longGap) {
      // Map evaluations, not time: the plain steps need more than twice as many.
      EXPECT_LT(2 * fast.iterations, slow.iterations)
          << fast.iterations << " accelerated, " << slow.iterations << " plain";
    } else {
      EXPECT_LE(fast.iterations, slow.iterations);
    }
  }
}

TEST(IterativeFill, RefusesBadInputAndStopsOnCancel) {
  const MaskedSeries s = MakeSeries(test::Harmonic(50, 1.0, 2.0, 0.5, 10.0));
  IterativeFillOptions o;
  EXPECT_THROW(IterativeFill::Run(s, 50, {1}, o), ExceptionWindowLength);
  EXPECT_THROW(IterativeFill::Run(s, 10, {}, o), ExceptionNoEVSelected);
  EXPECT_THROW(IterativeFill::Run(s, 10, {11}, o), ExceptionEigentripleOutOfRange);
  struct Stop : ProgressSink {
    bool cancelled() const override { return true; }
  } stop;
  std::vector<double> v = test::Harmonic(50, 1.0, 2.0, 0.5, 10.0);
  v[20] = kNaN;
  EXPECT_THROW(IterativeFill::Run(MakeSeries(v), 10, {1, 2}, o, &stop), WorkCancelled);
}

TEST(GapFillingMethods, PipelineKeepsPresentValuesAndReportsDetails) {
  std::vector<double> truth;
  const MaskedSeries s = MakeSeries(RankFourWithGaps(200, &truth));
  SsaPipeline p(s);
  AnalysisSettings settings = test::Settings(30);
  settings.ChooseEigentriples(1, 4);
  settings.reconstructionMethod = ReconstructionMethod::kIterative;
  p.Run(settings);
  const FillDetails& d = p.fillDetails();
  EXPECT_EQ(d.centring, CentringMethod::Mean);
  EXPECT_EQ(d.residual, ResidualFillMethod::Ar);
  EXPECT_GT(d.iterations, 0);
  double worst = 0.0;
  for (int t = 1; t <= s.length(); ++t) {
    if (!s.isValid(t)) worst = std::max(worst, std::abs(p.reconstructed().value(t) - truth[t - 1]));
  }
  EXPECT_LT(worst, 1e-3);
  // The residual fill never touches what the reconstruction gives at present points.
  AnalysisSettings plain = settings;
  plain.residualFill = ResidualFillMethod::None;
  SsaPipeline q(s);
  q.Run(plain);
  for (int t = 1; t <= s.length(); ++t) {
    if (s.isValid(t)) {
      EXPECT_EQ(q.reconstructed().value(t), p.reconstructed().value(t)) << t;
    }
  }
}

TEST(Centring, TakesTheLevelOutOfThePrincipalComponentsFill) {
  // 100 plus unit noise with a 12-point gap, L = 40, threshold 40, principal
  // components of the leading 3: uncentred the level leaks into the fill.
  std::mt19937 rng(11);
  std::normal_distribution<double> g(0.0, 1.0);
  std::vector<double> v(300);
  for (double& x : v) x = 100.0 + g(rng);
  for (int t = 150; t < 162; ++t) v[t] = kNaN;
  const MaskedSeries s = MakeSeries(v);
  auto meanGapError = [&](std::optional<CentringMethod> centring) {
    SsaPipeline p(s);
    AnalysisSettings settings = test::Settings(40, 40);
    settings.ChooseEigentriples(1, 3);
    settings.reconstructionMethod = ReconstructionMethod::kPrincipalComponents;
    settings.centring = centring;
    p.Run(settings);
    double sum = 0.0;
    for (int t = 151; t <= 162; ++t) sum += p.reconstructed().value(t) - 100.0;
    return sum / 12.0;
  };
  EXPECT_LT(meanGapError(std::nullopt), -10.0);  // the uncentred fault, as it was
  EXPECT_LT(std::abs(meanGapError(CentringMethod::Mean)), 1.0);
  EXPECT_LT(std::abs(meanGapError(CentringMethod::Line)), 1.0);
}

TEST(GapFillingMethods, StateSpaceFillsAndKeepsPresentValues) {
  std::vector<double> v = test::Harmonic(120, 10.0, 2.0, 1.0, 12.0);
  std::mt19937 rng(3);
  std::normal_distribution<double> g(0.0, 0.1);
  for (double& x : v) x += g(rng);
  for (int t = 50; t < 54; ++t) v[t] = kNaN;
  const MaskedSeries s = MakeSeries(v);
  SsaPipeline p(s);
  AnalysisSettings settings = test::Settings(24);
  settings.ChooseEigentriples(1, 1);
  settings.reconstructionMethod = ReconstructionMethod::kStateSpace;
  p.Run(settings);
  EXPECT_EQ(p.fillDetails().period, 12);
  const std::vector<double> truth = test::Harmonic(120, 10.0, 2.0, 1.0, 12.0);
  for (int t = 51; t <= 54; ++t) EXPECT_NEAR(p.reconstructed().value(t), truth[t - 1], 0.5);
}

TEST(GapFillingMethods, CombinedIsTheMeanOfTheIterativeAndStateSpaceFills) {
  std::vector<double> v = test::TwoSines(240, 0.4, 8);
  for (int t = 60; t < 66; ++t) v[static_cast<size_t>(t)] = kNaN;
  for (int t = 150; t < 152; ++t) v[static_cast<size_t>(t)] = kNaN;
  const MaskedSeries s = MakeSeries(v);
  auto reconstructed = [&](ReconstructionMethod m, std::optional<ResidualFillMethod> residual) {
    SsaPipeline p(s);
    AnalysisSettings settings = test::Settings(48);
    settings.ChooseEigentriples(1, 4);
    settings.reconstructionMethod = m;
    settings.residualFill = residual;
    p.Run(settings);
    return std::make_pair(p.reconstructed(), p.fillDetails());
  };
  const auto none = ResidualFillMethod::None;
  const auto [iterative, di] = reconstructed(ReconstructionMethod::kIterative, none);
  const auto [stateSpace, ds] = reconstructed(ReconstructionMethod::kStateSpace, none);
  const auto [combined, dc] = reconstructed(ReconstructionMethod::kCombined, none);
  for (int t = 1; t <= s.length(); ++t) {
    EXPECT_NEAR(combined.value(t), 0.5 * (iterative.value(t) + stateSpace.value(t)), 1e-12) << t;
  }
  // Both parts report, and the iterative part is centred as the iterative fill is.
  EXPECT_EQ(dc.iterations, di.iterations);
  EXPECT_EQ(dc.model, ds.model);
  EXPECT_EQ(dc.centring, CentringMethod::Mean);
  // The default residual fill is the AR model's, as for the iterative fill,
  // and it completes the iterative part only: the state-space fill has used
  // the gaps' neighbours already.
  const auto [withAr, da] = reconstructed(ReconstructionMethod::kCombined, std::nullopt);
  const auto [iterativeAr, dia] = reconstructed(ReconstructionMethod::kIterative, std::nullopt);
  EXPECT_EQ(da.residual, ResidualFillMethod::Ar);
  EXPECT_EQ(da.arOrder, dia.arOrder);
  for (int t = 1; t <= s.length(); ++t) {
    EXPECT_NEAR(withAr.value(t), 0.5 * (iterativeAr.value(t) + stateSpace.value(t)), 1e-12) << t;
  }
}

}  // namespace
}  // namespace vorel
