// The choice of a fill on the user's data: the rule that keeps a steadier
// fill unless another is clearly better, the choices asked for, and the
// analysis' step that holds the result.

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <vector>

#include "TestSeries.h"
#include "engine/Exceptions.h"
#include "engine/FillChoice.h"
#include "engine/SsaPipeline.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;
using test::TwoSines;
using test::TwoSinesWithShortGap;

CrossValidationRow Row(ReconstructionMethod m, int rank, std::vector<double> runs,
                       int refused = 0) {
  CrossValidationRow r;
  r.method = m;
  const bool ssa = m == ReconstructionMethod::kIterative || m == ReconstructionMethod::kCombined;
  r.window = ssa ? 24 : 0;
  r.rank = ssa ? rank : 0;
  r.runSquaredErrors = std::move(runs);
  double sum = 0.0;
  for (double x : r.runSquaredErrors) sum += x;
  r.rmse = std::sqrt(sum / static_cast<double>(r.runSquaredErrors.size()));
  r.refused = refused;
  return r;
}

constexpr auto kIter = ReconstructionMethod::kIterative;
constexpr auto kState = ReconstructionMethod::kStateSpace;
constexpr auto kLine = ReconstructionMethod::kLinear;
constexpr auto kComb = ReconstructionMethod::kCombined;

TEST(FillChoice, PickKeepsTheSimplerFillUnlessAnotherIsClearlyBetter) {
  struct Case {
    const char* what;
    std::vector<CrossValidationRow> rows;
    std::vector<char> eligible;
    int expected;
  };
  const std::vector<Case> cases = {
      {"a lead within the noise of the runs: the state-space fill stays",
       {Row(kIter, 6, {1.0, 3.0, 0.5, 2.0}), Row(kState, 0, {1.4, 2.0, 1.5, 2.1})},
       {1, 1},
       1},
      {"a lead on every run: the SSA fill is taken",
       {Row(kIter, 6, {1.0, 1.0, 1.0, 1.0}), Row(kState, 0, {2.0, 2.1, 1.9, 2.0})},
       {1, 1},
       0},
      {"among SSA fills the fewer eigentriples when the rest is noise",
       {Row(kIter, 2, {1.1, 1.0, 1.2, 0.9}), Row(kIter, 8, {1.0, 1.1, 1.0, 0.95})},
       {1, 1},
       0},
      {"linear interpolation gives way to a fill not clearly worse",
       {Row(kLine, 0, {1.0, 1.0, 1.0, 1.0}), Row(kIter, 3, {1.05, 0.9, 1.1, 1.0})},
       {1, 1},
       1},
      {"refused and ineligible rows are never taken",
       {Row(kState, 0, {0.1, 0.1}, 1), Row(kIter, 1, {0.1, 0.1}), Row(kIter, 2, {0.5, 0.5})},
       {1, 0, 1},
       2},
      {"nothing to take", {Row(kState, 0, {1.0}, 3)}, {1}, -1},
      {"the combined fill stays while neither part is clearly better",
       {Row(kIter, 4, {1.2, 1.0, 1.0, 1.3}), Row(kState, 0, {0.9, 1.3, 0.8, 1.0}),
        Row(kComb, 4, {0.95, 1.2, 0.85, 1.05})},
       {1, 1, 1},
       2},
      {"a part better on every run displaces it",
       {Row(kComb, 4, {1.5, 1.5, 1.5, 1.5}), Row(kIter, 4, {1.0, 1.1, 0.9, 1.0}),
        Row(kState, 0, {2.0, 2.0, 2.0, 2.0})},
       {1, 1, 1},
       1},
  };
  for (const Case& c : cases) {
    CrossValidationTable t;
    t.rows = c.rows;
    EXPECT_EQ(FillChoice::Pick(t, c.eligible), c.expected) << c.what;
  }
}

TEST(FillChoice, EveryKindTakesThePickedSsaFillItsMeanOrTheStateSpaceFillNeverLinear) {
  // Rows as the automatic table has them: SSA fills with and without the AR
  // residual fill, their means with the state-space fill, the references.
  auto row = [](ReconstructionMethod m, int rank, ResidualFillMethod residual,
                std::vector<double> runs) {
    CrossValidationRow r = Row(m, rank, std::move(runs));
    r.residual = residual;
    return r;
  };
  const auto ar = ResidualFillMethod::Ar;
  const auto none = ResidualFillMethod::None;
  CrossValidationTable t;
  t.rows = {row(kIter, 2, ar, {1.0, 1.1, 0.9, 1.0}),     // 0: the SSA fill picked (AR)
            row(kComb, 2, ar, {0.9, 1.0, 0.8, 0.9}),     // 1: its mean
            row(kIter, 2, none, {0.5, 0.5, 0.5, 0.5}),   // 2: better, but not AR
            row(kComb, 2, none, {0.5, 0.5, 0.5, 0.5}),   // 3
            row(kState, 0, none, {1.0, 1.0, 1.0, 1.0}),  // 4
            row(kLine, 0, none, {0.1, 0.1, 0.1, 0.1})};  // 5: clearly best, never taken
  t.stateSpace = 4;
  t.linear = 5;
  const std::vector<char> all(t.rows.size(), 1);
  EXPECT_EQ(FillChoice::ChooseKind(t, all, ar), 1);
  EXPECT_EQ(FillChoice::ChooseKind(t, all, none), 3);
  // The state-space fill clearly better than the mean and the SSA fill.
  t.rows[4] = row(kState, 0, none, {0.2, 0.3, 0.2, 0.25});
  EXPECT_EQ(FillChoice::ChooseKind(t, all, ar), 4);
  // Linear interpolation only when nothing else could be filled.
  for (int i : {0, 1, 2, 3, 4}) t.rows[static_cast<size_t>(i)].refused = 3;
  EXPECT_EQ(FillChoice::ChooseKind(t, all, ar), 5);
}

TEST(FillChoice, ChoosesAsAskedAndTheSameSeedChoosesTheSame) {
  const MaskedSeries s = MakeSeries(TwoSinesWithShortGap());
  AnalysisSettings settings = test::Settings(48);
  settings.reconstructionMethod = ReconstructionMethod::kIterative;
  settings.ChooseEigentriples(1, 2);

  // A check: the table of the settings' fill, nothing applied.
  FillChoiceRequest check;
  check.options.ranks = {2, 4};
  const FillChoiceResult c = FillChoice::Run(s, settings, check);
  EXPECT_FALSE(c.applied);
  EXPECT_EQ(c.settings.eigentriples, settings.eigentriples);
  ASSERT_GE(c.chosen, 0);
  EXPECT_EQ(c.table.rows[static_cast<size_t>(c.chosen)].method, kIter);

  // The leading eigentriples of a noisy sum of two sines: 4.
  FillChoiceRequest ranks;
  ranks.eigentriples = true;
  const FillChoiceResult r = FillChoice::Run(s, settings, ranks);
  ASSERT_TRUE(r.applied);
  EXPECT_EQ(r.table.rows[static_cast<size_t>(r.chosen)].rank, 4);
  EXPECT_EQ(r.settings.eigentriples, std::vector<unsigned char>({1, 1, 1, 1}));
  EXPECT_EQ(r.settings.windowLength, 48);
  EXPECT_FALSE(r.settings.residualFill.has_value());  // the method's own default stays
  EXPECT_EQ(r.options.ranks.size(), 12u);
  EXPECT_NE(r.Summary().find("iterative L=48 r=4"), std::string::npos) << r.Summary();

  const FillChoiceResult again = FillChoice::Run(s, settings, ranks);
  EXPECT_EQ(again.chosen, r.chosen);
  for (size_t i = 0; i < r.table.rows.size(); ++i) {
    EXPECT_EQ(again.table.rows[i].rmse, r.table.rows[i].rmse);
  }
}

// On a random walk the neighbours of a short gap say more than any structure:
// the choice is never the SSA fill alone, but the state-space fill or its
// mean with an SSA fill (within the noise of each other there), below every
// SSA fill alone. Across a long gap in two sines the SSA fill alone.
TEST(FillChoice, EveryKindLeansOnTheNeighboursOfARandomWalkAndTakesSsaOnTwoSines) {
  {
    const std::vector<double> v = test::RandomWalkWithShortGaps();
    FillChoiceRequest any;
    any.method = true;
    const FillChoiceResult r = FillChoice::Run(MakeSeries(v), test::Settings(100), any);
    const ReconstructionMethod m = r.settings.reconstructionMethod;
    EXPECT_TRUE(m == kLine || m == kState || m == kComb) << r.Summary();
    const int ssa = FillCrossValidation::BestOf(r.table, kIter);
    ASSERT_GE(ssa, 0);
    EXPECT_LT(r.table.rows[static_cast<size_t>(r.chosen)].rmse,
              r.table.rows[static_cast<size_t>(ssa)].rmse)
        << r.Summary();
  }
  {
    std::vector<double> v = TwoSines(360, 0.3, 6);
    for (int t = 170; t < 200; ++t) v[static_cast<size_t>(t)] = kNaN;
    FillChoiceRequest any;
    any.method = true;
    const FillChoiceResult r = FillChoice::Run(MakeSeries(v), test::Settings(100), any);
    EXPECT_EQ(r.settings.reconstructionMethod, kIter) << r.Summary();
    ASSERT_TRUE(r.settings.residualFill.has_value());
  }
}

TEST(FillChoice, TheTableDoesNotDependOnTheNumberOfCores) {
  std::vector<double> v = TwoSines(240, 0.4, 8);
  for (int t = 60; t < 63; ++t) v[static_cast<size_t>(t)] = kNaN;
  const MaskedSeries s = MakeSeries(v);
  AnalysisSettings settings = test::Settings(36);
  settings.reconstructionMethod = kIter;
  CrossValidationOptions o;
  o.windows = {24, 36, 60};
  o.ranks = {1, 3, 5};
  const int cores = omp_get_max_threads();
  omp_set_num_threads(1);
  const CrossValidationTable one = FillCrossValidation::Run(s, settings, o);
  omp_set_num_threads(std::max(2, cores));
  const CrossValidationTable many = FillCrossValidation::Run(s, settings, o);
  omp_set_num_threads(cores);
  ASSERT_EQ(one.rows.size(), many.rows.size());
  for (size_t i = 0; i < one.rows.size(); ++i) {
    EXPECT_EQ(one.rows[i].rmse, many.rows[i].rmse) << one.rows[i].Label();
    EXPECT_EQ(one.rows[i].runSquaredErrors, many.rows[i].runSquaredErrors);
  }
}

class CancelAfter : public ProgressSink {
 public:
  explicit CancelAfter(int steps) : left_(steps) {}
  void step() override { --left_; }
  bool cancelled() const override { return left_ <= 0; }

 private:
  int left_;
};

TEST(FillChoice, TheAnalysisHoldsTheLastCheckUntilANewSeries) {
  std::vector<double> v = TwoSines(200, 0.4, 9);
  for (int t = 80; t < 84; ++t) v[static_cast<size_t>(t)] = kNaN;
  SsaPipeline p(MakeSeries(v));
  EXPECT_THROW(p.crossValidation(), ExceptionStepNotRun);
  AnalysisSettings settings = test::Settings(24);
  settings.reconstructionMethod = kIter;
  settings.ChooseEigentriples(1, 4);
  FillChoiceRequest check;
  NullProgress none;
  p.CrossValidate(settings, check, none);
  ASSERT_TRUE(p.hasCrossValidation());
  const double rmse = p.crossValidation().table.rows[0].rmse;

  // A stopped check leaves the last one as it was.
  FillChoiceRequest grid;
  grid.options.ranks = {1, 2, 3, 4, 5, 6};
  CancelAfter stop(1);
  EXPECT_THROW(p.CrossValidate(settings, grid, stop), WorkCancelled);
  EXPECT_EQ(p.crossValidation().table.rows.size(), 3u);
  EXPECT_EQ(p.crossValidation().table.rows[0].rmse, rmse);

  // Too few present values, and a new series drops the result.
  SsaPipeline few(MakeSeries({1.0, kNaN, 2.0, kNaN}));
  EXPECT_THROW(few.CrossValidate(settings, check, none), ExceptionNoConvenientWindowLength);
  p.SetSeries(MakeSeries(v));
  EXPECT_FALSE(p.hasCrossValidation());
}

}  // namespace
}  // namespace vorel
