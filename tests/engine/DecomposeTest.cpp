#include <gtest/gtest.h>

#include "TestSeries.h"
#include "engine/EigenStep.h"
#include "engine/Exceptions.h"
#include "engine/SsaPipeline.h"

namespace vorel {
namespace {

using test::MakeSeries;

// The eigentriples of a covariance matrix given directly.
EigenStep::Eigentriples Decompose(const Matrix& c) { return EigenStep::Decompose(c); }

TEST(Decompose, DecreasingOrderWithVectorsAlike) {
  Matrix c(3, 3);
  c << 2, 1, 0, 1, 2, 0, 0, 0, 5;  // eigenvalues 5, 3, 1
  const EigenStep::Eigentriples a = Decompose(c);
  EXPECT_NEAR(a.eigenvalues.value(1), 5, 1e-12);
  EXPECT_NEAR(a.eigenvalues.value(2), 3, 1e-12);
  EXPECT_NEAR(a.eigenvalues.value(3), 1, 1e-12);
  for (int i = 1; i <= 3; ++i) {
    const Vector v = a.eigenvectors.values().col(i - 1);
    EXPECT_NEAR(v.norm(), 1.0, 1e-12);
    EXPECT_TRUE((c * v).isApprox(a.eigenvalues.value(i) * v, 1e-12));
  }
  EXPECT_NEAR(a.shares.value(1), 100.0 * 5 / 9, 1e-10);
  EXPECT_NEAR(a.shares.value(3), 100.0 * 1 / 9, 1e-10);
}

TEST(Decompose, NegativeEigenvaluesAreStoredAsZeroAndLeftOutOfShares) {
  Matrix c(2, 2);
  c << 1, 2, 2, 1;  // eigenvalues 3 and -1
  const EigenStep::Eigentriples a = Decompose(c);
  EXPECT_NEAR(a.eigenvalues.value(1), 3, 1e-12);
  EXPECT_EQ(a.eigenvalues.value(2), 0.0);
  EXPECT_NEAR(a.shares.value(1), 100.0, 1e-12);
  EXPECT_EQ(a.shares.value(2), 0.0);
}

TEST(Decompose, NoPositiveEigenvalueGivesZeroShares) {
  const EigenStep::Eigentriples a = Decompose(-Matrix::Identity(3, 3));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(a.eigenvalues.value(i), 0.0);
    EXPECT_EQ(a.shares.value(i), 0.0);
  }
}

TEST(Decompose, NonFiniteCovarianceIsRefused) {
  Matrix c = Matrix::Identity(2, 2);
  c(0, 1) = c(1, 0) = std::numeric_limits<double>::infinity();
  EXPECT_THROW(Decompose(c), ExceptionEigenDecomposition);
}

// A new covariance step starts with no eigentriple chosen, at the same window
// length as at another.
TEST(Decompose, ANewDecompositionStartsWithoutAChoice) {
  SsaPipeline a(MakeSeries(test::Harmonic(12, 0.2, 1, 0.5, 5)));
  a.Decompose(test::Settings(4));
  a.SelectEigentriples({0, 1, 0, 1});
  EXPECT_EQ(a.selectedCount(), 2);
  EXPECT_TRUE(a.eigenvalues().isValid(2));
  EXPECT_TRUE(a.eigenvalues().isValid(4));
  a.Decompose(test::Settings(4));  // same L
  EXPECT_EQ(a.selectedCount(), 0);
  EXPECT_FALSE(a.hasChoice());

  a.SelectEigentriples({1, 1, 0, 1});
  a.Decompose(test::Settings(3));  // new L
  EXPECT_EQ(a.eigenvalues().length(), 3);
  EXPECT_EQ(a.selectedCount(), 0);
}

TEST(Decompose, TiesTakeTheFirstOfTheLargestRemaining) {
  // The selection sort on (1, 3, 3, 2): position 1 takes index 2 (the first
  // 3) and swaps with index 1, giving (3, 1, 3, 2); position 2 takes index 3.
  Vector values(4);
  values << 1, 3, 3, 2;
  Matrix vectors = Matrix::Identity(4, 4);
  EigenStep::SortDescending(values, vectors);
  EXPECT_EQ(values, (Vector(4) << 3, 3, 2, 1).finished());
  // Columns follow: e2, e3, e4, e1.
  EXPECT_EQ(vectors(1, 0), 1.0);
  EXPECT_EQ(vectors(2, 1), 1.0);
  EXPECT_EQ(vectors(3, 2), 1.0);
  EXPECT_EQ(vectors(0, 3), 1.0);
}

TEST(SelectEigentriples, ColumnsOfTheSelectedInIncreasingOrder) {
  SsaPipeline a(MakeSeries(test::Harmonic(12, 0.2, 1, 0.5, 5)));
  a.Decompose(test::Settings(5));
  a.SelectEigentriples({1, 0, 1, 0, 0});
  ASSERT_EQ(a.selectedEigenvectors().rows(), 5);
  ASSERT_EQ(a.selectedEigenvectors().cols(), 2);
  EXPECT_EQ(a.selectedEigenvectors().values().col(0), a.eigenvectors().values().col(0));
  EXPECT_EQ(a.selectedEigenvectors().values().col(1), a.eigenvectors().values().col(2));
  EXPECT_TRUE(a.selectedEigenvectors().AllValid());
  // The same columns from the eigen step alone.
  MaskedSeries choice(5);
  choice.flags() << 1, 0, 1, 0, 0;
  EXPECT_EQ(EigenStep::SelectedColumns(a.eigenvectors(), choice).values(),
            a.selectedEigenvectors().values());
}

// An empty choice is refused and leaves the choice as it was; without a
// decomposition there is nothing to choose from.
TEST(SelectEigentriples, NoneSelectedRaisesAndKeepsTheChoice) {
  SsaPipeline a(MakeSeries(test::Harmonic(12, 0.2, 1, 0.5, 5)));
  a.Decompose(test::Settings(3));
  a.SelectEigentriples({1, 1, 0});
  EXPECT_THROW(a.SelectEigentriples({0, 0, 0}), ExceptionNoEVSelected);
  EXPECT_EQ(a.selectedCount(), 2);
  EXPECT_EQ(a.selectedEigenvectors().cols(), 2);
  EXPECT_THROW(a.SelectEigentriples({}), ExceptionNoEVSelected);
  SsaPipeline none(MakeSeries(test::Harmonic(12, 0.2, 1, 0.5, 5)));
  EXPECT_THROW(none.SelectEigentriples({1}), ExceptionNoEVSelected);
}

}  // namespace
}  // namespace vorel
