// The covariance products by FFT against the dense matrices of the plain
// reference times a vector, and the leading eigenpairs over them against the
// full decomposition of those matrices.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "TestSeries.h"
#include "engine/EigenStep.h"
#include "engine/HankelTrajectory.h"
#include "engine/LeadingEigenStep.h"
#include "engine/SvdCovarianceProduct.h"
#include "engine/ToeplitzCovarianceProduct.h"
#include "engine/reference/DenseReference.h"

namespace vorel {
namespace {

using test::kNaN;

// n values of a wave with an offset; the positions in `missing` (0-based) are gaps.
MaskedSeries Wave(int n, const std::vector<int>& missing, double scale = 1.0) {
  // The wave is filled for every t first, and each listed gap position is then overwritten with
  // kNaN. Gaps therefore replace values instead of shifting them.
  std::vector<double> v(static_cast<size_t>(n));
  for (int t = 0; t < n; ++t) {
    // The offset 1.3, the chirp cos(0.05 t²) and the period-7 ramp make the series neither
    // zero-mean nor a single sinusoid.
    v[t] = scale * (1.3 + std::sin(0.7 * t) + 0.4 * std::cos(0.05 * t * t) + 0.01 * (t % 7));
  }
  for (int m : missing) v[static_cast<size_t>(m)] = kNaN;
  return test::MakeSeries(v);
}

Vector RandomVector(int L, unsigned seed) {
  // A fixed seed makes each test vector the same on every run, so failures reproduce.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Vector v(L);
  for (int i = 0; i < L; ++i) v(i) = u(rng);
  return v;
}

// ||y - C v|| within 1e-12 of || |C| |v| ||, the size of the terms summed.
void ExpectProduct(const CovarianceProduct& product, const Matrix& dense,
                   const std::string& where) {
  const int L = static_cast<int>(dense.rows());
  ASSERT_EQ(product.rows(), L) << where;
  for (unsigned seed : {1u, 2u}) {
    // Adding L to the seed gives each window length its own vectors. For example, L=5 uses seeds 6
    // and 7.
    const Vector v = RandomVector(L, seed + static_cast<unsigned>(L));
    Vector y(L);
    product.Apply(v.data(), y.data());
    const Vector expected = dense * v;
    // The tolerance scales with the terms before they cancel. An entry of C v that sums to nearly
    // zero is then held only to the rounding error of its summands.
    const double size = (dense.cwiseAbs() * v.cwiseAbs()).norm();
    EXPECT_LE((y - expected).norm(), 1e-12 * size) << where;
  }
  // The trace is compared with a tolerance relative to the sum of the absolute diagonal entries.
  EXPECT_NEAR(product.Trace(), dense.trace(), 1e-12 * dense.diagonal().cwiseAbs().sum()) << where;
}

struct SeriesCase {
  int n;
  std::vector<int> missing;
};

const std::vector<SeriesCase>& SeriesCases() {
  // The cases cover N=2, where only L=1 is tried, gaps at both ends (positions 0 and 30 of 31), a
  // run of gaps longer than many windows, and gap-free series.
  static const std::vector<SeriesCase> cases = {
      {2, {}},
      {7, {}},
      {12, {3}},
      {31, {0, 1, 2, 15, 30}},
      {40, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},  // a gap longer than many windows
      {64, {5, 9, 33, 34, 35, 50}},
      {97, {}},
  };
  return cases;
}

std::string Where(const SeriesCase& c, int L) {
  return "N=" + std::to_string(c.n) + " gaps=" + std::to_string(c.missing.size()) +
         " L=" + std::to_string(L);
}

TEST(ToeplitzCovarianceProduct, EqualsTheDenseMatrixTimesAVector) {
  for (const SeriesCase& c : SeriesCases()) {
    const MaskedSeries series = Wave(c.n, c.missing);
    // The step max(1, n/9) tries about nine window lengths per series. For example, N=97 gives
    // step 10 and L = 1, 11, …, 91, while N=7 gives step 1 and L = 1…6.
    for (int L = 1; L < c.n; L += std::max(1, c.n / 9)) {
      const ToeplitzCovarianceProduct product{HankelTrajectory(series, L)};
      const Matrix dense = reference::ToeplitzCovariance(series, L);
      ExpectProduct(product, dense, Where(c, L));
      // The lag covariances are the dense matrix's first column.
      EXPECT_LE((product.lagCovariances() - dense.col(0)).cwiseAbs().maxCoeff(),
                1e-12 * std::abs(dense(0, 0)))
          << Where(c, L);
    }
  }
}

TEST(ToeplitzCovarianceProduct, LagsWithoutAPresentPairAreZero) {
  // Present values only at 0, 1 and 9: lags 2..7 have no pair.
  std::vector<double> v(10, kNaN);
  // The comma operator sets the three present values in one statement.
  v[0] = 2.0, v[1] = 3.0, v[9] = 5.0;
  const MaskedSeries series = test::MakeSeries(v);
  // With N=10 and L=9 there are two lagged vectors, and LagCovariances returns lags 0 through 8.
  const Vector c = ToeplitzCovarianceProduct::LagCovariances(HankelTrajectory(series, 9));
  const Matrix dense = reference::ToeplitzCovariance(series, 9);
  // Tracing the pairs: lag 0 averages the squares 4, 9 and 25 over three values; lag 1 has only
  // the pair (0,1), giving 2·3; lag 8 has only the pair (1,9), giving 3·5.
  EXPECT_NEAR(c(0), (4.0 + 9.0 + 25.0) / 3.0, 1e-12);
  EXPECT_NEAR(c(1), 6.0, 1e-12);
  for (int k = 2; k <= 7; ++k) EXPECT_EQ(c(k), 0.0) << k;
  EXPECT_NEAR(c(8), 15.0, 1e-12);
  EXPECT_LE((c - dense.col(0)).cwiseAbs().maxCoeff(), 1e-12);
}

TEST(SvdCovarianceProduct, EqualsTheDenseMatrixOfCompleteKeptColumnsTimesAVector) {
  for (const SeriesCase& c : SeriesCases()) {
    const MaskedSeries series = Wave(c.n, c.missing);
    for (int L = 1; L < c.n; L += std::max(1, c.n / 9)) {
      const HankelTrajectory kept = HankelTrajectory(series, L).Keep(L);  // threshold 0
      // A window that always covers a gap keeps no column. With N=40 and gaps at 10…20, any L≥20
      // does, so L = 21, 25, …, 37 skip the product and only check that it does not apply.
      if (kept.cols() == 0) {
        EXPECT_FALSE(SvdCovarianceProduct::Applies(kept));
        continue;
      }
      ASSERT_TRUE(SvdCovarianceProduct::Applies(kept)) << Where(c, L);
      const SvdCovarianceProduct product(kept);
      // Materialize turns the kept view into a masked matrix, so that the dense SVD covariance can
      // be formed from the same columns.
      ExpectProduct(product, reference::SvdCovariance(reference::Materialize(kept)), Where(c, L));
    }
  }
}

TEST(SvdCovarianceProduct, AppliesOnlyWhenEveryKeptColumnIsComplete) {
  const MaskedSeries series = Wave(30, {12});
  const HankelTrajectory full(series, 5);
  EXPECT_TRUE(SvdCovarianceProduct::Applies(full.Keep(5)));
  // At L=5, Keep(5) admits only complete lagged vectors. Keep(4) also admits vectors with one
  // missing value, so the gap at 12 enters and the SVD product no longer applies.
  EXPECT_FALSE(SvdCovarianceProduct::Applies(full.Keep(4)));  // threshold 1 keeps the gap
  // Without gaps, every column is complete at any threshold, so Keep(4) still applies.
  EXPECT_TRUE(SvdCovarianceProduct::Applies(HankelTrajectory(Wave(30, {}), 5).Keep(4)));
}

TEST(CovarianceProducts, UseTheSeriesAsTheViewScalesIt) {
  // A series beyond 2^250 is held scaled by 2^-k: the products are those of
  // the scaled series, as the dense builders' matrices are.
  const double scale = 1e200;
  const MaskedSeries big = Wave(50, {7, 8}, scale);
  const MaskedSeries one = Wave(50, {7, 8});
  const HankelTrajectory view(big, 12);
  // Since 1e200 lies beyond 2^250, the view must carry a nonzero scale exponent.
  ASSERT_NE(view.scaleExponent(), 0);
  // The covariances are quadratic in the values, so the unit-scale dense matrices are multiplied
  // by factor². Because factor is near 1, neither side overflows.
  const double factor = std::ldexp(scale, -view.scaleExponent());  // x scaled = x(1) * factor
  const ToeplitzCovarianceProduct toeplitz(view);
  ExpectProduct(toeplitz, reference::ToeplitzCovariance(one, 12) * (factor * factor), "Toeplitz");
  const HankelTrajectory kept = view.Keep(12);
  const SvdCovarianceProduct svd(kept);
  ExpectProduct(
      svd,
      reference::SvdCovariance(reference::Materialize(HankelTrajectory(one, 12).Keep(12))) *
          (factor * factor),
      "SVD");
}

TEST(CovarianceProducts, LeadingEigenpairsOverTheProductsMatchTheFullDecomposition) {
  // Runs of 100, 328 and 289 present values: at both window lengths some
  // lagged vectors are complete, and gaps leave others out.
  const MaskedSeries series = Wave(720, {100, 101, 430});
  for (const int L : {150, 250}) {
    const HankelTrajectory view(series, L);
    const ToeplitzCovarianceProduct toeplitz(view);
    // Keep(L) leaves only complete lagged vectors, which lie inside the runs of 328 and 289
    // values.
    const SvdCovarianceProduct svd(view.Keep(L));
    const Matrix denseToeplitz = reference::ToeplitzCovariance(series, L);
    const Matrix denseSvd = reference::SvdCovariance(reference::Materialize(view.Keep(L)));
    // Each k is below L, so the iterative path is expected; the next test asks for all eigenpairs.
    for (const int k : {1, 6, 20}) {
      for (const auto& [name, product, dense] :
           {std::tuple<const char*, const CovarianceProduct*, const Matrix*>{"Toeplitz", &toeplitz,
                                                                             &denseToeplitz},
            std::tuple<const char*, const CovarianceProduct*, const Matrix*>{"SVD", &svd,
                                                                             &denseSvd}}) {
        const std::string where =
            std::string(name) + " L=" + std::to_string(L) + " k=" + std::to_string(k);
        const LeadingEigenStep::Result r = LeadingEigenStep::Compute(*product, k);
        EXPECT_TRUE(r.iterative) << where;
        const EigenStep::Result full = EigenStep::DecomposeDescending(*dense);
        const double largest = full.values.cwiseAbs().maxCoeff();
        // The trace is a sum of L eigenvalues, so its tolerance grows with L times the largest
        // eigenvalue.
        EXPECT_NEAR(r.trace, full.values.sum(), 1e-12 * largest * L) << where;
        for (int i = 0; i < k; ++i) {
          // Each eigenvalue has a relative tolerance plus a floor tied to the largest one, so tiny
          // trailing eigenvalues are not held to a tolerance near zero.
          EXPECT_NEAR(r.values(i), full.values(i),
                      1e-9 * std::abs(full.values(i)) + 1e-12 * largest)
              << where << " eigenvalue " << i + 1;
        }
        // Every computed vector lies in the span of the full decomposition's
        // vectors of eigenvalues within 1e-3 of the largest of it.
        for (int i = 0; i < k; ++i) {
          std::vector<Eigen::Index> near;
          for (Eigen::Index j = 0; j < L; ++j) {
            // Within a cluster of nearly equal eigenvalues the individual vectors are not
            // determined, only their span. So v is tested by projecting it onto the orthonormal
            // full-decomposition vectors of that cluster.
            if (std::abs(full.values(j) - r.values(i)) <= 1e-3 * largest) near.push_back(j);
          }
          Matrix basis(L, static_cast<Eigen::Index>(near.size()));
          for (size_t c = 0; c < near.size(); ++c)
            basis.col(static_cast<Eigen::Index>(c)) = full.vectors.col(near[c]);
          const Vector v = r.vectors.col(i);
          EXPECT_LT((v - basis * (basis.transpose() * v)).norm(), 1e-9)
              << where << " vector " << i + 1;
          // When an eigenvalue stands alone, the vector must also match in sign, so both solvers
          // must follow the same sign convention.
          if (near.size() == 1) {
            EXPECT_LT((v - basis.col(0)).norm(), 1e-9) << where << " sign";
          }
        }
      }
    }
  }
}

TEST(CovarianceProducts, AllEigenpairsOverAProductFormTheMatrix) {
  const MaskedSeries series = Wave(25, {4});
  const HankelTrajectory view(series, 8);
  const ToeplitzCovarianceProduct product(view);
  // Asking for all L=8 eigenpairs must take the non-iterative path.
  const LeadingEigenStep::Result r = LeadingEigenStep::Compute(product, 8);
  EXPECT_FALSE(r.iterative);
  const EigenStep::Result full =
      EigenStep::DecomposeDescending(reference::ToeplitzCovariance(series, 8));
  // Since the values are in descending order, full.values(0) is the largest and sets the scale of
  // the tolerance.
  EXPECT_LE((r.values - full.values).cwiseAbs().maxCoeff(), 1e-12 * full.values(0));
  // Vectors are compared entry by entry, which also checks their signs.
  EXPECT_LE((r.vectors - full.vectors).cwiseAbs().maxCoeff(), 1e-9);
}

}  // namespace
}  // namespace vorel
