/*
 * These tests cover reading a dominant period from eigenvectors. DominantPeriod is checked on
 * single vectors: sampled sines over many lengths and phases, trend-like vectors, and edge cases.
 * The EigenvectorPeriods matrix form reads one period for each of the leading columns, here of
 * eigenvectors taken from SsaPipeline decompositions of trend and gappy harmonic series. Its
 * period(i) is 1-based and must agree with DominantPeriod on the same column. The caption tests
 * fix the three-significant-digit text of shares and the one-decimal period text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TestSeries.h"
#include "engine/EigentripleCaption.h"
#include "engine/EigenvectorPeriods.h"
#include "engine/SsaPipeline.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;

Vector Sampled(int L, double period, double phase) {
  Vector u(L);
  for (int t = 0; t < L; ++t) u(t) = std::sin(2 * M_PI * t / period + phase);
  // The sine starts at t=0 and is scaled to unit norm, as an eigenvector is.
  return u.normalized();
}

TEST(EigenvectorPeriods, SampledSineReadsItsPeriodAtAnyLengthAndPhase) {
  // Down to one cycle per vector, where the mirror frequency pulls the
  // periodogram's own peak away.
  for (const double period : {12.0, 2.5, 5.5, 37.3}) {
    for (const int cycles : {1, 2, 3, 5, 20}) {
      for (const int extra : {0, 3, 7}) {
        // For example, period 2.5 with one cycle and no extra gives L=3, while period 37.3 with
        // twenty cycles and 7 extra gives L=753.
        const int L = static_cast<int>(std::ceil(cycles * period)) + extra;
        for (const double phase : {0.0, 0.4, 1.3, 2.2, 3.0, 4.5}) {
          const auto T = EigenvectorPeriods::DominantPeriod(Sampled(L, period, phase));
          ASSERT_TRUE(T.has_value()) << period << " L=" << L << " phase=" << phase;
          EXPECT_NEAR(*T, period, 1e-6 * period) << "L=" << L << " phase=" << phase;
        }
      }
    }
  }
}

TEST(EigenvectorPeriods, TrendLikeVectorsHaveNoPeriod) {
  const int L = 40;
  std::vector<Vector> trends;
  trends.push_back(Vector::Ones(L));
  Vector growth(L), decay(L), line(L);
  for (int t = 0; t < L; ++t) {
    growth(t) = std::exp(0.05 * t);
    decay(t) = std::exp(-0.1 * t);
    line(t) = 1.0 + 0.1 * t;
  }
  trends.push_back(growth);
  // The test negates the vector because an eigen-solver may return either sign, and neither sign
  // should read as a period.
  trends.push_back(-decay);  // the sign an eigen-solver may give
  trends.push_back(line);
  for (const Vector& u : trends) EXPECT_FALSE(EigenvectorPeriods::DominantPeriod(u).has_value());

  // The leading eigenvector of a series with a strong exponential trend.
  std::vector<double> x(200);
  // The exponential term dominates the sine, so the trend takes the first eigenvector and the
  // period-12 wave the second.
  for (int t = 1; t <= 200; ++t) x[t - 1] = 10 * std::exp(0.01 * t) + std::sin(2 * M_PI * t / 12);
  SsaPipeline a;
  a.SetSeries(MakeSeries(x));
  a.Decompose(test::Settings(48, 48));
  const EigenvectorPeriods periods(a.eigenvectors().values(), 3);
  EXPECT_FALSE(periods.period(1).has_value());
  ASSERT_TRUE(periods.period(2).has_value());
  EXPECT_NEAR(*periods.period(2), 12.0, 0.1);
}

TEST(EigenvectorPeriods, HarmonicPairOfAGappyNoisySeriesReadsOnePeriod) {
  for (const int L : {24, 30, 61}) {
    std::vector<double> x(300);
    for (int t = 1; t <= 300; ++t) {
      // The 0.05 sin(1.7 t²) term adds small noise with no fixed period.
      x[t - 1] = 2 * std::sin(2 * M_PI * t / 12 + 0.3) + 0.05 * std::sin(1.7 * t * t);
    }
    for (int t : {5, 6, 7, 100, 101, 230}) x[t - 1] = kNaN;
    SsaPipeline a;
    a.SetSeries(MakeSeries(x));
    a.Decompose(test::Settings(L, L));
    const EigenvectorPeriods periods(a.eigenvectors().values(), 2);
    ASSERT_TRUE(periods.period(1) && periods.period(2)) << L;
    EXPECT_NEAR(*periods.period(1), 12.0, 0.1) << L;
    EXPECT_NEAR(*periods.period(2), 12.0, 0.1) << L;
    // The two vectors of a sine pair must read almost the same period, not just each one near 12.
    EXPECT_NEAR(*periods.period(1), *periods.period(2), 0.02) << L;
  }
}

TEST(EigenvectorPeriods, EdgeCases) {
  Vector alternating(9);
  // Values of ±1 alternate, which is a period of two samples.
  for (int t = 0; t < 9; ++t) alternating(t) = t % 2 == 0 ? 1.0 : -1.0;
  const auto nyquist = EigenvectorPeriods::DominantPeriod(alternating);
  ASSERT_TRUE(nyquist.has_value());
  // The fit's sine term fades at 1/2, which flattens its top there.
  EXPECT_NEAR(*nyquist, 2.0, 1e-4);

  // A zero vector, a vector of length one, and a vector containing NaN all yield no period.
  EXPECT_FALSE(EigenvectorPeriods::DominantPeriod(Vector::Zero(10)).has_value());
  EXPECT_FALSE(EigenvectorPeriods::DominantPeriod(Vector::Ones(1)).has_value());
  Vector broken = Sampled(20, 5.0, 0.0);
  broken(3) = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(EigenvectorPeriods::DominantPeriod(broken).has_value());

  // The matrix form: one period per column, as for the column alone.
  Matrix V(30, 3);
  V.col(0) = Sampled(30, 7.0, 0.2);
  V.col(1) = Vector::Ones(30);
  V.col(2) = Sampled(30, 3.3, 1.0);
  const EigenvectorPeriods periods(V, 3);
  ASSERT_EQ(periods.count(), 3);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(periods.period(i), EigenvectorPeriods::DominantPeriod(V.col(i - 1)));
  // Asking for four periods from a three-column matrix throws.
  EXPECT_THROW(EigenvectorPeriods(V, 4), std::invalid_argument);
}

TEST(EigentripleCaption, SharesWithThreeSignificantDigitsAndThePeriod) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c :
       {Case{97.34, "97.3"}, Case{0.0018437, "0.00184"}, Case{12.5, "12.5"}, Case{1.5, "1.50"},
        Case{100.0, "100"}, Case{9.996, "10.0"}, Case{0.099996, "0.100"}, Case{0.0, "0"},
        Case{3.14159e-7, "0.000000314"}, Case{1234.0, "1230"}, Case{kNaN, "-"}}) {
    EXPECT_EQ(ThreeSignificantDigits(c.value), c.text) << c.value;
  }
  // A caption has the form: index, share with "%", then "T = " and the period with one decimal, or
  // "-" when there is no period.
  EXPECT_EQ(EigentripleCaption(3, 0.0018437, 12.04), "3 (0.00184 %, T = 12.0)");
  EXPECT_EQ(EigentripleCaption(1, 97.34, std::nullopt), "1 (97.3 %, T = -)");
  EXPECT_EQ(PeriodText(365.26), "365.3");
  // Shares that read alike with three decimals differ here.
  EXPECT_NE(ThreeSignificantDigits(0.00041), ThreeSignificantDigits(0.00037));
}

}  // namespace
}  // namespace vorel
