// The w-correlations, the periods and the forecast as steps of the pipeline:
// their results against plain references, their checks, and the rules that
// drop them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TestSeries.h"
#include "engine/Exceptions.h"
#include "engine/SsaPipeline.h"
#include "engine/reference/DenseWCorrelation.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;

// Counts the progress calls; asks to stop after `stopAfter` steps (never for -1).
class CountingProgress : public ProgressSink {
 public:
  explicit CountingProgress(int stopAfter = -1) : stopAfter_(stopAfter) {}
  void begin(int, int to) override { to_ = to; }
  void step() override { ++steps_; }
  void hide() override { ++hidden_; }
  bool cancelled() const override { return stopAfter_ >= 0 && steps_ >= stopAfter_; }
  int to_ = -1, steps_ = 0, hidden_ = 0;

 private:
  int stopAfter_;
};

std::vector<double> Mixed(int n) {
  std::vector<double> x(static_cast<size_t>(n));
  for (int t = 1; t <= n; ++t) {
    x[t - 1] = std::sin(0.7 * t) + 0.3 * std::cos(0.11 * t * t) + 0.02 * t +
               0.5 * std::sin(2 * M_PI * t / 12.0);
  }
  return x;
}

std::vector<double> WithGaps(std::vector<double> x, std::initializer_list<int> missing) {
  for (int t : missing) x[static_cast<size_t>(t - 1)] = kNaN;
  return x;
}

// --- w-correlations ----------------------------------------------------------------

TEST(PipelineWCorrelations, MatchTheDenseComputationWithTheThresholdAndCountOfTheSettings) {
  struct Case {
    std::string name;
    std::vector<double> x;
    int L, threshold, count;
  };
  const std::vector<Case> cases{
      {"complete", Mixed(40), 9, 0, 0},
      {"gaps, every lagged vector kept", WithGaps(Mixed(40), {4, 5, 17, 40}), 9, 9, 5},
      // The threshold drops lagged vectors from the covariance, never from
      // the components: they are made on the full trajectory.
      {"gaps, threshold 1", WithGaps(Mixed(45), {3, 20, 21, 30}), 10, 1, 0},
      {"K below L", WithGaps(Mixed(30), {2, 14}), 22, 22, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SsaPipeline p(MakeSeries(c.x));
    AnalysisSettings s = test::Settings(c.L, c.threshold);
    s.wcorrelationCount = c.count;
    p.Decompose(s);
    NullProgress none;
    p.ComputeWCorrelations(s, none);
    const int k = c.count > 0 ? c.count : std::min(50, c.L);
    ASSERT_EQ(p.wcorrelations().rows(), k);
    EXPECT_EQ(p.settings().wcorrelationCount, k);
    const Matrix expected = reference::DenseWCorrelation(c.x, p.eigenvectors().values(), k);
    EXPECT_LT((p.wcorrelations() - expected).cwiseAbs().maxCoeff(), 1e-9);
  }
}

TEST(PipelineWCorrelations, HarmonicPairNearOneAndSeparatedFromTheTrend) {
  std::vector<double> x(240);
  for (int t = 1; t <= 240; ++t) x[t - 1] = 3.0 * std::exp(0.004 * t) + std::sin(2 * M_PI * t / 12);
  for (const auto& series : {x, WithGaps(x, {30, 31, 100, 101, 102, 200})}) {
    SsaPipeline p(MakeSeries(series));
    AnalysisSettings s = test::Settings(60, 60);
    s.wcorrelationCount = 3;
    p.Decompose(s);
    NullProgress none;
    p.ComputeWCorrelations(s, none);
    const Matrix& w = p.wcorrelations();
    EXPECT_GT(std::abs(w(1, 2)), 0.98);
    EXPECT_LT(std::abs(w(0, 1)), 0.02);
    EXPECT_LT(std::abs(w(0, 2)), 0.02);
  }
}

TEST(PipelineWCorrelations, OncePerDecompositionAndDroppedWithIt) {
  SsaPipeline p(MakeSeries(Mixed(60)));
  AnalysisSettings s = test::Settings(12);
  EXPECT_THROW(p.ComputeWCorrelations(s, *std::make_unique<NullProgress>()), ExceptionStepNotRun);
  p.Decompose(s);
  EXPECT_FALSE(p.hasWCorrelations());
  EXPECT_THROW(p.wcorrelations(), ExceptionStepNotRun);
  s.wcorrelationCount = 13;
  NullProgress none;
  EXPECT_THROW(p.ComputeWCorrelations(s, none), ExceptionWCorrelationCount);
  s.wcorrelationCount = -1;
  EXPECT_THROW(p.ComputeWCorrelations(s, none), ExceptionWCorrelationCount);
  EXPECT_FALSE(p.hasWCorrelations());

  s.wcorrelationCount = 6;
  CountingProgress first;
  p.ComputeWCorrelations(s, first);
  EXPECT_EQ(first.steps_, 6);
  CountingProgress again;
  p.ComputeWCorrelations(s, again);  // kept: nothing done
  EXPECT_EQ(again.steps_, 0);
  s.wcorrelationCount = 4;
  p.ComputeWCorrelations(s, again);
  EXPECT_EQ(again.steps_, 4);
  EXPECT_EQ(p.wcorrelations().rows(), 4);

  // A cancelled computation leaves the matrix kept before.
  s.wcorrelationCount = 9;
  CountingProgress stopping(2);
  EXPECT_THROW(p.ComputeWCorrelations(s, stopping), WorkCancelled);
  EXPECT_EQ(p.wcorrelations().rows(), 4);
  EXPECT_EQ(p.settings().wcorrelationCount, 4);

  // The choice and the reconstruction keep them; a new decomposition or a new
  // series drops them.
  p.SelectEigentriples(test::Leading(12, 2));
  p.Reconstruct(s);
  EXPECT_TRUE(p.hasWCorrelations());
  EXPECT_EQ(p.settings().wcorrelationCount, 4);
  p.Decompose(s);
  EXPECT_FALSE(p.hasWCorrelations());
  EXPECT_EQ(p.settings().wcorrelationCount, 0);
  p.ComputeWCorrelations(s, none);
  p.SetSeries(MakeSeries(Mixed(50)));
  EXPECT_FALSE(p.hasWCorrelations());
}

// --- periods -----------------------------------------------------------------------

TEST(PipelinePeriods, SineOfPeriodTwelveAndATrend) {
  std::vector<double> x(200);
  for (int t = 1; t <= 200; ++t)
    x[t - 1] = 5.0 + 0.02 * t + 2.0 * std::sin(2 * M_PI * t / 12 + 0.3);
  for (const auto& series : {x, WithGaps(x, {7, 8, 9, 120, 150})}) {
    SsaPipeline p(MakeSeries(series));
    p.Decompose(test::Settings(48, 0));
    EXPECT_THROW(p.periods(), ExceptionStepNotRun);
    p.ComputePeriods();
    const std::vector<std::optional<double>>& T = p.periods();
    ASSERT_EQ(T.size(), 48u);
    // The first four: the trend's two (constant and slope, no period) and
    // the sine's pair, in the order of their shares.
    int trendLike = 0;
    std::vector<double> found;
    for (int i = 0; i < 4; ++i) {
      if (T[i]) {
        found.push_back(*T[i]);
      } else {
        ++trendLike;
      }
    }
    EXPECT_EQ(trendLike, 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[0], 12.0, 0.1);
    EXPECT_NEAR(found[1], 12.0, 0.1);
    for (const auto& period : T) {
      if (period) {
        EXPECT_GE(*period, 2.0);
        EXPECT_LE(*period, 48.0);  // none longer than the window
      }
    }
  }
}

TEST(PipelinePeriods, LongerThanTheWindowIsNoPeriod) {
  // A sine of period 70 seen through a window of 20: less than a cycle.
  std::vector<double> x(200);
  for (int t = 1; t <= 200; ++t) x[t - 1] = std::sin(2 * M_PI * t / 70.0);
  SsaPipeline p(MakeSeries(x));
  p.Decompose(test::Settings(20));
  p.ComputePeriods();
  EXPECT_FALSE(p.periods()[0].has_value());
  EXPECT_FALSE(p.periods()[1].has_value());
  // Dropped with the decomposition, kept by the later steps.
  p.SelectEigentriples(test::Leading(20, 2));
  EXPECT_TRUE(p.hasPeriods());
  p.Decompose(test::Settings(21));
  EXPECT_FALSE(p.hasPeriods());
}

// --- forecast ----------------------------------------------------------------------

// A sum of two sines and an exponential trend: rank 5.
double Signal(int t) {
  return 3.0 * std::exp(0.01 * t) + 2.0 * std::sin(2 * M_PI * t / 12.0 + 0.4) +
         std::cos(2 * M_PI * t / 7.5);
}

TEST(PipelineForecast, ContinuesARankFiveSignalByBothMethodsAndBothWays) {
  const int N = 90, M = 15, L = 30;
  std::vector<double> x(N);
  for (int t = 1; t <= N; ++t) x[t - 1] = Signal(t);
  struct Case {
    std::string name;
    std::vector<double> series;
    ReconstructionMethod reconstruction;
  };
  const std::vector<Case> cases{
      {"complete, principal components", x, ReconstructionMethod::kPrincipalComponents},
      {"gaps, projection", WithGaps(x, {10, 11, 40, 41, 42, 77}),
       ReconstructionMethod::kProjection},
  };
  double largest = 0.0;
  for (int t = 1 - M; t <= N + M; ++t) largest = std::max(largest, std::abs(Signal(t)));
  for (const Case& c : cases) {
    for (ForecastMethod method : {ForecastMethod::kRecurrent, ForecastMethod::kVector}) {
      SCOPED_TRACE(c.name + ", " + std::string(NameOf(method)));
      SsaPipeline p(MakeSeries(c.series));
      // Threshold 0: the covariance of the complete lagged vectors, which
      // span the signal's space exactly.
      AnalysisSettings s = test::Settings(L, 0);
      s.ChooseEigentriples(1, 5);
      s.reconstructionMethod = c.reconstruction;
      p.Run(s);
      s.forecastSteps = M;
      s.forecastMethod = method;
      s.forecastBackward = true;
      NullProgress none;
      p.Forecast(s, none);
      const ForecastResult& f = p.forecast();
      ASSERT_EQ(f.forward.size(), M);
      ASSERT_EQ(f.backward.size(), M);
      EXPECT_FALSE(f.hasInterval());
      for (int h = 1; h <= M; ++h) {
        EXPECT_NEAR(f.forward(h - 1), Signal(N + h), 1e-8 * largest) << "t=" << N + h;
        EXPECT_NEAR(f.backward(h - 1), Signal(h - M), 1e-8 * largest) << "t=" << h - M;
      }
      EXPECT_EQ(p.settings().forecastSteps, M);
      EXPECT_EQ(p.settings().forecastMethod, method);
    }
  }
}

TEST(PipelineForecast, ChecksItsSettingsAndRefusesTheFormulaWhereItCannotBeUsed) {
  std::vector<double> x(60);
  for (int t = 1; t <= 60; ++t) x[t - 1] = Signal(t) + 0.1 * std::sin(1.3 * t * t);
  SsaPipeline p(MakeSeries(x));
  AnalysisSettings s = test::Settings(10);
  NullProgress none;
  EXPECT_THROW(p.Forecast(s, none), ExceptionStepNotRun);
  s.ChooseEigentriples(1, 10);  // every eigentriple: r = L
  p.Run(s);
  try {
    p.Forecast(s, none);
    FAIL() << "the forecast formula was used with r = L";
  } catch (const ExceptionForecasting& e) {
    EXPECT_EQ(e.message(), ExceptionForecasting::kMessage);
  }
  EXPECT_FALSE(p.hasForecast());

  s.eigentriples.clear();
  s.ChooseEigentriples(1, 3);
  p.Run(s);
  struct Bad {
    int steps;
    bool interval;
    double level;
    int replicates;
    const char* message;
  };
  const Bad cases[] = {
      {0, false, 0.95, 100, ExceptionForecastSteps::kMessage},
      {100001, false, 0.95, 100, ExceptionForecastTooManySteps::kMessage},
      {10, true, 1.0, 100, ExceptionIntervalLevel::kMessage},
      {10, true, 0.0, 100, ExceptionIntervalLevel::kMessage},
      {10, true, 0.9, 1, ExceptionBootstrapCount::kMessage},
      {10, true, 0.9, 10001, ExceptionBootstrapTooMany::kMessage},
      {2000, true, 0.9, 5001, ExceptionBootstrapTooLarge::kMessage},
  };
  for (const Bad& c : cases) {
    s.forecastSteps = c.steps;
    s.forecastInterval = c.interval;
    s.forecastLevel = c.level;
    s.forecastReplicates = c.replicates;
    CountingProgress progress;
    try {
      p.Forecast(s, progress);
      ADD_FAILURE() << c.message;
    } catch (const AbstractException& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(progress.steps_, 0);  // refused before any work
    EXPECT_FALSE(p.hasForecast());
  }
  // Without an interval its parameters are not looked at.
  s.forecastSteps = 5;
  s.forecastInterval = false;
  s.forecastLevel = 7.0;
  s.forecastReplicates = 0;
  EXPECT_NO_THROW(p.Forecast(s, none));
}

TEST(PipelineForecast, DroppedByTheStepsItContinues) {
  SsaPipeline p(MakeSeries(Mixed(80)));
  AnalysisSettings s = test::Settings(16);
  s.ChooseEigentriples(1, 4);
  s.reconstructionMethod = ReconstructionMethod::kPrincipalComponents;
  NullProgress none;
  const auto forecastAgain = [&] {
    p.Run(s);
    p.Forecast(s, none);
    ASSERT_TRUE(p.hasForecast());
  };
  forecastAgain();
  p.SelectEigentriples(test::Leading(16, 3));
  EXPECT_FALSE(p.hasForecast());
  EXPECT_EQ(p.settings().forecastSteps, AnalysisSettings().forecastSteps);
  forecastAgain();
  p.Reconstruct(s);
  EXPECT_FALSE(p.hasForecast());
  forecastAgain();
  s.cadzowIterations = 1;
  s.cadzowWindowLength = 16;
  EXPECT_FALSE(p.RunCadzowIterations(s, none, nullptr).has_value());
  EXPECT_FALSE(p.hasForecast());
  forecastAgain();
  p.Compare(p.series());  // the deviations leave the reconstruction as it is
  EXPECT_TRUE(p.hasForecast());
  p.ComputeWCorrelations(s, none);
  EXPECT_TRUE(p.hasForecast());
  p.Decompose(s);
  EXPECT_FALSE(p.hasForecast());
  EXPECT_THROW(p.forecast(), ExceptionStepNotRun);
}

// Standard normal values by Box-Muller on the 64-bit Mersenne twister, whose
// sequence the standard fixes.
class Normal {
 public:
  explicit Normal(std::uint64_t seed) : engine_(seed) {}
  double operator()() {
    const double u1 = (static_cast<double>(engine_() >> 11) + 0.5) * 0x1p-53;
    const double u2 = (static_cast<double>(engine_() >> 11) + 0.5) * 0x1p-53;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
  }

 private:
  std::mt19937_64 engine_;
};

double Seasonal(int t) { return 2.0 * std::sin(2 * M_PI * t / 12.0) + 0.02 * t; }

TEST(PipelineForecast, IntervalsCoverNewObservationsAtAboutTheirLevel) {
  // 24 seeded noisy series with gaps, each analysed by the pipeline (rank 4,
  // projection) and its 95 % band checked against fresh noisy values of the
  // 12 steps after the series (288 checks; these seeds give 0.91). The band
  // still under-covers a little (the bootstrap cannot see the forecast's
  // bias); one made of the fitted residuals unscaled, which are smaller than
  // the noise, covers 0.87 here and fails the lower bound.
  const int N = 120, L = 24, M = 12;
  const double sigma = 0.5;
  int inside = 0, total = 0;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    Normal noise(seed);
    MaskedSeries x(N);
    for (int t = 1; t <= N; ++t) x.set(t, Seasonal(t) + sigma * noise(), t % 40 != 7);
    SsaPipeline p(x);
    AnalysisSettings s = test::Settings(L);
    s.ChooseEigentriples(1, 4);
    p.Run(s);
    s.forecastSteps = M;
    s.forecastInterval = true;
    s.forecastReplicates = 60;
    s.forecastSeed = 100 + seed;
    NullProgress none;
    p.Forecast(s, none);
    const ForecastResult& f = p.forecast();
    EXPECT_GT(f.residualScale, 1.0);
    for (int h = 0; h < M; ++h) {
      const double truth = Seasonal(N + 1 + h) + sigma * noise();
      inside += f.lower(h) <= truth && truth <= f.upper(h);
      ++total;
    }
  }
  const double coverage = static_cast<double>(inside) / total;
  EXPECT_GT(coverage, 0.88);
  EXPECT_LT(coverage, 0.995);
}

TEST(PipelineForecast, BootstrapRepeatsTheAnalysisAndItsSeed) {
  // An exact rank-5 signal with gaps: the residuals are rounding noise, so
  // every bootstrap series is the signal again and, analysed with the same
  // settings (window, threshold, eigentriples, reconstruction), forecasts
  // what the point forecast does; the band closes on it, both ways.
  std::vector<double> x(90);
  for (int t = 1; t <= 90; ++t) x[t - 1] = Signal(t);
  SsaPipeline p(MakeSeries(WithGaps(x, {20, 21, 60})));
  AnalysisSettings s = test::Settings(30, 0);
  s.ChooseEigentriples(1, 5);
  p.Run(s);
  s.forecastSteps = 8;
  s.forecastBackward = true;
  s.forecastInterval = true;
  s.forecastReplicates = 5;
  s.forecastMethod = ForecastMethod::kVector;
  CountingProgress progress;
  p.Forecast(s, progress);
  EXPECT_EQ(progress.to_, 5);
  EXPECT_EQ(progress.steps_, 5);
  const ForecastResult f = p.forecast();
  ASSERT_TRUE(f.hasInterval());
  ASSERT_EQ(f.backwardLower.size(), 8);
  const double scale = f.forward.cwiseAbs().maxCoeff();
  EXPECT_LT((f.lower - f.forward).cwiseAbs().maxCoeff(), 1e-8 * scale);
  EXPECT_LT((f.upper - f.forward).cwiseAbs().maxCoeff(), 1e-8 * scale);
  EXPECT_LT((f.backwardUpper - f.backward).cwiseAbs().maxCoeff(), 1e-8 * scale);

  // Noisy: the same seed gives the same band, another seed another one; a
  // cancelled bootstrap leaves the forecast kept before.
  for (int t = 1; t <= 90; ++t) x[t - 1] += 0.3 * std::sin(1.7 * t * t);
  p.SetSeries(MakeSeries(x));
  p.Run(s);
  NullProgress none;
  p.Forecast(s, none);
  const ForecastResult first = p.forecast();
  EXPECT_GT((first.upper - first.lower).minCoeff(), 0.0);
  p.Forecast(s, none);
  EXPECT_EQ(p.forecast().lower, first.lower);
  EXPECT_EQ(p.forecast().backwardUpper, first.backwardUpper);
  s.forecastSeed = 2;
  CountingProgress stopping(3);
  EXPECT_THROW(p.Forecast(s, stopping), WorkCancelled);
  EXPECT_EQ(p.forecast().lower, first.lower);
  EXPECT_EQ(p.settings().forecastSeed, 1u);
  p.Forecast(s, none);
  EXPECT_NE(p.forecast().lower, first.lower);
}

TEST(ForecastStep, DegreesOfFreedomAreTheTraceOfTheSmoother) {
  // The trace by brute force: the reconstruction of each unit series e_t,
  // its t-th value, summed over t (with U fixed the map is linear).
  const int N = 23, L = 7;
  std::vector<double> x = Mixed(N);
  SsaPipeline p(MakeSeries(x));
  p.Decompose(test::Settings(L));
  const Matrix U = p.eigenvectors().values().leftCols(3);
  double trace = 0.0;
  for (int t = 0; t < N; ++t) {
    double diagonal = 0.0;
    int count = 0;
    for (int i = 0; i < L; ++i) {
      const int j = t - i;
      if (j < 0 || j > N - L) continue;
      // Element (i, j) of U U^T E_t, E_t the trajectory of e_t, is (U U^T)(i, i).
      diagonal += (U.row(i) * U.row(i).transpose())(0, 0);
      ++count;
    }
    trace += diagonal / count;
  }
  MaskedSeries complete = MakeSeries(x);
  EXPECT_NEAR(ForecastStep::SmootherDegreesOfFreedom(complete, U), trace, 1e-12);
  EXPECT_NEAR(ForecastStep::ResidualScale(complete, U), std::sqrt(N / (N - trace)), 1e-12);
  // Missing points are left out of both the trace and n.
  complete.setValid(5, false);
  EXPECT_LT(ForecastStep::SmootherDegreesOfFreedom(complete, U), trace);
}

}  // namespace
}  // namespace vorel

// --- with the leading eigentriples only -------------------------------------------

namespace vorel {
namespace {

TEST(PipelineLeadingEigentriples, WCorrelationsAndPeriodsFollowTheEigentriplesComputed) {
  const std::vector<double> x = WithGaps(Mixed(80), {7, 33, 34});
  SsaPipeline p(MakeSeries(x));
  AnalysisSettings s = test::Settings(30, 30);
  s.eigentriplesComputed = 4;
  p.Decompose(s);
  ASSERT_EQ(p.computedCount(), 4);
  p.ComputePeriods();
  ASSERT_EQ(p.periods().size(), 4u);

  // A count beyond those computed has them computed first, in the same commit;
  // the periods follow.
  s.wcorrelationCount = 7;
  NullProgress none;
  p.ComputeWCorrelations(s, none);
  EXPECT_EQ(p.computedCount(), 7);
  EXPECT_EQ(p.periods().size(), 7u);
  ASSERT_EQ(p.wcorrelations().rows(), 7);
  const Matrix expected = reference::DenseWCorrelation(x, p.eigenvectors().values(), 7);
  EXPECT_LT((p.wcorrelations() - expected).cwiseAbs().maxCoeff(), 1e-9);

  // So do more eigentriples asked for, and a choice beyond those computed.
  p.ComputeEigentriples(9);
  EXPECT_EQ(p.periods().size(), 9u);
  p.SelectEigentriples(test::Leading(30, 12));
  EXPECT_EQ(p.computedCount(), 12);
  EXPECT_EQ(p.periods().size(), 12u);
  EXPECT_EQ(p.wcorrelations().rows(), 7);  // the leading ones did not change

  // A cancelled extension leaves everything as it was.
  s.wcorrelationCount = 20;
  CountingProgress stopping(0);
  EXPECT_THROW(p.ComputeWCorrelations(s, stopping), WorkCancelled);
  EXPECT_EQ(p.computedCount(), 12);
  EXPECT_EQ(p.wcorrelations().rows(), 7);
}

TEST(PipelineForecast, ValuesBeyondTheRangeOfDoublesAreRefused) {
  // exp(t / 2) continued 5000 steps reaches exp(2500): no forecast to give.
  std::vector<double> x(40);
  for (int t = 1; t <= 40; ++t) x[t - 1] = std::exp(0.5 * t);
  SsaPipeline p(MakeSeries(x));
  AnalysisSettings s = test::Settings(20);
  p.Decompose(s);
  p.SelectEigentriples(test::Leading(20, 1));
  p.Reconstruct(s);
  NullProgress none;
  s.forecastSteps = 50;
  p.Forecast(s, none);
  ASSERT_TRUE(p.hasForecast());
  EXPECT_NEAR(p.forecast().forward(0) / std::exp(0.5 * 41), 1.0, 1e-8);
  s.forecastSteps = 5000;
  EXPECT_THROW(p.Forecast(s, none), ExceptionForecastNotFinite);
  EXPECT_EQ(p.forecast().forward.size(), 50);  // the former forecast is kept
}

}  // namespace
}  // namespace vorel
