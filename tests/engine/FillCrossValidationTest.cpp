// Cross-validation of the fills: the hidden sample, the reproducible table,
// the choice of the number of eigentriples and of the best fill.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "TestSeries.h"
#include "engine/FillCrossValidation.h"
#include "engine/GapFiller.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;
using test::TwoSines;
using test::TwoSinesWithShortGap;

TEST(FillCrossValidation, HidesPresentInteriorRunsOnlyAndRepeatsBySeed) {
  std::vector<double> v = TwoSines(400, 0.3, 1);
  for (int t : {0, 1, 57, 58, 59, 200, 301, 302, 303, 304, 399}) v[static_cast<size_t>(t)] = kNaN;
  const MaskedSeries s = MakeSeries(v);
  for (std::uint64_t seed : {1u, 2u, 99u}) {
    const std::vector<unsigned char> h = FillCrossValidation::HiddenSample(s, 0.05, seed);
    int count = 0;
    for (int t = 1; t <= s.length(); ++t) {
      if (h[t - 1] == 0) continue;
      ++count;
      EXPECT_TRUE(s.isValid(t)) << t;
    }
    // Every hidden run has a present, unhidden neighbour on either side.
    for (int t = 1; t <= s.length(); ++t) {
      if (h[t - 1] == 0) continue;
      if (t == 1 || h[t - 2] == 0) {
        ASSERT_GT(t, 1);
        EXPECT_TRUE(s.isValid(t - 1));
      }
      if (t == s.length() || h[t] == 0) {
        ASSERT_LT(t, s.length());
        EXPECT_TRUE(s.isValid(t + 1));
      }
    }
    EXPECT_GE(count, 19);  // 5 % of 389
    EXPECT_LE(count, 19 + 4);
    EXPECT_EQ(h, FillCrossValidation::HiddenSample(s, 0.05, seed));
  }
  EXPECT_NE(FillCrossValidation::HiddenSample(s, 0.05, 1),
            FillCrossValidation::HiddenSample(s, 0.05, 2));
}

TEST(FillCrossValidation, SameSeedSameTableAndTheRanksOfTheGrid) {
  const MaskedSeries s = MakeSeries(TwoSinesWithShortGap());
  AnalysisSettings settings = test::Settings(48);
  settings.reconstructionMethod = ReconstructionMethod::kIterative;
  CrossValidationOptions o;
  o.ranks = {1, 2, 3, 4, 5, 6, 7, 8};
  const CrossValidationTable a = FillCrossValidation::Run(s, settings, o);
  const CrossValidationTable b = FillCrossValidation::Run(s, settings, o);
  ASSERT_EQ(a.rows.size(), 8u + 2u);  // the ranks, linear, state space
  for (size_t i = 0; i < a.rows.size(); ++i) {
    EXPECT_EQ(a.rows[i].rmse, b.rows[i].rmse);
    EXPECT_EQ(a.rows[i].mae, b.rows[i].mae);
    EXPECT_GT(a.rows[i].rmse, 0.0);
    EXPECT_LE(a.rows[i].mae, a.rows[i].rmse);
  }
  EXPECT_EQ(a.hidden.size(), 3u);
  // A noisy sum of two sines has rank 4.
  const int best = FillCrossValidation::BestOf(a, ReconstructionMethod::kIterative);
  ASSERT_GE(best, 0);
  EXPECT_EQ(a.rows[static_cast<size_t>(best)].rank, 4);
  // Its fill beats a straight line on it.
  EXPECT_LT(a.rows[static_cast<size_t>(best)].rmse, a.rows[static_cast<size_t>(a.linear)].rmse);
}

TEST(FillCrossValidation, CombinedRowsScoreTheMeanOfTheirParts) {
  const MaskedSeries s = MakeSeries(TwoSinesWithShortGap());
  AnalysisSettings settings = test::Settings(48);
  settings.reconstructionMethod = ReconstructionMethod::kCombined;
  // The tolerance the cross-validation's iterative fills stop at.
  settings.iterativeTolerance = 1e-4;
  CrossValidationOptions o;
  o.ranks = {4};
  const CrossValidationTable table = FillCrossValidation::Run(s, settings, o);
  ASSERT_EQ(table.rows.size(), 4u);  // its iterative part, itself, linear, state space
  int combined = -1;
  for (size_t i = 0; i < table.rows.size(); ++i) {
    if (table.rows[i].method == ReconstructionMethod::kCombined) combined = static_cast<int>(i);
  }
  ASSERT_GE(combined, 0);
  const CrossValidationRow& row = table.rows[static_cast<size_t>(combined)];
  EXPECT_EQ(row.window, 48);
  EXPECT_EQ(row.rank, 4);
  EXPECT_EQ(row.residual, ResidualFillMethod::Ar);
  // The same errors as the combined fill of each hidden sample, filled anew.
  AnalysisSettings one = settings;
  one.ChooseEigentriples(1, 4);
  double rmse = 0.0;
  for (int j = 0; j < o.seeds; ++j) {
    const std::vector<unsigned char> h =
        FillCrossValidation::HiddenSample(s, o.fraction, o.seed + static_cast<std::uint64_t>(j));
    MaskedSeries cv = s;
    for (int t = 1; t <= s.length(); ++t) {
      if (h[static_cast<size_t>(t - 1)] != 0) cv.set(t, 0.0, false);
    }
    const Vector fill = GapFiller::Fill(cv, one, {1, 2, 3, 4}).reconstructed;
    double sq = 0.0;
    int n = 0;
    for (int t = 1; t <= s.length(); ++t) {
      if (h[static_cast<size_t>(t - 1)] == 0) continue;
      sq += std::pow(fill(t - 1) - s.value(t), 2);
      ++n;
    }
    rmse += std::sqrt(sq / n) / o.seeds;
  }
  // Filled anew, the iterative part takes the fill's own steps (extrapolated,
  // with the strict eigenbasis) and stops within the tolerance of the same
  // fixed point: the errors agree to well within the gap between the
  // combined fill and either part.
  EXPECT_NEAR(row.rmse, rmse, 1e-3 * rmse);
  for (const CrossValidationRow& part : table.rows) {
    if (part.method == ReconstructionMethod::kIterative ||
        part.method == ReconstructionMethod::kStateSpace) {
      EXPECT_GT(std::abs(part.rmse - row.rmse), 1e-2 * rmse) << part.Label();
    }
  }
}

// The least RMSE among the fills of one kind (the combined rows mix two
// kinds), and among the combined rows.
int LeastOf(const CrossValidationTable& t, bool combined) {
  int best = -1;
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const CrossValidationRow& r = t.rows[i];
    if ((r.method == ReconstructionMethod::kCombined) != combined || r.refused != 0) continue;
    if (best < 0 || r.rmse < t.rows[static_cast<size_t>(best)].rmse) best = static_cast<int>(i);
  }
  return best;
}

TEST(FillCrossValidation, AutoRanksALocalFillFirstOnARandomWalkAndSsaOnTwoSines) {
  {
    const std::vector<double> v = test::RandomWalkWithShortGaps();
    const CrossValidationTable t =
        FillCrossValidation::Auto(MakeSeries(v), test::Settings(100), CrossValidationOptions{});
    const int best = LeastOf(t, false);
    ASSERT_GE(best, 0);
    const ReconstructionMethod m = t.rows[static_cast<size_t>(best)].method;
    EXPECT_TRUE(m == ReconstructionMethod::kLinear || m == ReconstructionMethod::kStateSpace)
        << t.rows[static_cast<size_t>(best)].Label();
  }
  {
    std::vector<double> v = TwoSines(360, 0.3, 6);
    for (int t = 170; t < 200; ++t) v[static_cast<size_t>(t)] = kNaN;
    const CrossValidationTable t =
        FillCrossValidation::Auto(MakeSeries(v), test::Settings(100), CrossValidationOptions{});
    const int best = LeastOf(t, false);
    ASSERT_GE(best, 0);
    EXPECT_EQ(t.rows[static_cast<size_t>(best)].method, ReconstructionMethod::kIterative)
        << t.rows[static_cast<size_t>(best)].Label();
    // Every iterative row has its combined row, scored on the same samples;
    // where the SSA fill is much the better, the mean with the state-space
    // fill is not.
    const int combined = LeastOf(t, true);
    ASSERT_GE(combined, 0);
    EXPECT_LT(t.rows[static_cast<size_t>(best)].rmse, t.rows[static_cast<size_t>(combined)].rmse);
    EXPECT_EQ(std::count_if(t.rows.begin(), t.rows.end(),
                            [](const CrossValidationRow& r) {
                              return r.method == ReconstructionMethod::kIterative;
                            }),
              std::count_if(t.rows.begin(), t.rows.end(), [](const CrossValidationRow& r) {
                return r.method == ReconstructionMethod::kCombined;
              }));
  }
}

}  // namespace
}  // namespace vorel
