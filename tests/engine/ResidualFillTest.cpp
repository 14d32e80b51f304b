// The residual fill: observed values never change, the AR fill is the exact
// Gaussian conditional mean, the estimation is sound on gappy data, and no
// degenerate residual makes it fail.

#include <gtest/gtest.h>

#include <Eigen/Cholesky>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "TestSeries.h"
#include "engine/ArModel.h"
#include "engine/ResidualFill.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;

// Simulates a stationary AR(phi) series of length n (burn-in discarded).
std::vector<double> SimulateAr(const std::vector<double>& phi, int n, unsigned seed,
                               double mean = 0.0) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, 1.0);
  const int burn = 500;
  std::vector<double> x(static_cast<size_t>(n + burn), 0.0);
  for (int t = 0; t < n + burn; ++t) {
    double s = noise(rng);
    for (size_t k = 1; k <= phi.size(); ++k) {
      if (t - static_cast<int>(k) >= 0) s += phi[k - 1] * x[t - k];
    }
    x[t] = s;
  }
  std::vector<double> out(x.begin() + burn, x.end());
  for (double& v : out) v += mean;
  return out;
}

// Hides the listed 1-based positions.
MaskedSeries WithGaps(const std::vector<double>& values, const std::vector<int>& gaps) {
  MaskedSeries s = MakeSeries(values);
  for (int t : gaps) s.set(t, -777.0, false);
  return s;
}

// Autocovariances of a unit-innovation AR model from its MA(infinity) weights,
// independent of the model's own Yule-Walker solve.
std::vector<double> PsiAutocovariances(const std::vector<double>& phi, int maxLag) {
  const int J = 6000;
  std::vector<double> psi(J, 0.0);
  psi[0] = 1.0;
  for (int j = 1; j < J; ++j) {
    for (size_t k = 1; k <= phi.size() && static_cast<int>(k) <= j; ++k) {
      psi[j] += phi[k - 1] * psi[j - k];
    }
  }
  std::vector<double> gamma(maxLag + 1, 0.0);
  for (int h = 0; h <= maxLag; ++h) {
    for (int j = 0; j + h < J; ++j) gamma[h] += psi[j] * psi[j + h];
  }
  return gamma;
}

// E[x_M | x_O] by a dense covariance solve.
Vector DenseConditionalMean(const MaskedSeries& s, const std::vector<double>& phi, double mean) {
  const int n = s.length();
  const std::vector<double> gamma = PsiAutocovariances(phi, n);
  std::vector<int> O, M;
  for (int t = 0; t < n; ++t) (s.flags()(t) ? O : M).push_back(t);
  Matrix Soo(O.size(), O.size()), Smo(M.size(), O.size());
  Vector xo(O.size());
  for (size_t a = 0; a < O.size(); ++a) {
    xo(a) = s.values()(O[a]) - mean;
    for (size_t b = 0; b < O.size(); ++b) Soo(a, b) = gamma[std::abs(O[a] - O[b])];
  }
  for (size_t a = 0; a < M.size(); ++a) {
    for (size_t b = 0; b < O.size(); ++b) Smo(a, b) = gamma[std::abs(M[a] - O[b])];
  }
  const Vector xm = Smo * Soo.llt().solve(xo);
  Vector out = s.values();
  for (size_t a = 0; a < M.size(); ++a) out(M[a]) = xm(a) + mean;
  return out;
}

TEST(ResidualFillTest, ObservedValuesAreUnchangedToTheBit) {
  // Values whose sum with anything would round: a level of 1e6 and odd fractions.
  std::vector<double> v = SimulateAr({0.6, -0.2}, 300, 3);
  for (size_t i = 0; i < v.size(); ++i) v[i] = 1e6 + v[i] / 3.0;
  std::vector<int> gaps;
  for (int t : {1, 2, 3, 50, 51, 52, 53, 54, 55, 56, 120, 122, 124, 299, 300}) gaps.push_back(t);
  const MaskedSeries s = WithGaps(v, gaps);
  for (ResidualFillMethod method :
       {ResidualFillMethod::None, ResidualFillMethod::Linear, ResidualFillMethod::Ar}) {
    ResidualFillOptions options;
    options.method = method;
    const ResidualFillResult r = ResidualFill::Fill(s, options);
    ASSERT_EQ(r.filled.size(), s.length());
    for (int t = 1; t <= s.length(); ++t) {
      if (!s.isValid(t)) {
        EXPECT_TRUE(std::isfinite(r.filled(t - 1)));
        continue;
      }
      const double a = r.filled(t - 1);
      const double b = s.value(t);
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "t = " << t;
    }
  }
}

TEST(ResidualFillTest, ArOneFillIsTheClosedFormBridgeAndDecay) {
  // For AR(1) with coefficient f around mean m, a gap of g values between x_a
  // (at s) and x_b (at s + g + 1) has E[x(s + k)] - m =
  //   [(f^k - f^(2(g+1)-k)) (x_a - m) + (f^(g+1-k) - f^(g+1+k)) (x_b - m)] / (1 - f^(2(g+1))),
  // and an end gap decays as f^distance from its one neighbour.
  const double f = 0.7;
  const double m = 2.0;
  const ArModel model(Vector::Constant(1, f), 1.0, m);
  std::vector<double> v = {5.0, kNaN, kNaN, kNaN, kNaN, -1.0, 3.0, kNaN, 4.0, 0.5, kNaN, kNaN};
  const MaskedSeries s = MakeSeries(v);
  const Vector fill = model.ConditionalMean(s);
  auto bridge = [&](double xa, double xb, int g, int k) {
    const double G = g + 1;
    return m + ((std::pow(f, k) - std::pow(f, 2 * G - k)) * (xa - m) +
                (std::pow(f, G - k) - std::pow(f, G + k)) * (xb - m)) /
                   (1.0 - std::pow(f, 2 * G));
  };
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(fill(k), bridge(5.0, -1.0, 4, k), 1e-12) << k;
  EXPECT_NEAR(fill(7), bridge(3.0, 4.0, 1, 1), 1e-12);
  EXPECT_NEAR(fill(10), m + f * (0.5 - m), 1e-12);
  EXPECT_NEAR(fill(11), m + f * f * (0.5 - m), 1e-12);
  // A leading gap decays backwards in the same way.
  const MaskedSeries lead = MakeSeries({kNaN, kNaN, kNaN, 6.0, 1.0, 2.0});
  const Vector leadFill = model.ConditionalMean(lead);
  for (int d = 1; d <= 3; ++d) EXPECT_NEAR(leadFill(3 - d), m + std::pow(f, d) * (6.0 - m), 1e-12);
}

TEST(ResidualFillTest, ArFillEqualsTheDenseGaussianConditionalMean) {
  // Gaps at both ends, runs closer than p to each other, isolated points, and
  // series short enough to take the dense path (n < 3p) as well as the banded one.
  struct Case {
    std::vector<double> phi;
    int n;
    std::vector<int> gaps;
    double mean;
  };
  const std::vector<Case> cases = {
      {{0.5, 0.3, -0.2}, 40, {1, 2, 7, 9, 10, 20, 21, 22, 23, 24, 25, 26, 27, 39, 40}, 0.0},
      {{1.2, -0.5}, 30, {4, 5, 6, 8, 15, 30}, 3.5},
      {{0.9}, 25, {1, 2, 3, 4, 5, 6, 7, 8, 20}, -1.0},
      {{0.4, 0.1, 0.1, -0.3, 0.2}, 12, {2, 5, 6, 11}, 0.0},
      {{0.3, 0.2, 0.1, 0.05, 0.1, 0.1, 0.05},
       60,
       {3, 10, 11, 12, 13, 14, 15, 16, 17, 18, 40, 55},
       1.0},
  };
  unsigned seed = 10;
  for (const Case& c : cases) {
    const ArModel model(Eigen::Map<const Vector>(c.phi.data(), c.phi.size()), 1.3, c.mean);
    ASSERT_TRUE(model.IsStationary());
    const MaskedSeries s = WithGaps(SimulateAr(c.phi, c.n, seed++, c.mean), c.gaps);
    const Vector got = model.ConditionalMean(s);
    const Vector want = DenseConditionalMean(s, c.phi, c.mean);
    EXPECT_LT((got - want).cwiseAbs().maxCoeff(), 1e-9) << "order " << c.phi.size();
  }
}

TEST(ResidualFillTest, AutocovariancesMatchTheMovingAverageForm) {
  const std::vector<double> phi = {0.5, 0.3, -0.2};
  const ArModel model(Eigen::Map<const Vector>(phi.data(), 3), 2.0);
  const Vector gamma = model.Autocovariances(10);
  const std::vector<double> ref = PsiAutocovariances(phi, 10);
  for (int h = 0; h <= 10; ++h) EXPECT_NEAR(gamma(h), 2.0 * ref[h], 1e-10);
}

TEST(ResidualFillTest, BurgOverPresentRunsRecoversTheModel) {
  // AR(2) with 15 % of the values hidden in runs of 1-6: pooled Burg over the
  // runs estimates the coefficients, AIC picks a low order, and any estimate
  // is stationary.
  const std::vector<double> phi = {0.75, -0.4};
  std::vector<double> v = SimulateAr(phi, 4000, 21, 5.0);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> where(1, 4000), len(1, 6);
  std::vector<int> gaps;
  for (int i = 0; i < 170; ++i) {
    const int start = where(rng);
    const int l = len(rng);
    for (int t = start; t < start + l && t <= 4000; ++t) gaps.push_back(t);
  }
  const MaskedSeries s = WithGaps(v, gaps);
  const ArModel model = ArModel::FitBurg(s, 20);
  EXPECT_TRUE(model.IsStationary());
  ASSERT_GE(model.order(), 2);
  EXPECT_LE(model.order(), 6);
  EXPECT_NEAR(model.coefficients()(0), 0.75, 0.05);
  EXPECT_NEAR(model.coefficients()(1), -0.4, 0.05);
  for (int k = 2; k < model.order(); ++k) EXPECT_NEAR(model.coefficients()(k), 0.0, 0.06);
  EXPECT_NEAR(model.mean(), 5.0, 0.1);
  EXPECT_NEAR(model.innovationVariance(), 1.0, 0.06);
  // The fill of hidden values beats the mean (the residual's structure is used).
  double errAr = 0.0, errMean = 0.0;
  const Vector fill = model.ConditionalMean(s);
  for (int t = 1; t <= s.length(); ++t) {
    if (s.isValid(t)) continue;
    errAr += std::pow(fill(t - 1) - v[t - 1], 2);
    errMean += std::pow(5.0 - v[t - 1], 2);
  }
  EXPECT_LT(errAr, 0.8 * errMean);

  // On white noise AIC may keep a few orders, but every coefficient is within
  // sampling error of 0 (about 1 / sqrt(n)).
  const MaskedSeries white = WithGaps(SimulateAr({}, 2000, 8), {10, 11, 500});
  const ArModel whiteModel = ArModel::FitBurg(white, 20);
  for (int k = 0; k < whiteModel.order(); ++k) {
    EXPECT_LT(std::abs(whiteModel.coefficients()(k)), 4.0 / std::sqrt(2000.0));
  }
}

TEST(ResidualFillTest, LinearFillDrawsLinesInsideAndZeroAtTheEnds) {
  const MaskedSeries s = MakeSeries({kNaN, kNaN, 1.0, kNaN, kNaN, 4.0, 2.0, kNaN, 0.0, kNaN});
  ResidualFillOptions options;
  options.method = ResidualFillMethod::Linear;
  const Vector r = ResidualFill::Fill(s, options).filled;
  const double want[] = {0.0, 0.0, 1.0, 2.0, 3.0, 4.0, 2.0, 1.0, 0.0, 0.0};
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(r(i), want[i]) << i;
}

TEST(ResidualFillTest, DegenerateResidualsAreFilledWithoutFailure) {
  ResidualFillOptions ar;
  // No gap: nothing changes.
  const MaskedSeries full = MakeSeries({1.0, -2.0, 0.5, 0.25, 3.0});
  EXPECT_EQ(ResidualFill::Fill(full, ar).filled, full.values());
  // Nothing present: 0 everywhere, for every method.
  const MaskedSeries empty = MakeSeries({kNaN, kNaN, kNaN});
  for (ResidualFillMethod method :
       {ResidualFillMethod::None, ResidualFillMethod::Linear, ResidualFillMethod::Ar}) {
    ResidualFillOptions o;
    o.method = method;
    EXPECT_EQ(ResidualFill::Fill(empty, o).filled, Vector::Zero(3));
  }
  // A constant residual: zero variance, order 0, filled with the constant.
  const MaskedSeries constant = MakeSeries({2.0, 2.0, kNaN, 2.0, 2.0, 2.0, kNaN, 2.0, 2.0});
  const ResidualFillResult c = ResidualFill::Fill(constant, ar);
  EXPECT_EQ(c.model.order(), 0);
  EXPECT_DOUBLE_EQ(c.filled(2), 2.0);
  EXPECT_DOUBLE_EQ(c.filled(6), 2.0);
  // Two present values: too few for any order; the fill is their mean.
  const MaskedSeries two = MakeSeries({kNaN, 1.0, kNaN, 3.0, kNaN});
  const ResidualFillResult t = ResidualFill::Fill(two, ar);
  EXPECT_EQ(t.model.order(), 0);
  EXPECT_DOUBLE_EQ(t.filled(0), 2.0);
  EXPECT_DOUBLE_EQ(t.filled(4), 2.0);
  // A pure sinusoid is perfectly predictable: the fit stops short of a unit
  // root and the fill stays finite and close.
  std::vector<double> sine(200);
  for (int i = 0; i < 200; ++i) sine[i] = std::sin(0.3 * i);
  const MaskedSeries gappy = WithGaps(sine, {50, 51, 52, 120});
  const ResidualFillResult sr = ResidualFill::Fill(gappy, ar);
  EXPECT_TRUE(sr.model.IsStationary());
  for (int t : {50, 51, 52, 120}) EXPECT_NEAR(sr.filled(t - 1), sine[t - 1], 1e-3) << t;
}

}  // namespace
}  // namespace vorel
