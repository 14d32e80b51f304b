/*
 * These tests build covariance matrices through SsaPipeline and compare each one with a formula
 * written out here, entry by entry. The SVD method sums over the kept lagged vectors and scales
 * entries that have missing pairs. The Toeplitz method takes, for each lag, the mean over the
 * present pairs. Prepare gives the order of calls: first the series, then Decompose with the
 * window length, the threshold and the method, after which covariance() and keptTrajectory() can
 * be read. The last test decomposes twice to check that a second Decompose with a new method
 * replaces the first result.
 */
#include <gtest/gtest.h>

#include "TestSeries.h"
#include "engine/CovarianceBuilder.h"
#include "engine/SsaPipeline.h"
#include "engine/reference/DenseReference.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;

// The "SVD" covariance written out entry by entry, as a sum over the kept
// columns with the K'/m scaling.
Matrix DirectSvdCovariance(const MaskedMatrix& X) {
  // Rows and columns are read 1-based through isValid and value, so the loops run from 1 and store
  // at (i-1, j-1).
  const int L = X.rows(), K = X.cols();
  Matrix S(L, L);
  for (int i = 1; i <= L; ++i) {
    for (int j = 1; j <= L; ++j) {
      double s = 0;
      int m = 0;
      for (int k = 1; k <= K; ++k) {
        if (X.isValid(i, k) && X.isValid(j, k)) {
          s += X.value(i, k) * X.value(j, k);
          ++m;
        }
      }
      // Here m counts the columns in which both rows are present. For example, with K=6 and m=4
      // the entry becomes s*6/4. When m==K the entry is left unscaled, and when m==0 it stays 0
      // instead of dividing by zero.
      S(i - 1, j - 1) = (m < K && m > 0) ? s * K / m : s;
    }
  }
  return S;
}

// Toeplitz entries as means over the present pairs of the series.
Matrix DirectToeplitz(const std::vector<double>& x, int L) {
  const int N = static_cast<int>(x.size());
  Matrix C(L, L);
  for (int i = 0; i < L; ++i) {
    for (int j = 0; j < L; ++j) {
      // Every entry depends only on the lag |i-j|, which is what makes the matrix Toeplitz.
      const int k = std::abs(i - j);
      double s = 0;
      int m = 0;
      for (int t = 0; t + k < N; ++t) {
        if (!std::isnan(x[t]) && !std::isnan(x[t + k])) {
          s += x[t] * x[t + k];
          ++m;
        }
      }
      // A lag with no present pair gives 0, not NaN.
      C(i, j) = m ? s / m : 0.0;
    }
  }
  return C;
}

// The pipeline is passed in and returned, so a caller can run a second Decompose on the same
// object.
SsaPipeline& Prepare(SsaPipeline& a, const std::vector<double>& x, int L, int threshold,
                     CovarianceMethod method) {
  a.SetSeries(MakeSeries(x));
  a.Decompose(test::Settings(L, threshold, method));
  return a;
}

constexpr CovarianceMethod kSvd = CovarianceMethod::kSvd;
constexpr CovarianceMethod kToeplitz = CovarianceMethod::kToeplitz;

TEST(Covariance, SvdWithoutMissingValuesIsXXt) {
  SsaPipeline a;
  // With 8 values and L=3 there are K=6 lagged vectors, all complete, so threshold 0 keeps all
  // six.
  Prepare(a, {1, -2, 3, 5, 0.5, 7, -1, 2}, 3, 0, kSvd);
  const Matrix X = reference::Materialize(a.trajectory()).values();
  EXPECT_TRUE(a.covariance().isApprox(X * X.transpose(), 1e-14));
  EXPECT_EQ(a.keptTrajectory().cols(), 6);
}

TEST(Covariance, SvdScalesEachEntryByItsPresentPairs) {
  struct Case {
    std::vector<double> x;
    int L, threshold;
  };
  // The first two cases use the same gappy series and differ only in the threshold. The last case
  // has no gaps, so no entry gets scaled.
  const Case cases[] = {
      {{1, 2, kNaN, 4, 5, 6, kNaN, 8, 9, 10}, 3, 1},
      {{1, 2, kNaN, 4, 5, 6, kNaN, 8, 9, 10}, 3, 3},
      {{kNaN, 2, 3, kNaN, kNaN, 6, 7, 8, 9, kNaN, 11, 12}, 4, 2},
      {{3, 1, 4, 1, 5, 9, 2, 6, 5, 3}, 4, 0},
  };
  for (const Case& c : cases) {
    SsaPipeline a;
    Prepare(a, c.x, c.L, c.threshold, kSvd);
    const Matrix expected = DirectSvdCovariance(reference::Materialize(a.keptTrajectory()));
    EXPECT_TRUE(a.covariance().isApprox(expected, 1e-13)) << a.covariance() << "\n\n" << expected;
    // Whatever scaling is applied, the matrix must stay symmetric.
    EXPECT_TRUE(a.covariance().isApprox(a.covariance().transpose()));
  }
}

TEST(Covariance, SvdThresholdZeroUsesOnlyCompleteVectorsUnscaled) {
  SsaPipeline a;
  // L=2 gives seven lagged vectors. The two that contain the NaN are dropped, leaving K=5, and
  // every entry then has m=5, so the factor K/m is 1.
  Prepare(a, {1, 2, 3, kNaN, 5, 6, 7, 8}, 2, 0, kSvd);
  // Complete columns: (1,2), (2,3), (5,6), (6,7), (7,8).
  Matrix expected(2, 2);
  expected << 1 + 4 + 25 + 36 + 49, 2 + 6 + 30 + 42 + 56, 2 + 6 + 30 + 42 + 56,
      4 + 9 + 36 + 49 + 64;
  EXPECT_TRUE(a.covariance().isApprox(expected, 1e-14));
}

TEST(Covariance, ToeplitzUsesEveryPresentPair) {
  struct Case {
    std::vector<double> x;
    int L, threshold;
  };
  const Case cases[] = {
      {{1, -2, 3, 5, 0.5, 7, -1, 2}, 3, 0},
      // Pairs inside lagged vectors deleted by the threshold still count.
      {{1, 2, kNaN, 4, 5, kNaN, 7, 8, 9}, 3, 0},
      {{kNaN, 2, 3, kNaN, kNaN, 6, 7, 8, 9, kNaN, 11, 12}, 5, 1},
  };
  for (const Case& c : cases) {
    SsaPipeline a;
    Prepare(a, c.x, c.L, c.threshold, kToeplitz);
    EXPECT_TRUE(a.covariance().isApprox(DirectToeplitz(c.x, c.L), 1e-14)) << a.covariance();
    EXPECT_EQ(a.settings().covarianceMethod, kToeplitz);
  }
}

TEST(Covariance, ToeplitzLagWithoutPresentPairIsZero) {
  // Every other value missing: lag 1 never has both elements present.
  SsaPipeline a;
  // Threshold 3 equals L, so the lagged vectors with gaps are kept. The Toeplitz entries still
  // come only from present pairs.
  Prepare(a, {1, kNaN, 3, kNaN, 5, kNaN, 7, kNaN, 9}, 3, 3, kToeplitz);
  EXPECT_EQ(a.covariance()(0, 1), 0.0);
  EXPECT_EQ(a.covariance()(1, 2), 0.0);
  EXPECT_DOUBLE_EQ(a.covariance()(0, 0), (1 + 9 + 25 + 49 + 81) / 5.0);
  // For lag 2 the pairs are (1,3), (3,5), (5,7) and (7,9), giving four products.
  EXPECT_DOUBLE_EQ(a.covariance()(0, 2), (3 + 15 + 35 + 63) / 4.0);
  EXPECT_TRUE(a.covariance().allFinite());
}

TEST(Covariance, SwitchingMethodsReplacesTheBuilder) {
  SsaPipeline a;
  const std::vector<double> x = {1, 2, 3, 4, 3, 2, 1, 2, 3};
  Prepare(a, x, 3, 0, kToeplitz);
  // The second Decompose switches from Toeplitz to SVD on the same pipeline. The result must equal
  // XXᵀ of the kept trajectory, so nothing from the Toeplitz builder may carry over.
  a.Decompose(test::Settings(3, 0, kSvd));
  EXPECT_EQ(CovarianceBuilder::Create(kSvd)->type(), kSvd);
  EXPECT_EQ(a.settings().covarianceMethod, kSvd);
  const Matrix X = reference::Materialize(a.keptTrajectory()).values();
  EXPECT_TRUE(a.covariance().isApprox(X * X.transpose()));
}

}  // namespace
}  // namespace vorel
