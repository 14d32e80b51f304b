// How often the bootstrap's prediction intervals cover new observations, with
// the fitted residuals resampled as they are and scaled up by the smoother's
// degrees of freedom (ForecastStep::ResidualScale). Not a timing: the
// counters "coverage95" and "coverage80" are what to read.
//
// Seeded noisy series (a sine of period 12 and a slow trend plus Gaussian
// noise, a few gaps), each analysed by the pipeline (projection), forecast 12
// steps with B = 100 (every lagged vector kept); each band is checked against fresh noisy values of
// those steps.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "engine/ForecastBootstrap.h"
#include "engine/SsaPipeline.h"

namespace vorel::bench {
namespace {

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

double Signal(int t) { return 2.0 * std::sin(2 * M_PI * t / 12.0) + 0.02 * t; }

// Args: N, L, r, scaled (1) or not (0).
void BM_IntervalCoverage(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  const int L = static_cast<int>(state.range(1));
  const int r = static_cast<int>(state.range(2));
  const bool scaled = state.range(3) != 0;
  const int M = 12, series = 100;
  const double sigma = 0.5;
  double inside95 = 0, inside80 = 0, total = 0, scale = 0;
  for (auto _ : state) {
    inside95 = inside80 = total = scale = 0;
    for (std::uint64_t seed = 1; seed <= series; ++seed) {
      Normal noise(seed);
      MaskedSeries x(N);
      for (int t = 1; t <= N; ++t) x.set(t, Signal(t) + sigma * noise(), t % 50 != 25);
      SsaPipeline p(x);
      AnalysisSettings s;
      s.SetWindowLength(L);
      s.threshold = L;  // every lagged vector kept, gaps or not
      s.ChooseEigentriples(1, r);
      p.Run(s);
      s.forecastSteps = M;
      // The pipeline's bootstrap at 95 %, and by hand at 80 % with the same
      // draws (the bootstrap reads both levels off one set of forecasts).
      const Matrix U = p.selectedEigenvectors().values();
      const double c = scaled ? ForecastStep::ResidualScale(x, U) : 1.0;
      scale += c;
      MaskedSeries inflated = x;
      for (int t = 1; t <= N; ++t) {
        const double fit = p.reconstructed().value(t);
        if (x.isValid(t)) inflated.value(t) = fit + c * (x.value(t) - fit);
      }
      const AnalysisSettings analysis = p.settings();
      const auto forecast = [&](const MaskedSeries& b) {
        SsaPipeline w(b);
        w.Run(analysis);
        AnalysisSettings f = analysis;
        f.forecastSteps = M;
        NullProgress none;
        w.Forecast(f, none);
        return w.forecast().forward;
      };
      BootstrapSettings bs;
      bs.seed = 1000 + seed;
      NullProgress none;
      const ForecastBootstrap boot(inflated, p.reconstructed().values(), forecast, bs, none);
      const auto [lo80, hi80] = boot.Band(0.8);
      for (int h = 0; h < M; ++h) {
        const double truth = Signal(N + 1 + h) + sigma * noise();
        inside95 += boot.lower()(h) <= truth && truth <= boot.upper()(h);
        inside80 += lo80(h) <= truth && truth <= hi80(h);
        ++total;
      }
    }
  }
  state.counters["coverage95"] = inside95 / total;
  state.counters["coverage80"] = inside80 / total;
  state.counters["scale"] = scale / series;
  state.SetLabel(scaled ? "residuals scaled" : "residuals as fitted");
}
BENCHMARK(BM_IntervalCoverage)
    ->ArgsProduct({{120}, {24, 60}, {4}, {0, 1}})
    ->Args({240, 24, 4, 0})
    ->Args({240, 24, 4, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vorel::bench
