// The structural-model fill: present values kept to the bit, failures as
// fixed messages, the period found from the periodogram, and the fit
// recovering the variances of a simulated model.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TestSeries.h"
#include "engine/SeasonalPeriod.h"
#include "engine/StateSpaceExceptions.h"
#include "engine/StructuralFit.h"
#include "engine/StructuralModel.h"

namespace vorel {
namespace {

// Simulates level + seasonal (dummy form) + irregular with the given standard
// deviations; values at `gaps` (1-based) are hidden.
MaskedSeries SimulateStructural(int n, int period, double sdIrregular, double sdLevel,
                                double sdSeasonal, double amplitude, unsigned seed,
                                const std::vector<int>& gaps = {}) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> z(0.0, 1.0);
  double level = 10.0;
  std::vector<double> seasonal(static_cast<size_t>(std::max(period - 1, 0)));
  for (int i = 0; i < period - 1; ++i) seasonal[i] = amplitude * std::sin(2.0 * M_PI * i / period);
  MaskedSeries y(n);
  for (int t = 1; t <= n; ++t) {
    const double s = period > 1 ? seasonal[0] : 0.0;
    y.set(t, level + s + sdIrregular * z(rng), true);
    level += sdLevel * z(rng);
    if (period > 1) {
      double sum = 0.0;
      for (double v : seasonal) sum += v;
      for (int i = period - 2; i >= 1; --i) seasonal[i] = seasonal[i - 1];
      seasonal[0] = -sum + sdSeasonal * z(rng);
    }
  }
  for (int t : gaps) y.set(t, 1e300, false);
  return y;
}

std::vector<int> Runs(int n, unsigned seed, int count, int longest) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> where(1, n), len(1, longest);
  std::vector<int> gaps;
  for (int i = 0; i < count; ++i) {
    const int s = where(rng);
    for (int t = s; t < s + len(rng) && t <= n; ++t) gaps.push_back(t);
  }
  return gaps;
}

TEST(StructuralFitTest, FillKeepsPresentValuesAndFillsGapsWithTheSignal) {
  const MaskedSeries y = SimulateStructural(240, 12, 0.5, 0.1, 0.05, 3.0, 4, Runs(240, 9, 12, 6));
  StructuralComponents components;
  components.seasonal = SeasonalForm::Dummy;
  components.period = 12;
  const StructuralFitResult r = StructuralFit::Fit(y, components);
  ASSERT_EQ(r.filled.size(), 240);
  double err = 0.0;
  for (int t = 1; t <= 240; ++t) {
    if (y.isValid(t)) {
      const double a = r.filled(t - 1);
      const double b = y.value(t);
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << t;
    } else {
      EXPECT_EQ(r.filled(t - 1), r.signal(t - 1));
    }
    // level + seasonal make up the signal.
    err = std::max(err, std::abs(r.level(t - 1) + r.seasonal(t - 1) - r.signal(t - 1)));
  }
  EXPECT_LT(err, 1e-9);
  // The optimum is a maximum: nudging any variance lowers the likelihood.
  const StructuralModel model(components);
  for (int which = 0; which < 3; ++which) {
    for (double factor : {0.8, 1.25}) {
      StructuralVariances v = r.variances;
      double* p = which == 0 ? &v.irregular : which == 1 ? &v.level : &v.seasonal;
      if (*p == 0.0) continue;
      *p *= factor;
      EXPECT_LE(model.LogLikelihood(y, v), r.logLikelihood + 1e-7) << which << " " << factor;
    }
  }
}

TEST(StructuralFitTest, FitRecoversSimulatedVariances) {
  // N = 3,000 monthly with 10 % gaps: the estimates lie near the truth.
  const MaskedSeries y =
      SimulateStructural(3000, 12, 1.0, 0.3, 0.1, 2.0, 11, Runs(3000, 12, 60, 8));
  StructuralComponents components;
  components.seasonal = SeasonalForm::Dummy;
  components.period = 12;
  const StructuralFitResult r = StructuralFit::Fit(y, components);
  EXPECT_NEAR(r.variances.irregular, 1.0, 0.15);
  EXPECT_NEAR(r.variances.level, 0.09, 0.04);
  EXPECT_NEAR(r.variances.seasonal, 0.01, 0.006);
}

TEST(StructuralFitTest, ProfileLikelihoodIsTheMaximumOverTheScale) {
  // The closed-form scale is the maximum of the likelihood along the ray of
  // the variances: the likelihood there equals the profile, either side of it
  // it is lower, and the profile does not depend on where along the ray it
  // is evaluated.
  const MaskedSeries y = SimulateStructural(300, 12, 0.8, 0.2, 0.05, 2.0, 21, Runs(300, 5, 15, 6));
  struct Case {
    bool trend;
    SeasonalForm form;
    int harmonics;
  };
  const Case cases[] = {{false, SeasonalForm::None, 0},
                        {true, SeasonalForm::None, 0},
                        {false, SeasonalForm::Dummy, 0},
                        {true, SeasonalForm::Dummy, 0},
                        {true, SeasonalForm::Trigonometric, 3}};
  for (const Case& c : cases) {
    StructuralComponents components;
    components.trend = c.trend;
    components.seasonal = c.form;
    components.period = c.form == SeasonalForm::None ? 0 : 12;
    components.harmonics = c.harmonics;
    const StructuralModel model(components);
    const StructuralVariances v{0.3, 0.02, 0.001, 0.004};
    double factor = 0.0;
    const double profile = model.ProfileLogLikelihood(y, v, &factor);
    ASSERT_TRUE(std::isfinite(profile));
    ASSERT_GT(factor, 0.0);
    auto scaled = [&](double f) {
      return StructuralVariances{v.irregular * f, v.level * f, v.slope * f, v.seasonal * f};
    };
    EXPECT_NEAR(model.LogLikelihood(y, scaled(factor)), profile, 1e-9 * std::abs(profile));
    for (double nudge : {0.9, 1.1}) {
      EXPECT_LT(model.LogLikelihood(y, scaled(factor * nudge)), profile) << nudge;
    }
    double factor2 = 0.0;
    EXPECT_NEAR(model.ProfileLogLikelihood(y, scaled(37.0), &factor2), profile,
                1e-9 * std::abs(profile));
    EXPECT_NEAR(factor2 * 37.0, factor, 1e-9 * factor);
  }
}

TEST(StructuralFitTest, SeriesTheModelFitsExactlyAreFilled) {
  // The likelihood of a constant series grows without bound as the variances
  // go to 0; the fit still ends, and fills the gaps with the constant, as it
  // fills a fixed seasonal pattern with the pattern.
  std::vector<double> constant(60, 5.0), pattern(120);
  for (int t = 0; t < 120; ++t) pattern[t] = 2.0 + std::sin(2.0 * M_PI * t / 12.0);
  for (int t : {3, 10, 11, 40}) {
    constant[t] = test::kNaN;
    pattern[t] = test::kNaN;
  }
  const StructuralFitResult flat = StructuralFit::FitAuto(test::MakeSeries(constant));
  EXPECT_NEAR(flat.filled(10), 5.0, 1e-9);
  EXPECT_NEAR(flat.filled(40), 5.0, 1e-9);
  const StructuralFitResult seasonal = StructuralFit::FitAuto(test::MakeSeries(pattern), 12);
  for (int t : {3, 10, 11, 40}) {
    EXPECT_NEAR(seasonal.filled(t), 2.0 + std::sin(2.0 * M_PI * t / 12.0), 1e-6) << t;
  }
}

TEST(StructuralFitTest, FailuresThrowTheirFixedMessages) {
  const MaskedSeries shortSeries = test::MakeSeries({1.0, test::kNaN, 2.0, 3.0, 2.5});
  StructuralComponents trend;
  trend.trend = true;
  // 4 present values: 2 states + 3 variances need more.
  EXPECT_THROW(StructuralFit::Fit(shortSeries, trend), ExceptionStateSpaceTooFewPoints);
  StructuralComponents seasonal;
  seasonal.seasonal = SeasonalForm::Dummy;
  seasonal.period = 5;
  EXPECT_THROW(StructuralFit::Fit(shortSeries, seasonal), ExceptionStateSpacePeriod);
  seasonal.period = 1;
  EXPECT_THROW(StructuralModel{seasonal}, ExceptionStateSpacePeriod);
  StructuralComponents trig;
  trig.seasonal = SeasonalForm::Trigonometric;
  trig.period = 12;
  trig.harmonics = 7;
  EXPECT_THROW(StructuralModel{trig}, ExceptionStateSpacePeriod);
  for (const char* message :
       {ExceptionStateSpaceTooFewPoints::kMessage, ExceptionStateSpaceNoConvergence::kMessage,
        ExceptionStateSpacePeriod::kMessage}) {
    EXPECT_EQ(std::string(message).rfind("Attention!\n", 0), 0u);
  }
  // Nothing present at all: too few, not a crash.
  MaskedSeries empty(30);
  empty.SetAllValid(false);
  EXPECT_THROW(StructuralFit::Fit(empty, StructuralComponents{}), ExceptionStateSpaceTooFewPoints);
  EXPECT_THROW(StructuralFit::FitAuto(empty), ExceptionStateSpaceTooFewPoints);
}

TEST(StructuralFitTest, TrigonometricFormWithAllHarmonicsSpansTheDummyForm) {
  // With every harmonic (P/2, the last one at frequency pi) and no seasonal
  // disturbance both forms describe any fixed seasonal pattern: their initial
  // states are one linear map of the other, so the signals are equal and the
  // diffuse likelihoods differ by a constant (the log-determinant of the map).
  const MaskedSeries y = SimulateStructural(96, 12, 0.5, 0.2, 0.0, 2.0, 3, {5, 6, 40, 41, 42, 90});
  StructuralComponents dummy;
  dummy.seasonal = SeasonalForm::Dummy;
  dummy.period = 12;
  StructuralComponents trig = dummy;
  trig.seasonal = SeasonalForm::Trigonometric;
  StructuralVariances v;
  v.irregular = 0.25;
  v.level = 0.04;
  const StructuralModel a(dummy), b(trig);
  EXPECT_EQ(a.stateDimension(), b.stateDimension());
  const StructuralSmoothing sa = a.Smooth(y, v), sb = b.Smooth(y, v);
  EXPECT_LT((sa.signal - sb.signal).cwiseAbs().maxCoeff(), 1e-8);
  StructuralVariances w;
  w.irregular = 1.5;
  w.level = 0.3;
  EXPECT_NEAR(sa.logLikelihood - sb.logLikelihood, a.LogLikelihood(y, w) - b.LogLikelihood(y, w),
              1e-8);
  EXPECT_LT((a.Smooth(y, w).signal - b.Smooth(y, w).signal).cwiseAbs().maxCoeff(), 1e-8);
}

TEST(StructuralFitTest, AutoChoosesTheSeasonalItFinds) {
  const MaskedSeries y = SimulateStructural(360, 12, 0.5, 0.1, 0.02, 3.0, 5, Runs(360, 6, 15, 6));
  const StructuralFitResult r = StructuralFit::FitAuto(y);
  EXPECT_EQ(r.components.seasonal, SeasonalForm::Dummy);
  EXPECT_EQ(r.components.period, 12);
  const StructuralFitResult none = StructuralFit::FitAuto(y, -1);
  EXPECT_EQ(none.components.seasonal, SeasonalForm::None);
  EXPECT_LT(r.aic, none.aic);
  // A period whose states outnumber the present values falls back to no seasonal.
  const MaskedSeries shortY = SimulateStructural(20, 0, 0.5, 0.3, 0.0, 0.0, 8, {3, 4, 15});
  const StructuralFitResult fallback = StructuralFit::FitAuto(shortY, 16);
  EXPECT_EQ(fallback.components.seasonal, SeasonalForm::None);
}

TEST(SeasonalPeriodTest, FindsThePeriodOrNone) {
  struct Case {
    int n, period;
    double sdLevel, amplitude;
    unsigned seed;
    int expected;
  };
  const Case cases[] = {
      {240, 12, 0.1, 3.0, 1, 12},  // monthly with a wandering level
      {400, 7, 0.05, 1.0, 2, 7},   // weekly
      {200, 4, 0.2, 2.0, 3, 4},    // quarterly
      {1000, 0, 0.0, 0.0, 4, 0},   // white noise
      {1000, 0, 1.0, 0.0, 5, 0},   // a random walk: power at low frequencies only
  };
  for (const Case& c : cases) {
    const MaskedSeries y = SimulateStructural(c.n, c.period, 1.0, c.sdLevel, 0.0, c.amplitude,
                                              c.seed, Runs(c.n, c.seed + 100, c.n / 40, 5));
    EXPECT_EQ(SeasonalPeriod::Detect(y), c.expected) << "n " << c.n << " period " << c.period;
  }
  // A cycle whose second harmonic is the stronger is found at its fundamental.
  std::vector<double> v(480);
  for (int t = 0; t < 480; ++t) {
    v[t] = std::sin(2 * M_PI * t / 24.0) + 3.0 * std::sin(4 * M_PI * t / 24.0 + 0.3) +
           0.3 * std::cos(1.7 * t * t);
  }
  EXPECT_EQ(SeasonalPeriod::Detect(test::MakeSeries(v)), 24);
}

}  // namespace
}  // namespace vorel
