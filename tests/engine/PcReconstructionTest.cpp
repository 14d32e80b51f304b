#include <gtest/gtest.h>

#include <Eigen/SVD>

#include "TestSeries.h"
#include "engine/Reconstructor.h"
#include "engine/SsaPipeline.h"
#include "engine/reference/DenseReference.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;

// A series without ties among its singular values.
std::vector<double> Irregular(int n) {
  std::vector<double> x(static_cast<size_t>(n));
  for (int t = 1; t <= n; ++t) x[t - 1] = std::sin(0.7 * t) + 0.3 * std::cos(0.11 * t * t) + 0.05 * t;
  return x;
}

// Mean of every anti-diagonal of W, read off as a series.
std::vector<double> DiagonalAverage(const Matrix& W) {
  const int L = static_cast<int>(W.rows()), K = static_cast<int>(W.cols());
  std::vector<double> sum(static_cast<size_t>(L + K - 1), 0.0), count(sum.size(), 0.0);
  for (int i = 0; i < L; ++i) {
    for (int j = 0; j < K; ++j) {
      sum[i + j] += W(i, j);
      count[i + j] += 1;
    }
  }
  for (size_t s = 0; s < sum.size(); ++s) sum[s] /= count[s];
  return sum;
}

// Settings of a reconstruction by principal components at L keeping every
// lagged vector.
AnalysisSettings PcSettings(int L) {
  AnalysisSettings s = test::Settings(L, L);
  s.reconstructionMethod = ReconstructionMethod::kPrincipalComponents;
  return s;
}

void RunToDecomposition(SsaPipeline& a, const std::vector<double>& x, int L) {
  a.SetSeries(MakeSeries(x));
  a.Decompose(PcSettings(L));
}

TEST(PcReconstruction, AllEigentriplesReturnTheSeries) {
  for (const int L : {2, 5, 12, 19}) {  // L > K included (N = 20)
    SsaPipeline a;
    const std::vector<double> x = Irregular(20);
    RunToDecomposition(a, x, L);
    a.SelectEigentriples(std::vector<unsigned char>(static_cast<size_t>(L), 1));
    a.Reconstruct(PcSettings(L));
    ASSERT_EQ(a.reconstructed().length(), 20);
    for (int t = 1; t <= 20; ++t) {
      EXPECT_NEAR(a.reconstructed().value(t), x[t - 1], 1e-10) << "L=" << L << " t=" << t;
      EXPECT_TRUE(a.reconstructed().isValid(t));
      EXPECT_NEAR(a.residuals().value(t), 0.0, 1e-10);
    }
  }
}

TEST(PcReconstruction, LeadingEigentriplesGiveTheRankRApproximation) {
  struct Case {
    int N, L, r;
  };
  for (const Case c : {Case{30, 8, 2}, Case{30, 20, 3}, Case{25, 12, 1}}) {
    SsaPipeline a;
    const std::vector<double> x = Irregular(c.N);
    RunToDecomposition(a, x, c.L);
    std::vector<unsigned char> flags(static_cast<size_t>(c.L), 0);
    for (int i = 0; i < c.r; ++i) flags[i] = 1;
    a.SelectEigentriples(flags);
    a.Reconstruct(PcSettings(c.L));

    // Independent: truncated SVD of the trajectory matrix, then diagonal averaging.
    const Matrix X = reference::Materialize(a.trajectory()).values();
    Eigen::JacobiSVD<Matrix> svd(X, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Matrix Xr = svd.matrixU().leftCols(c.r) *
                      svd.singularValues().head(c.r).asDiagonal() *
                      svd.matrixV().leftCols(c.r).transpose();
    const std::vector<double> expected = DiagonalAverage(Xr);
    for (int t = 1; t <= c.N; ++t) {
      EXPECT_NEAR(a.reconstructed().value(t), expected[t - 1], 1e-10) << "t=" << t;
    }
  }
}

TEST(PcReconstruction, IncompleteLaggedVectorsAreScaledByPresentComponents) {
  // U fixed by hand; x(3) and x(6) missing, so lagged vectors miss one
  // component (scale L / (L - 1)) or none.
  const std::vector<double> x = {1.0, 2.5, kNaN, -1.0, 0.5, kNaN, 3.0, 2.0, -0.5};
  const HankelTrajectory trajectory(MakeSeries(x), 3);
  Matrix U(3, 2);
  U << 0.6, 0.0, 0.8, 0.0, 0.0, 1.0;
  const MaskedSeries reconstructed = PcReconstructor(trajectory, MaskedMatrix(U)).Reconstruct();

  const int L = 3, K = 7;
  Matrix W(L, K);
  for (int j = 0; j < K; ++j) {
    double pc[2] = {0, 0};
    int present = 0;
    for (int i = 0; i < L; ++i) {
      const double v = x[i + j];
      if (std::isnan(v)) continue;
      ++present;
      for (int c = 0; c < 2; ++c) pc[c] += v * U(i, c);
    }
    const double scale = present < L ? double(L) / present : 1.0;
    for (int i = 0; i < L; ++i) W(i, j) = U(i, 0) * pc[0] * scale + U(i, 1) * pc[1] * scale;
  }
  const std::vector<double> expected = DiagonalAverage(W);
  for (int t = 1; t <= 9; ++t) EXPECT_NEAR(reconstructed.value(t), expected[t - 1], 1e-12) << t;

  // The residuals of an analysis of the same series: the series minus the
  // reconstruction where a value is present, missing where it is not.
  SsaPipeline a(MakeSeries(x));
  AnalysisSettings s = PcSettings(3);
  s.eigentriples = test::Leading(3, 2);
  a.Run(s);
  for (int t = 1; t <= 9; ++t) {
    EXPECT_EQ(a.residuals().isValid(t), !std::isnan(x[t - 1]));
    if (!std::isnan(x[t - 1])) {
      EXPECT_DOUBLE_EQ(a.residuals().value(t), x[t - 1] - a.reconstructed().value(t));
    }
  }
}

TEST(PcReconstruction, AllMissingLaggedVectorGivesZeroComponents) {
  // L = 2 with x(4), x(5) missing: lagged vector 4 has no present component.
  const HankelTrajectory trajectory(MakeSeries({1, 2, 3, kNaN, kNaN, 6, 7}), 2);
  Matrix U(2, 1);
  U << std::sqrt(0.5), std::sqrt(0.5);
  const MaskedSeries reconstructed = PcReconstructor(trajectory, MaskedMatrix(U)).Reconstruct();
  // Anti-diagonal 5 holds W(1,5) = U(1) * pc5 and W(2,4) = 0; pc5 = 2 * 6 / sqrt(2).
  EXPECT_NEAR(reconstructed.value(5), 0.5 * (0.5 * 12.0 + 0.0), 1e-12);
  for (int t = 1; t <= 7; ++t) EXPECT_TRUE(std::isfinite(reconstructed.value(t)));
}

TEST(Hankelize, AveragesAntiDiagonalsInBothShapes) {
  for (const auto& shape : {std::pair{3, 5}, std::pair{5, 3}, std::pair{4, 4}, std::pair{1, 4}}) {
    MaskedMatrix m(shape.first, shape.second);
    m.values() = Matrix::Random(shape.first, shape.second);
    const std::vector<double> expected = DiagonalAverage(m.values());
    const MaskedMatrix before = m;
    Reconstructor::Hankelize(m);
    for (int i = 1; i <= m.rows(); ++i)
      for (int j = 1; j <= m.cols(); ++j)
        EXPECT_NEAR(m.value(i, j), expected[i + j - 2], 1e-15);
    MaskedSeries out, direct;
    Reconstructor::ToSeries(m, out);
    ASSERT_EQ(out.length(), m.rows() + m.cols() - 1);
    for (int t = 1; t <= out.length(); ++t) EXPECT_NEAR(out.value(t), expected[t - 1], 1e-15);
    Reconstructor::AverageToSeries(before, direct);
    EXPECT_EQ(direct.values(), out.values());
  }
}

}  // namespace
}  // namespace vorel
