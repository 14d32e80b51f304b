// The leading eigentriples side by side with the full decomposition.
//
// BM_Crossover*: the decomposition alone of one stored covariance matrix
// (the "<<SVD>>" covariance of the benchmark series, N = 100,000), by the full
// dsyevd and by the Lanczos method for k = 10, 50, 100, at L = 500..10,000:
// where the iterative solver starts to pay.
//
// BM_Analysis*: the covariance step as a whole at N = 100,000 (covariance,
// then the leading k or all eigentriples), for L = 5,000 and 10,000, by each
// road: the stored matrix (the builders as they are; "<<SVD>>" over every
// lagged vector, gaps scaled) with the full or the leading decomposition, and
// the FFT products that never form it ("<<SVD>>" on the series without gaps,
// where every lagged vector is complete).
// BM_ToeplitzProduct50000: L = 50,000, the default window of N = 100,000, by
// the Toeplitz product (the stored matrix would take 20 GB).
//
// Each reports the peak resident memory of the process so far ("peak_MB");
// run one benchmark a process (--benchmark_filter) to read it per case.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>
#include <memory>
#include <utility>

#include "BenchSeries.h"
#include "engine/CovarianceBuilder.h"
#include "engine/EigenStep.h"
#include "engine/HankelTrajectory.h"
#include "engine/LeadingEigenStep.h"
#include "engine/SvdCovarianceProduct.h"
#include "engine/ToeplitzCovarianceProduct.h"

namespace vorel::bench {
namespace {

constexpr int kN = 100000;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const MaskedSeries& Series() {
  static const MaskedSeries series = MakeGappySeries(kN);
  return series;
}

// The same series without gaps: the only one whose lagged vectors of
// thousands of points are complete (the gappy one has a gap every 40 points).
const MaskedSeries& CompleteSeries() {
  static const MaskedSeries series = MakeGappySeries(kN, 0.0);
  return series;
}

// The "<<SVD>>" covariance of the series at L over every lagged vector (the
// gaps scaled), built once per L.
const Matrix& StoredCovariance(int L) {
  static std::map<int, Matrix> built;
  auto it = built.find(L);
  if (it == built.end()) {
    const HankelTrajectory view(Series(), L);
    it = built.emplace(L, SvdCovariance().Build(view, view)).first;
  }
  return it->second;
}

void BM_CrossoverFull(benchmark::State& state) {
  const int L = static_cast<int>(state.range(0));
  const Matrix& c = StoredCovariance(L);
  for (auto _ : state) {
    EigenStep::Result r = EigenStep::DecomposeDescending(c);
    benchmark::DoNotOptimize(r.values.data());
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_CrossoverFull)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossoverFull)->Arg(5000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CrossoverLeading(benchmark::State& state) {
  const int L = static_cast<int>(state.range(0));
  const int k = static_cast<int>(state.range(1));
  const Matrix& c = StoredCovariance(L);
  int products = 0;
  for (auto _ : state) {
    LeadingEigenStep::Result r =
        LeadingEigenStep::Compute(c, k, LeadingEigenStep::Solver::kIterative);
    products = r.products;
    benchmark::DoNotOptimize(r.values.data());
  }
  state.counters["products"] = products;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_CrossoverLeading)
    ->ArgsProduct({{500, 1000, 2000, 3000, 5000, 10000}, {10, 50, 100}})
    ->Unit(benchmark::kMillisecond);

// The covariance step at N = 100,000 by one road; k = 0 means the full
// decomposition.
enum class Road { kStoredSvd, kStoredToeplitz, kProductSvd, kProductToeplitz };

void BM_Analysis(benchmark::State& state, Road road) {
  const int L = static_cast<int>(state.range(0));
  const int k = static_cast<int>(state.range(1));
  const MaskedSeries& series = road == Road::kProductSvd ? CompleteSeries() : Series();
  int products = 0;
  for (auto _ : state) {
    const HankelTrajectory view(series, L);
    Vector values;
    if (road == Road::kStoredSvd || road == Road::kStoredToeplitz) {
      // threshold L: every lagged vector, gaps scaled
      const Matrix c = road == Road::kStoredSvd ? SvdCovariance().Build(view, view)
                                                : ToeplitzCovariance().Build(view, view);
      if (k == 0) {
        values = EigenStep::DecomposeDescending(c).values;
      } else {
        const LeadingEigenStep::Result r = LeadingEigenStep::Compute(c, k);
        values = r.values;
        products = r.products;
      }
    } else if (road == Road::kProductSvd) {
      const SvdCovarianceProduct product(view.Keep(L));  // threshold 0: complete lagged vectors
      const LeadingEigenStep::Result r = LeadingEigenStep::Compute(product, k);
      values = r.values;
      products = r.products;
    } else {
      const ToeplitzCovarianceProduct product(view);
      const LeadingEigenStep::Result r = LeadingEigenStep::Compute(product, k);
      values = r.values;
      products = r.products;
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["products"] = products;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK_CAPTURE(BM_Analysis, StoredSvd, Road::kStoredSvd)
    ->ArgsProduct({{5000, 10000}, {10, 50, 100}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Analysis, StoredSvdFull, Road::kStoredSvd)
    ->Args({5000, 0})
    ->Args({10000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Analysis, StoredToeplitz, Road::kStoredToeplitz)
    ->ArgsProduct({{5000, 10000}, {10, 50, 100}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Analysis, ProductSvd, Road::kProductSvd)
    ->ArgsProduct({{5000, 10000}, {10, 50, 100}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Analysis, ProductToeplitz, Road::kProductToeplitz)
    ->ArgsProduct({{5000, 10000, 50000}, {10, 50, 100}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The covariance builders alone at the large window lengths.
void BM_BuildStored(benchmark::State& state, Road road) {
  const int L = static_cast<int>(state.range(0));
  const HankelTrajectory view(Series(), L);
  Matrix c;
  for (auto _ : state) {
    c = road == Road::kStoredSvd ? SvdCovariance().Build(view, view)
                                 : ToeplitzCovariance().Build(view, view);
    benchmark::DoNotOptimize(c.data());
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK_CAPTURE(BM_BuildStored, Svd, Road::kStoredSvd)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildStored, Toeplitz, Road::kStoredToeplitz)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One product of each kind, for the cost per Lanczos step.
void BM_OneProduct(benchmark::State& state, Road road) {
  const int L = static_cast<int>(state.range(0));
  const HankelTrajectory view(road == Road::kProductSvd ? CompleteSeries() : Series(), L);
  const HankelTrajectory kept = view.Keep(L);
  std::unique_ptr<CovarianceProduct> product;
  if (road == Road::kProductSvd) {
    product = std::make_unique<SvdCovarianceProduct>(kept);
  } else {
    product = std::make_unique<ToeplitzCovarianceProduct>(view);
  }
  const Vector x = Vector::Ones(L);
  Vector y(L);
  for (auto _ : state) {
    product->Apply(x.data(), y.data());
    benchmark::DoNotOptimize(y.data());
  }
}
BENCHMARK_CAPTURE(BM_OneProduct, Svd, Road::kProductSvd)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneProduct, Toeplitz, Road::kProductToeplitz)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorel::bench
