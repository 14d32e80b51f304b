/*
 * Tests a residual bootstrap of forecasts: each replicate adds observed residuals, drawn again, to
 * a fixed reconstruction, passes the new series to a forecasting callable, and turns the forecasts
 * into bands by empirical quantiles. The checks cover how well the bands cover new noisy values,
 * how resampling draws and repeats by seed and replicate index, the quantile rule, and progress,
 * cancelling and rejected settings. The Normal generator and PlainSsaForecast feed only the
 * coverage test, where the callable redoes a plain full SSA on each replicate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "TestSeries.h"
#include "engine/Exceptions.h"
#include "engine/ForecastBootstrap.h"
#include "engine/reference/DenseSsa.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;

// Standard normal values by Box-Muller on the 64-bit Mersenne twister, whose
// sequence the standard fixes (unlike its distributions').
class Normal {
 public:
  explicit Normal(std::uint64_t seed) : engine_(seed) {}
  double operator()() {
    // The top 53 bits plus one half, scaled by 2^-53, give a value strictly inside (0, 1): even a
    // draw of 0 gives 2^-54, so the logarithm stays finite.
    const double u1 = (static_cast<double>(engine_() >> 11) + 0.5) * 0x1p-53;
    const double u2 = (static_cast<double>(engine_() >> 11) + 0.5) * 0x1p-53;
    // Only the cosine branch of Box-Muller is used, so each normal value costs two engine draws.
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
  }

 private:
  std::mt19937_64 engine_;
};

// A sine and a linear trend: rank 4.
double Signal(int t) { return 2.0 * std::sin(2 * M_PI * t / 12.0) + 0.02 * t; }

// 120 points with window 24 leave 97 columns; the 12 forecast steps are the horizon the bands are
// read at.
constexpr int kN = 120, kL = 24, kR = 4, kM = 12;
constexpr double kSigma = 0.5;

// The analysis the pipeline would repeat, as a plain full SSA: rank-r
// reconstruction of the complete series, then the recurrent forecast.
Vector PlainSsaForecast(const MaskedSeries& s) {
  // The mask is ignored, which holds only because the coverage test builds complete series.
  const Vector& x = s.values();
  const Matrix U = reference::LeadingVectors(x, kL, kR);
  return reference::RecurrentForecast(reference::Reconstruction(x, U), U, kM);
}

TEST(ForecastBootstrap, PredictionIntervalsCoverNewObservationsAtAboutTheirLevel) {
  // 20 seeded noisy series; each band is checked against fresh noisy values of
  // the 12 steps after the series. The bootstrap is run once per series and
  // read at two levels.
  int inside95 = 0, inside50 = 0, total = 0;
  // 20 series by 12 steps gives 240 checks per level.
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    Normal noise(seed);
    MaskedSeries s(kN);
    for (int t = 1; t <= kN; ++t) s.set(t, Signal(t) + kSigma * noise(), true);
    const Matrix U = reference::LeadingVectors(s.values(), kL, kR);
    const Vector reconstructed = reference::Reconstruction(s.values(), U);
    BootstrapSettings settings;
    settings.seed = 1000 + seed;
    NullProgress none;
    // lower() and upper() are the band at the default level, which this test counts as the 95 %
    // band.
    const ForecastBootstrap bootstrap(s, reconstructed, PlainSsaForecast, settings, none);
    const auto [lower50, upper50] = bootstrap.Band(0.5);
    for (int h = 0; h < kM; ++h) {
      // The same generator goes on past the 120 in-sample draws, so the future noise is fresh but
      // reproducible.
      const double truth = Signal(kN + 1 + h) + kSigma * noise();
      inside95 += bootstrap.lower()(h) <= truth && truth <= bootstrap.upper()(h);
      inside50 += lower50(h) <= truth && truth <= upper50(h);
      ++total;
    }
  }
  const double coverage95 = double(inside95) / total;
  const double coverage50 = double(inside50) / total;
  // For 240 independent checks the spread of a 95 % rate is about 0.014 and of a 50 % rate about
  // 0.032, so these bounds leave room for the dependence between steps of one series.
  EXPECT_GT(coverage95, 0.87);
  EXPECT_LT(coverage95, 0.995);
  EXPECT_GT(coverage50, 0.36);
  EXPECT_LT(coverage50, 0.64);
}

TEST(ForecastBootstrap, SeriesAreTheReconstructionPlusObservedResidualsAndRepeatWithTheSeed) {
  std::vector<double> x(40);
  // A deterministic wiggle stands in for noise, so the residuals are fixed and distinct.
  for (int t = 1; t <= 40; ++t) x[t - 1] = Signal(t) + 0.3 * std::sin(1.7 * t * t);
  // Three gaps leave 37 observed residuals to draw from.
  for (int t : {5, 6, 30}) x[t - 1] = kNaN;
  const MaskedSeries s = MakeSeries(x);
  Vector reconstructed(40);
  for (int t = 1; t <= 40; ++t) reconstructed(t - 1) = Signal(t);
  std::vector<double> residuals;
  for (int t = 1; t <= 40; ++t) {
    if (s.isValid(t)) residuals.push_back(s.value(t) - reconstructed(t - 1));
  }

  // Seed 7, replicate index 3: the same series the constructor below hands to the callable as its
  // fourth call.
  const MaskedSeries b3 = ForecastBootstrap::Resample(s, reconstructed, 7, 3);
  ASSERT_EQ(b3.length(), 40);
  std::vector<int> drawn(residuals.size(), 0);
  for (int t = 1; t <= 40; ++t) {
    // Gaps stay gaps: residuals are added only where a value is present.
    ASSERT_EQ(b3.isValid(t), s.isValid(t)) << t;
    if (!s.isValid(t)) continue;
    const double e = b3.value(t) - reconstructed(t - 1);
    const auto it = std::find_if(residuals.begin(), residuals.end(),
                                 [&](double r) { return std::abs(r - e) < 1e-12; });
    ASSERT_NE(it, residuals.end()) << "t=" << t << " is not a residual";
    ++drawn[static_cast<size_t>(it - residuals.begin())];
  }
  // Drawn with replacement: some residual twice, so some not at all.
  EXPECT_GT(*std::max_element(drawn.begin(), drawn.end()), 1);

  EXPECT_EQ(ForecastBootstrap::Resample(s, reconstructed, 7, 3), b3);
  EXPECT_NE(ForecastBootstrap::Resample(s, reconstructed, 8, 3), b3);
  EXPECT_NE(ForecastBootstrap::Resample(s, reconstructed, 7, 4), b3);

  // The callable sees exactly these series, in order.
  std::vector<MaskedSeries> seen;
  auto record = [&](const MaskedSeries& series) {
    seen.push_back(series);
    // The sum makes each recorded replicate leave a distinct forecast to compare.
    return Vector::Constant(3, series.values().sum());
  };
  BootstrapSettings settings;
  settings.replicates = 5;
  settings.seed = 7;
  NullProgress none;
  const ForecastBootstrap first(s, reconstructed, record, settings, none);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[3], b3);
  const ForecastBootstrap again(s, reconstructed, record, settings, none);
  EXPECT_EQ(first.forecasts(), again.forecasts());
  EXPECT_EQ(first.lower(), again.lower());
}

TEST(ForecastBootstrap, BandIsTheEmpiricalQuantiles) {
  // Forecasts 1..B at every step (the callable counts its calls), no noise:
  // the quantiles of 1..B.
  MaskedSeries s = MakeSeries({1, 2, 3, 4});
  // With the reconstruction equal to the series every residual is zero, so each replicate is the
  // series itself and the forecasts come from the call counter alone.
  const Vector reconstructed = s.values();
  int calls = 0;
  auto counting = [&](const MaskedSeries&) { return Vector::Constant(2, ++calls); };
  BootstrapSettings settings;
  settings.replicates = 11;
  settings.level = 0.8;
  settings.prediction = false;
  NullProgress none;
  const ForecastBootstrap b(s, reconstructed, counting, settings, none);
  // p = 0.1 and 0.9 of 1..11: the 2nd and 10th values.
  EXPECT_DOUBLE_EQ(b.lower()(0), 2.0);
  EXPECT_DOUBLE_EQ(b.upper()(1), 10.0);
  // Sorted {1, 2, 3, 4}: p = 0.5 falls at position 1.5, between 2 and 3; p = 1/3 falls exactly at
  // position 1.
  EXPECT_DOUBLE_EQ(ForecastBootstrap::Quantile({4, 1, 3, 2}, 0.5), 2.5);
  EXPECT_DOUBLE_EQ(ForecastBootstrap::Quantile({4, 1, 3, 2}, 1.0 / 3.0), 2.0);
}

class CountingProgress : public ProgressSink {
 public:
  explicit CountingProgress(int stopAfter) : stopAfter_(stopAfter) {}
  void begin(int, int to) override { to_ = to; }
  void step() override { ++steps_; }
  void hide() override { ++hidden_; }
  // Cancellation is reported once the step count reaches the limit, so with 4 the fourth step
  // stops the work.
  bool cancelled() const override { return steps_ >= stopAfter_; }
  int to_ = 0, steps_ = 0, hidden_ = 0;

 private:
  int stopAfter_;
};

TEST(ForecastBootstrap, ProgressCancelAndBadSettings) {
  const MaskedSeries s = MakeSeries({1, 2, 3, 4, 5});
  const Vector reconstructed = Vector::LinSpaced(5, 1.1, 4.9);
  int calls = 0;
  auto forecast = [&](const MaskedSeries&) {
    ++calls;
    return Vector::Zero(2).eval();
  };
  BootstrapSettings settings;
  settings.replicates = 10;
  CountingProgress stopping(4);
  // Cancelled after four replicates: begin saw the full count of 10, the callable ran four times,
  // and hide was still called once.
  EXPECT_THROW(ForecastBootstrap(s, reconstructed, forecast, settings, stopping), WorkCancelled);
  EXPECT_EQ(stopping.to_, 10);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(stopping.hidden_, 1);

  NullProgress none;
  // A single replicate is refused: no spread can be measured from it.
  settings.replicates = 1;
  EXPECT_THROW(ForecastBootstrap(s, reconstructed, forecast, settings, none),
               ExceptionBootstrapCount);
  settings.replicates = 10;
  // The level must lie strictly between 0 and 1; 95.0, read as a percentage, and NaN are refused
  // too.
  for (const double level : {0.0, 1.0, -0.5, 95.0, kNaN}) {
    settings.level = level;
    EXPECT_THROW(ForecastBootstrap(s, reconstructed, forecast, settings, none),
                 ExceptionIntervalLevel)
        << level;
  }
  settings.level = 0.9;
  // A forecast of infinity must raise ExceptionForecasting rather than end up in a band.
  auto blowingUp = [](const MaskedSeries&) { return Vector::Constant(2, HUGE_VAL).eval(); };
  EXPECT_THROW(ForecastBootstrap(s, reconstructed, blowingUp, settings, none),
               ExceptionForecasting);
}

}  // namespace
}  // namespace vorel
