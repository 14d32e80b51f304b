// The leading eigenpairs by the iterative solver against the full dense
// decomposition: matrices of known spectrum (separated, repeated, zero and
// negative eigenvalues) and the covariance matrices of series.

#include <gtest/gtest.h>

#include <Eigen/QR>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "TestSeries.h"
#include "engine/EigenStep.h"
#include "engine/Exceptions.h"
#include "engine/HankelTrajectory.h"
#include "engine/LeadingEigenStep.h"
#include "engine/reference/DenseReference.h"

namespace vorel {
namespace {

// Q diag(spectrum) Q^T with a random orthogonal Q (seeded).
Matrix WithSpectrum(const Vector& spectrum, unsigned seed) {
  const Eigen::Index L = spectrum.size();
  std::mt19937 rng(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  Matrix g(L, L);
  for (Eigen::Index j = 0; j < L; ++j) {
    for (Eigen::Index i = 0; i < L; ++i) g(i, j) = normal(rng);
  }
  const Matrix q = Eigen::HouseholderQR<Matrix>(g).householderQ();
  Matrix a = q * spectrum.asDiagonal() * q.transpose();
  return 0.5 * (a + a.transpose());
}

// A series of two harmonics, a trend and noise, with gaps where asked.
MaskedSeries SeriesWithNoise(int n, double noise, unsigned seed, int gaps) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> normal(0.0, noise);
  std::vector<double> v(static_cast<size_t>(n));
  for (int t = 0; t < n; ++t) {
    v[t] = 2.0 * std::sin(2 * M_PI * t / 12.0) + std::cos(2 * M_PI * t / 29.0) + 0.01 * t +
           normal(rng);
  }
  std::uniform_int_distribution<int> where(0, n - 4);
  for (int g = 0; g < gaps; ++g) {
    const int s = where(rng);
    for (int t = s; t < s + 3; ++t) v[t] = test::kNaN;
  }
  return test::MakeSeries(v);
}

// The first k eigenpairs of leading against the full decomposition of the
// same matrix: eigenvalues to 1e-9 relative (plus 1e-12 of the largest
// magnitude, the accuracy of any backward-stable solver), eigenvectors of a
// separated eigenvalue equal (sign included), and those of a group of
// eigenvalues closer than 1e-3 of the largest magnitude inside the group's
// eigenspace of the full decomposition.
void ExpectLeadingOfFull(const Matrix& a, const LeadingEigenStep::Result& leading, int k,
                         const std::string& where) {
  const EigenStep::Result full = EigenStep::DecomposeDescending(a);
  const Eigen::Index L = a.rows();
  ASSERT_EQ(leading.values.size(), k) << where;
  ASSERT_EQ(leading.vectors.rows(), L) << where;
  ASSERT_EQ(leading.vectors.cols(), k) << where;
  const double scale = full.values.cwiseAbs().maxCoeff();
  EXPECT_NEAR(leading.trace, full.values.sum(), 1e-12 * (scale + 1.0) * L) << where;
  for (int i = 0; i < k; ++i) {
    EXPECT_NEAR(leading.values(i), full.values(i), 1e-9 * std::abs(full.values(i)) + 1e-12 * scale)
        << where << " eigenvalue " << i + 1;
  }
  // Orthonormal columns.
  EXPECT_LT((leading.vectors.transpose() * leading.vectors - Matrix::Identity(k, k)).norm(), 1e-10)
      << where;
  const double gap = 1e-3 * scale;
  for (int first = 0; first < k;) {
    int last = first;  // the group in the full decomposition, which may reach beyond k
    while (last + 1 < L && full.values(last) - full.values(last + 1) <= gap) ++last;
    const int inside = std::min(last, k - 1) - first + 1;
    const Matrix basis = full.vectors.middleCols(first, last - first + 1);
    const Matrix found = leading.vectors.middleCols(first, inside);
    if (first == last) {
      EXPECT_LT((found - basis).norm(), 1e-9) << where << " eigenvector " << first + 1;
    } else {
      EXPECT_LT((found - basis * (basis.transpose() * found)).norm(), 1e-9)
          << where << " eigenvectors " << first + 1 << ".." << first + inside;
    }
    first += inside;
  }
}

TEST(LeadingEigenStep, MatricesOfKnownSpectrumMatchTheFullDecomposition) {
  struct Case {
    const char* name;
    Vector spectrum;
    int k;
  };
  std::vector<Case> cases;
  const int L = 160;
  {
    Vector s(L);  // separated, decaying
    for (int i = 0; i < L; ++i) s(i) = 1e3 * std::pow(0.8, i);
    cases.push_back({"decaying", s, 12});
    cases.push_back({"decaying, one", s, 1});
  }
  {
    Vector s = Vector::Constant(L, 0.01);  // repeated pairs, as harmonics give, over a floor
    s.head(6) << 50, 50, 20, 20, 7, 7;
    cases.push_back({"pairs cut inside", s, 5});
    cases.push_back({"pairs whole", s, 6});
  }
  {
    Vector s = Vector::Zero(L);  // rank 4: zero eigenvalues among those wanted
    s.head(4) << 9, 4, 2, 1;
    cases.push_back({"rank four", s, 9});
  }
  {
    Vector s = Vector::LinSpaced(L, -3.0, 1.0);  // indefinite, the largest algebraic first
    s.head(3) << 40, 30, 20;
    cases.push_back({"indefinite", s, 8});
    Vector negative = -Vector::LinSpaced(L, 1.0, 5.0);  // no positive eigenvalue
    cases.push_back({"negative definite", negative, 4});
  }
  cases.push_back({"identity", Vector::Ones(L), 3});
  cases.push_back({"zero", Vector::Zero(L), 3});
  unsigned seed = 1;
  for (const Case& c : cases) {
    const Matrix a = WithSpectrum(c.spectrum, seed++);
    const LeadingEigenStep::Result r =
        LeadingEigenStep::Compute(a, c.k, LeadingEigenStep::Solver::kIterative);
    EXPECT_TRUE(r.iterative) << c.name;
    ExpectLeadingOfFull(a, r, c.k, c.name);
    // A v = lambda v for every pair.
    const double scale = c.spectrum.cwiseAbs().maxCoeff() + 1e-300;
    EXPECT_LT((a * r.vectors - r.vectors * r.values.asDiagonal()).norm(), 1e-10 * scale) << c.name;
  }
}

TEST(LeadingEigenStep, CovariancesOfSeriesMatchTheFullDecomposition) {
  struct Case {
    int n, L, gaps, threshold, k;
    double noise;
  };
  const Case cases[] = {
      {600, 120, 0, 0, 10, 0.3},  {600, 120, 6, 0, 10, 0.3}, {600, 120, 6, 2, 25, 0.3},
      {400, 200, 4, 200, 6, 0.5}, {900, 301, 0, 0, 40, 1.0}, {300, 60, 0, 0, 5, 0.0},
  };
  for (const Case& c : cases) {
    const MaskedSeries series = SeriesWithNoise(c.n, c.noise, 11u * c.n + c.L, c.gaps);
    const HankelTrajectory kept = HankelTrajectory(series, c.L).Keep(c.L - c.threshold);
    const Matrix svd = reference::SvdCovariance(reference::Materialize(kept));
    const Matrix toeplitz = reference::ToeplitzCovariance(series, c.L);
    for (const auto& [name, a] : {std::pair{"SVD", svd}, std::pair{"Toeplitz", toeplitz}}) {
      const std::string where = std::string(name) + " N=" + std::to_string(c.n) +
                                " L=" + std::to_string(c.L) + " k=" + std::to_string(c.k);
      const LeadingEigenStep::Result r =
          LeadingEigenStep::Compute(a, c.k, LeadingEigenStep::Solver::kIterative);
      EXPECT_TRUE(r.iterative) << where;
      ExpectLeadingOfFull(a, r, c.k, where);
    }
  }
}

TEST(LeadingEigenStep, FullSolverAndAllEigenpairsGiveTheDenseResult) {
  const Matrix a = WithSpectrum(Vector::LinSpaced(30, 30.0, 1.0), 5);
  const EigenStep::Result full = EigenStep::DecomposeDescending(a);
  for (const auto& [k, solver] : {std::pair{7, LeadingEigenStep::Solver::kFull},
                                  std::pair{30, LeadingEigenStep::Solver::kIterative}}) {
    const LeadingEigenStep::Result r = LeadingEigenStep::Compute(a, k, solver);
    EXPECT_FALSE(r.iterative);
    EXPECT_EQ(r.values, full.values.head(k));
    EXPECT_EQ(r.vectors, full.vectors.leftCols(k));
  }
}

TEST(LeadingEigenStep, RefusesWhatItCannotDecompose) {
  Matrix a = Matrix::Identity(20, 20);
  EXPECT_THROW(LeadingEigenStep::Compute(a, 0), ExceptionEigenDecomposition);
  EXPECT_THROW(LeadingEigenStep::Compute(a, 21), ExceptionEigenDecomposition);
  a(3, 4) = a(4, 3) = std::numeric_limits<double>::infinity();
  EXPECT_THROW(LeadingEigenStep::Compute(a, 2, LeadingEigenStep::Solver::kIterative),
               ExceptionEigenDecomposition);
}

TEST(EigenStepOrient, FirstElementOfAtLeastHalfTheLargestMagnitudeIsPositive) {
  Matrix v(4, 3);
  v.col(0) << 0.1, -0.2, 0.5, 0.2;  // |-0.2| < half of 0.5: 0.5 decides, stays
  v.col(1) << 0.1, -0.3, 0.6, 0.2;  // |-0.3| = half of 0.6: it decides, flips
  v.col(2) << -0.5, 0.0, 0.0, 0.5;  // equal magnitudes: the first decides, flips
  Matrix expected = v;
  expected.col(1) *= -1.0;
  expected.col(2) *= -1.0;
  EigenStep::Orient(v);
  EXPECT_EQ(v, expected);

  // The full decomposition leaves its vectors so.
  const EigenStep::Result r =
      EigenStep::DecomposeDescending(WithSpectrum(Vector::LinSpaced(9, 9, 1), 3));
  Matrix oriented = r.vectors;
  EigenStep::Orient(oriented);
  EXPECT_EQ(oriented, r.vectors);
}

}  // namespace
}  // namespace vorel
