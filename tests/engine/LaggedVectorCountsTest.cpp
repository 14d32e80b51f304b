// The live count of kept lagged vectors agrees with what the covariance step
// keeps and refuses, and the smallest threshold is the first that keeps enough.

#include <gtest/gtest.h>

#include <random>

#include "TestSeries.h"
#include "engine/Exceptions.h"
#include "engine/LaggedVectorCounts.h"
#include "engine/SsaPipeline.h"

namespace vorel::test {
namespace {

// A series of n values with random gaps (about one in three missing, in runs).
MaskedSeries GappySeries(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<double> v = Harmonic(n, 1.0, 2.0, 0.5, 12.0);
  std::uniform_int_distribution<int> start(0, n - 1), run(1, 6);
  for (int g = 0; g < n / 10; ++g) {
    const int s = start(random), r = run(random);
    for (int t = s; t < std::min(n, s + r); ++t) v[static_cast<size_t>(t)] = kNaN;
  }
  return MakeSeries(v);
}

// Plain count: lagged vector j holds elements j..j+L-1.
int BruteKept(const MaskedSeries& s, int L, int t) {
  int kept = 0;
  for (int j = 1; j + L - 1 <= s.length(); ++j) {
    int missing = 0;
    for (int i = j; i < j + L; ++i) missing += s.isValid(i) ? 0 : 1;
    kept += missing <= t ? 1 : 0;
  }
  return kept;
}

TEST(LaggedVectorCountsTest, AgreesWithTheCovarianceStep) {
  const MaskedSeries s = GappySeries(60, 3);
  const LaggedVectorCounts counts(s);
  for (int L : {2, 5, 12, 30, 59}) {
    for (int t : {0, 1, 2, 4, L}) {
      if (t > L) continue;  // out of range: InvalidEntriesKeepNothing
      const int kept = counts.kept(L, t);
      EXPECT_EQ(kept, BruteKept(s, L, t)) << "L " << L << " t " << t;
      SsaPipeline p(s);
      if (kept == 0) {
        EXPECT_THROW(p.Decompose(Settings(L, t)), ExceptionThresholdDeleteAllVectors);
      } else {
        p.Decompose(Settings(L, t));
        EXPECT_EQ(p.keptTrajectory().cols(), kept) << "L " << L << " t " << t;
      }
    }
  }
}

TEST(LaggedVectorCountsTest, InvalidEntriesKeepNothing) {
  const LaggedVectorCounts counts(MakeSeries({1, 2, kNaN, 4, 5, 6}));
  EXPECT_EQ(counts.lagCount(1), 0);
  EXPECT_EQ(counts.lagCount(6), 0);
  EXPECT_EQ(counts.lagCount(5), 2);
  EXPECT_EQ(counts.kept(1, 0), 0);
  EXPECT_EQ(counts.kept(3, -1), 0);
  EXPECT_EQ(counts.kept(3, 4), 0);  // beyond L: out of range
  EXPECT_EQ(counts.kept(3, 3), 4);
  EXPECT_EQ(counts.kept(3, 0), 1);  // only 4 5 6
  EXPECT_EQ(counts.smallestThreshold(6, 1), -1);
}

TEST(LaggedVectorCountsTest, SmallestThresholdIsTheFirstThatKeepsEnough) {
  const MaskedSeries s = GappySeries(80, 7);
  const LaggedVectorCounts counts(s);
  for (int L : {3, 10, 25, 60}) {
    const int K = counts.lagCount(L);
    for (int want : {1, (K + 1) / 2, K}) {
      const int t = counts.smallestThreshold(L, want);
      ASSERT_GE(t, 0);
      ASSERT_LE(t, L);
      EXPECT_GE(BruteKept(s, L, t), want) << "L " << L;
      if (t > 0) {
        EXPECT_LT(BruteKept(s, L, t - 1), want) << "L " << L;
      }
    }
  }
  // A complete series keeps everything at threshold 0.
  const LaggedVectorCounts complete(MakeSeries(Harmonic(20, 0, 1, 0, 5)));
  EXPECT_EQ(complete.smallestThreshold(8, 13), 0);
  EXPECT_EQ(complete.kept(8, 0), 13);
}

}  // namespace
}  // namespace vorel::test
