/*
 * Tests SsaPipeline settings, checks and derived quantities. These include construction defaults,
 * the fixed exception texts, window length bounds and clamping, Cadzow and threshold checks, the
 * trajectory of a series with missing values, threshold curves, unknown method codes and
 * deviations. Each test builds a pipeline on a MaskedSeries and runs Decompose or Run with
 * settings from test::Settings. Where a call is refused, the tests check that the settings and
 * results from the earlier successful call are kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSeries.h"
#include "engine/CovarianceBuilder.h"
#include "engine/Exceptions.h"
#include "engine/SsaPipeline.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;

// The defaults are compared by numeric code through CodeOf and CodesOf.
TEST(SsaPipeline, ConstructionDefaults) {
  const SsaPipeline p;
  const AnalysisSettings& a = p.settings();
  EXPECT_EQ(a.windowLength, 10);
  EXPECT_EQ(a.cadzowWindowLength, 10);
  EXPECT_EQ(a.cadzowIterations, 10);
  EXPECT_EQ(a.threshold, 0);
  EXPECT_EQ(CodeOf(a.covarianceMethod), 2);
  EXPECT_EQ(CodeOf(a.reconstructionMethod), 1);
  EXPECT_EQ(CodeOf(a.validEntriesMethod), 11);
  EXPECT_EQ(CodesOf(a.missingEntriesPriority), (std::array<int, 5>{12, 13, 14, 15, 16}));
  // No series and no result yet: the results are not there to be read.
  EXPECT_EQ(p.length(), 0);
  EXPECT_FALSE(p.hasDecomposition());
  // Before any decomposition, reading a result throws ExceptionStepNotRun rather than returning an
  // empty matrix.
  EXPECT_THROW(p.trajectory(), ExceptionStepNotRun);
  EXPECT_THROW(p.covariance(), ExceptionStepNotRun);
  // The factory returns a builder that reports the method it was created for.
  EXPECT_EQ(CovarianceBuilder::Create(CovarianceMethod::kSvd)->type(), CovarianceMethod::kSvd);
}

// The texts are compared character for character, so any edit to a message string fails here.
TEST(SsaPipeline, ExceptionMessagesAreTheSystemsOwn) {
  struct Case {
    std::string actual, expected;
  };
  const Case cases[] = {
      {ExceptionWindowLength().message(),
       "The window length must satisfy to the following requirements: 1 < L < N-1.\nEnter another "
       "window length value, please."},
      {ExceptionThresholdOutOfRange().message(),
       "Attention!\nWrong threshold value is entered. Threshold value should be not negative "
       "number "
       "and be less than the series length."},
      {ExceptionThresholdDeleteAllVectors().message(),
       "Attention!\nCurrent threshold value cause deletion of all lagged vectors.\nEnter another "
       "parameters, please (down the window length or up the threshold)."},
      {ExceptionNoEVSelected().message(), "Attention!\nNo eigentriples have been selected."},
      {ExceptionWrongCadzowWL().message(),
       "Attention!\nThe window length of Cadzow's iterations should be greater or equal to window "
       "length used before and less than length of the source time series minus one."},
      {ExceptionWrongCadzowIterationsNumber().message(),
       "Attention!\nThe Cadzow's iterations number should be greater zero."},
      {ExceptionProjectorPi().message(),
       "Attention!\nThe error of matrix inversion detected while PI projector was applied."},
      {ExceptionSimultaneousFillingIn().message(),
       "Attention!\nThe error of matrix inversion detected while formula of simulteneous filling "
       "was applied."},
      {ExceptionForecasting().message(),
       "Attention!\nThe error of applicability of the forecast formula detected. It occured "
       "because "
       "condition of applicability of the formula was disturbed(for example, in case when signal "
       "dimension is equal to L, e.g. window length)."},
      {ExceptionImposibleToCombine().message(),
       "Attention!\nSelected methods'  combination cannot be applied to the source "
       "series.\nUse another combination."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
  // what() through the base class gives the same text as message().
  const AbstractException& base = ExceptionNoEVSelected();
  EXPECT_STREQ(base.what(), "Attention!\nNo eigentriples have been selected.");
}

TEST(SsaPipeline, WindowLengthBounds) {
  const MaskedSeries series = MakeSeries(test::Harmonic(20, 1, 1, 0, 5));
  struct Case {
    int L;
    bool accepted;
  };
  // For N = 20 the accepted windows in these cases run from 2 to 19. L = 1, 20 and -3 are refused.
  for (const Case c : {Case{1, false}, Case{2, true}, Case{19, true}, Case{20, false},
                       Case{-3, false}, Case{10, true}}) {
    // Each case starts from a decomposition at L = 5, so a refusal can be seen to leave
    // windowLength 5 and a 5-row trajectory.
    SsaPipeline b(series);
    b.Decompose(test::Settings(5));
    if (c.accepted) {
      b.Decompose(test::Settings(c.L));
      EXPECT_EQ(b.settings().windowLength, c.L);
      // SetWindowLength also sets the Cadzow window to the same value.
      EXPECT_EQ(test::Settings(c.L).cadzowWindowLength, c.L);
    } else {
      // Both the standalone check and Decompose must refuse the value.
      EXPECT_THROW(b.CheckWindowLength(c.L), ExceptionWindowLength) << c.L;
      EXPECT_THROW(b.Decompose(test::Settings(c.L)), ExceptionWindowLength) << c.L;
      EXPECT_EQ(b.settings().windowLength, 5);
      EXPECT_EQ(b.trajectory().rows(), 5);
    }
  }
}

TEST(SsaPipeline, ClampWindowLength) {
  struct Case {
    int N, L, expected;
  };
  // The window is clamped into 2..N-1: for N = 20, L = 1 becomes 2 and L = 20 or 25 becomes 19.
  for (const Case c : {Case{20, 1, 2}, Case{20, 20, 19}, Case{20, 25, 19}, Case{20, 10, 10},
                       Case{7, 4, 4}, Case{3, 2, 2}}) {
    AnalysisSettings a;
    a.SetWindowLength(SsaPipeline::ClampWindowLength(c.N, c.L));
    EXPECT_EQ(a.windowLength, c.expected) << c.N << " " << c.L;
    EXPECT_EQ(a.cadzowWindowLength, c.expected);
  }
  // A new series starts at half its length rounded up.
  EXPECT_EQ(SsaPipeline::DefaultWindowLength(7), 4);
  // N = 8 gives 4 and N = 7 gives 4, since 7/2 rounds up.
  EXPECT_EQ(SsaPipeline::DefaultWindowLength(8), 4);
  EXPECT_EQ(SsaPipeline::DefaultWindowLength(3), 2);
}

TEST(SsaPipeline, CadzowChecks) {
  // L = 6 of N = 20, a reconstruction by the two leading eigentriples.
  SsaPipeline a(MakeSeries(test::Harmonic(20, 0.5, 1, 0.3, 7)));
  AnalysisSettings s = test::Settings(6);
  s.eigentriples = test::Leading(6, 2);
  a.Run(s);
  // With L = 6 and N = 20, the Cadzow window must be at least 6 and below 20. Both ends, 6 and 19,
  // are accepted.
  EXPECT_THROW(a.CheckCadzowWindowLength(5), ExceptionWrongCadzowWL);
  EXPECT_THROW(a.CheckCadzowWindowLength(20), ExceptionWrongCadzowWL);
  EXPECT_NO_THROW(a.CheckCadzowWindowLength(19));
  EXPECT_NO_THROW(a.CheckCadzowWindowLength(6));
  // The iteration count must be positive; 1 is the smallest accepted.
  EXPECT_THROW(SsaPipeline::CheckCadzowIterations(0), ExceptionWrongCadzowIterationsNumber);
  EXPECT_THROW(SsaPipeline::CheckCadzowIterations(-2), ExceptionWrongCadzowIterationsNumber);
  EXPECT_NO_THROW(SsaPipeline::CheckCadzowIterations(1));

  // The iterations refuse the same values before anything changes.
  NullProgress progress;
  const MaskedSeries reconstructed = a.reconstructed();
  // Each pair is refused: window 5 is below L, window 20 equals N, and 0 iterations comes with a
  // valid window of 19.
  for (const auto& [Lc, n] : {std::pair{5, 1}, std::pair{20, 1}, std::pair{19, 0}}) {
    s.cadzowWindowLength = Lc;
    s.cadzowIterations = n;
    EXPECT_THROW(a.RunCadzowIterations(s, progress, nullptr), AbstractException) << Lc << " " << n;
    // The stored Cadzow settings stay at 10, the values they held before these calls. The
    // reconstruction and the Cadzow flag are also unchanged.
    EXPECT_EQ(a.settings().cadzowWindowLength, 10);
    EXPECT_EQ(a.settings().cadzowIterations, 10);
    EXPECT_EQ(a.reconstructed(), reconstructed);
    EXPECT_FALSE(a.reconstructedByCadzow());
  }
  s.cadzowWindowLength = 19;
  s.cadzowIterations = 1;
  // An accepted call with no callback returns an empty optional and stores the new Cadzow window
  // and iteration count.
  EXPECT_FALSE(a.RunCadzowIterations(s, progress, nullptr).has_value());
  EXPECT_EQ(a.settings().cadzowWindowLength, 19);
  EXPECT_EQ(a.settings().cadzowIterations, 1);
}

TEST(SsaPipeline, ThresholdChecks) {
  // L = 3; every lagged vector of this series misses at least one component
  // but the first (x1..x3) and the last (x6..x8).
  SsaPipeline a(MakeSeries({1, 2, 3, kNaN, kNaN, 6, 7, 8}));
  // With L = 3 and N = 8, thresholds -1 and 4 are out of range. 0 and 3 are accepted.
  EXPECT_THROW(a.Decompose(test::Settings(3, -1)), ExceptionThresholdOutOfRange);
  EXPECT_THROW(a.Decompose(test::Settings(3, 4)), ExceptionThresholdOutOfRange);
  a.Decompose(test::Settings(3, 3));
  EXPECT_EQ(a.settings().threshold, 3);
  a.Decompose(test::Settings(3, 0));
  EXPECT_EQ(a.settings().threshold, 0);

  // Every lagged vector misses at least two components: threshold 1 deletes all.
  SsaPipeline b(MakeSeries({kNaN, 1, kNaN, 2, kNaN, 3, kNaN}));
  b.Decompose(test::Settings(4, 3));
  EXPECT_THROW(b.Decompose(test::Settings(4, 1)), ExceptionThresholdDeleteAllVectors);
  // The refused threshold leaves the previous one, 3, in place.
  EXPECT_EQ(b.settings().threshold, 3);
  b.Decompose(test::Settings(4, 2));
  EXPECT_EQ(b.settings().threshold, 2);
}

TEST(SsaPipeline, TrajectoryAndThreshold) {
  // L = 3 and N = 6 give K = 4 columns. Entry (i, j) is x at t = i+j-1, and the missing x3 is
  // stored as 0 with its flag cleared.
  SsaPipeline a(MakeSeries({1, 2, kNaN, 4, 5, 6}));
  a.Decompose(test::Settings(3, 0));
  ASSERT_EQ(a.trajectory().rows(), 3);
  ASSERT_EQ(a.trajectory().cols(), 4);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 4; ++j) {
      const int t = i + j - 1;
      EXPECT_EQ(a.trajectory().isValid(i, j), t != 3);
      EXPECT_EQ(a.trajectory().value(i, j), t == 3 ? 0.0 : t);
    }
  }
  // x3 lies in columns 1 to 3, so each of them has 2 valid entries. Column 4, x4..x6, has all 3.
  EXPECT_EQ(a.trajectory().validCount(1), 2);
  EXPECT_EQ(a.trajectory().validCount(3), 2);
  EXPECT_EQ(a.trajectory().validCount(4), 3);

  ASSERT_EQ(a.keptTrajectory().cols(), 1);  // only column 4 is complete
  EXPECT_EQ(a.keptTrajectory().value(1, 1), 4);
  EXPECT_EQ(a.keptTrajectory().validCount(1), 3);

  // Threshold 1 keeps all four columns. Kept column 2 keeps its missing flag at row 2, which is
  // x3.
  a.Decompose(test::Settings(3, 1));
  ASSERT_EQ(a.keptTrajectory().cols(), 4);
  EXPECT_EQ(a.keptTrajectory().validCount(2), 2);
  EXPECT_FALSE(a.keptTrajectory().isValid(2, 2));
}

TEST(SsaPipeline, ThresholdCurves) {
  // L = 3, columns of x1..x7 with x3 and x4 missing: missing counts per column
  // are 1, 2, 2, 1, 0.
  SsaPipeline a(MakeSeries({1, 2, kNaN, kNaN, 5, 6, 7}));
  a.ComputeThresholdCurves(3);
  // There is one value per threshold 0..L, stored 1-based, so index t+1 holds threshold t.
  ASSERT_EQ(a.columnsAfterDeletion().length(), 4);
  // Kept columns for t = 0..3: 1, 3, 5, 5.
  const double kept[] = {1, 3, 5, 5};
  // Distorted rows: t = 0 none; t = 1: columns 1 (row 3) and 4 (row 1) -> rows 1, 3;
  // t = 2: columns 2, 3 add row 2 -> all three rows.
  const int d[] = {0, 2, 3, 3};
  for (int t = 0; t <= 3; ++t) {
    EXPECT_EQ(a.columnsAfterDeletion().value(t + 1), kept[t]) << t;
    // d = 2 gives 2·4/9 = 8/9, and d = 3 gives 1, every row distorted.
    EXPECT_DOUBLE_EQ(a.distortedRatio().value(t + 1), d[t] * (6.0 - d[t]) / 9.0) << t;
  }

  // Without missing values every threshold keeps all K columns and nothing is distorted.
  SsaPipeline b(MakeSeries({1, 2, 3, 4, 5, 6}));
  // N = 6 and L = 2 give K = 5, so thresholds 0..2 all keep 5 columns.
  b.ComputeThresholdCurves(2);
  for (int t = 1; t <= 3; ++t) {
    EXPECT_EQ(b.columnsAfterDeletion().value(t), 5);
    EXPECT_EQ(b.distortedRatio().value(t), 0.0);
  }
}

TEST(SsaPipeline, UnknownMethodsAreRefused) {
  SsaPipeline a(MakeSeries(test::Harmonic(12, 0, 1, 0, 4)));
  // Code 4 is cast into CovarianceMethod but is not a method Decompose knows.
  AnalysisSettings s = test::Settings(4, 0, static_cast<CovarianceMethod>(4));
  EXPECT_THROW(a.Decompose(s), ExceptionUnknownCovarianceMethod);
  s.covarianceMethod = CovarianceMethod::kSvd;
  a.Decompose(s);
  // A selection is made so that Reconstruct gets as far as the method check.
  a.SelectEigentriples({1, 1});
  s.reconstructionMethod = static_cast<ReconstructionMethod>(7);
  EXPECT_THROW(a.Reconstruct(s), ExceptionUnknownReconstructionMethod);
}

TEST(SsaPipeline, ComputeDeviations) {
  MaskedSeries a = MakeSeries({1, kNaN, 3, 4});
  a.value(2) = 2.0;  // values under a missing flag still count, in the second class
  MaskedSeries b = MakeSeries({2, 5, kNaN, 4});
  b.value(3) = 1.0;  // a missing comparison value is taken as stored
  // A point counts in the valid class only when both series flag it present. Every other point
  // goes to the second class, and each class is a root mean square of a minus b.
  const Deviations d = SsaPipeline::ComputeDeviations(a, b);
  // Both present: t = 1 (d = -1), t = 4 (d = 0). Others: t = 2 (d = -3), t = 3 (d = 2).
  EXPECT_DOUBLE_EQ(d.valid, std::sqrt(1.0 / 2));
  EXPECT_DOUBLE_EQ(d.missing, std::sqrt(13.0 / 2));

  // Both series are complete, so the valid class is sqrt((0 + 4)/2) = sqrt(2) and the empty second
  // class gives 0.
  const Deviations none = SsaPipeline::ComputeDeviations(MakeSeries({1, 2}), MakeSeries({1, 4}));
  EXPECT_DOUBLE_EQ(none.valid, std::sqrt(2.0));
  EXPECT_EQ(none.missing, 0.0);
}

}  // namespace
}  // namespace vorel
