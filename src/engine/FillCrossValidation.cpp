#include "engine/FillCrossValidation.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <map>
#include <random>
#include <set>

#include "engine/AbstractException.h"
#include "engine/Exceptions.h"
#include "engine/GapFiller.h"
#include "engine/IterativeFill.h"
#include "engine/SeasonalPeriod.h"
#include "engine/SerialBlas.h"

namespace vorel {

namespace {

// One fill evaluated on every hidden sample: a method at one window with the
// ranks of the grid (none: the settings' choice) and the residual fills.
struct Family {
  ReconstructionMethod method;
  int window = 0;
  std::vector<int> ranks;
  std::vector<ResidualFillMethod> residuals;
  std::vector<int> rows;  // rank-major, then residual
  // The rows of the mean of each of this iterative family's fills and the
  // state-space fill (FillGaps' kCombined), in the order of rows; empty
  // unless the table combines.
  std::vector<int> combinedRows;
};

constexpr double kCrossValidationTolerance = 1e-4;
// At that tolerance an eigenbasis whose residuals are 1e-7 of the largest
// eigenvalue moves the hidden values' errors by far less than the tolerance,
// and the warm updates settle in fewer steps (half the time of a grid on a
// daily record with long gaps).
constexpr double kCrossValidationEigenResidual = 1e-7;

struct Sums {
  std::vector<double> rmse;
  std::vector<double> mae;
  std::vector<double> runs;
  int refused = 0;
};

void MeanAndSpread(const std::vector<double>& v, double& mean, double& spread) {
  mean = 0.0;
  spread = 0.0;
  if (v.empty()) return;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  if (v.size() < 2) return;
  for (double x : v) spread += (x - mean) * (x - mean);
  spread = std::sqrt(spread / static_cast<double>(v.size() - 1));
}

std::vector<int> ChosenOf(const AnalysisSettings& s) {
  std::vector<int> chosen;
  for (size_t i = 0; i < s.eigentriples.size(); ++i) {
    if (s.eigentriples[i] != 0) chosen.push_back(static_cast<int>(i) + 1);
  }
  return chosen;
}

// The signal (reconstruction at every point) of each rank of a family on the
// series cv; ranks empty: the settings' choice, under key 0.
std::map<int, Vector> Signals(const MaskedSeries& cv, const AnalysisSettings& settings,
                              const Family& f, const TrajectoryFill& trajectoryFill) {
  std::map<int, Vector> out;
  AnalysisSettings s = settings;
  s.reconstructionMethod = f.method;
  s.residualFill = ResidualFillMethod::None;
  if (f.window > 0) s.SetWindowLength(f.window);
  if (f.method == ReconstructionMethod::kIterative) {
    IterativeFillOptions o;
    o.centring = EffectiveCentring(s);
    // The hidden values' errors are at the level of the series' noise: a
    // change of 1e-4 of its range no longer moves them, and stopping there
    // saves about a third of the iterations.
    o.tolerance = std::max(s.iterativeTolerance, kCrossValidationTolerance);
    o.maxIterations = s.iterativeMaxIterations;
    o.eigenResidual = kCrossValidationEigenResidual;
    // The plain steps: at this coarse tolerance the accelerated ones run the
    // higher stages of a long gap on to fixed points that the plain fill
    // (and the final fill at the ranks usually chosen) does not reach, and
    // the table then prefers other cells (measured: the automatic choice 1 %
    // worse on 15 records, sunspots with long gaps 20 % worse).
    o.accelerate = false;
    if (f.ranks.empty()) {
      out[0] = IterativeFill::Run(cv, s.windowLength, ChosenOf(s), o).signal;
    } else {
      const int top = *std::max_element(f.ranks.begin(), f.ranks.end());
      std::vector<int> chosen(static_cast<size_t>(top));
      for (int i = 0; i < top; ++i) chosen[static_cast<size_t>(i)] = i + 1;
      const std::set<int> wanted(f.ranks.begin(), f.ranks.end());
      IterativeFill::Run(cv, s.windowLength, chosen, o, nullptr,
                         [&](int r, const IterativeFillResult& stage) {
                           if (wanted.count(r) != 0) out[r] = stage.signal;
                         });
    }
    return out;
  }
  if (FillsGaps(f.method)) {
    out[0] = GapFiller::Fill(cv, s, {}, nullptr).reconstructed;
    return out;
  }
  if (!trajectoryFill) throw ExceptionStepNotRun("The reconstruction of the analysis");
  const std::vector<int> ranks = f.ranks.empty() ? std::vector<int>{0} : f.ranks;
  for (int r : ranks) {
    AnalysisSettings one = s;
    if (r > 0) {
      one.eigentriples.clear();
      one.ChooseEigentriples(1, r);
    }
    out[r] = trajectoryFill(cv, one);
  }
  return out;
}

// combine: beside each iterative fill, the mean of it and the state-space
// fill (rows of kCombined), scored from the fills of both, so at no cost of
// fills; families must then hold the state-space fill.
CrossValidationTable Evaluate(const MaskedSeries& series, const AnalysisSettings& settings,
                              std::vector<Family> families, const CrossValidationOptions& options,
                              ProgressSink* progress, const TrajectoryFill& trajectoryFill,
                              bool combine = false) {
  CrossValidationTable table;
  int stateSpaceFamily = -1;
  for (size_t fi = 0; fi < families.size(); ++fi) {
    if (families[fi].method == ReconstructionMethod::kStateSpace) {
      stateSpaceFamily = static_cast<int>(fi);
    }
  }
  combine = combine && stateSpaceFamily >= 0;
  for (Family& f : families) {
    const std::vector<int> ranks = f.ranks.empty() ? std::vector<int>{0} : f.ranks;
    const bool combined = combine && f.method == ReconstructionMethod::kIterative;
    for (int r : ranks) {
      for (ResidualFillMethod m : f.residuals) {
        CrossValidationRow row;
        row.method = f.method;
        row.window = f.window;
        row.rank = r;
        row.residual = m;
        f.rows.push_back(static_cast<int>(table.rows.size()));
        if (f.method == ReconstructionMethod::kLinear) table.linear = f.rows.back();
        if (f.method == ReconstructionMethod::kStateSpace) table.stateSpace = f.rows.back();
        table.rows.push_back(row);
        if (combined) {
          row.method = ReconstructionMethod::kCombined;
          f.combinedRows.push_back(static_cast<int>(table.rows.size()));
          table.rows.push_back(row);
        }
      }
    }
  }
  std::vector<Sums> sums(table.rows.size());
  const int seeds = std::max(1, options.seeds);
  const int F = static_cast<int>(families.size());
  const ProgressBracket bracket(progress, seeds * F);
  const int N = series.length();
  std::vector<std::vector<unsigned char>> hidden(static_cast<size_t>(seeds));
  std::vector<MaskedSeries> samples(static_cast<size_t>(seeds), series);
  for (int j = 0; j < seeds; ++j) {
    hidden[static_cast<size_t>(j)] = FillCrossValidation::HiddenSample(
        series, options.fraction, options.seed + static_cast<std::uint64_t>(j));
    int count = 0;
    for (int t = 1; t <= N; ++t) {
      if (hidden[static_cast<size_t>(j)][static_cast<size_t>(t - 1)] != 0) {
        samples[static_cast<size_t>(j)].set(t, 0.0, false);
        ++count;
      }
    }
    table.hidden.push_back(count);
  }

  // The fills of every family on every sample, on all cores, the costliest
  // (largest window) first; each task's signals are kept apart and scored
  // afterwards in a fixed order, so the table does not depend on the number
  // of cores. The calling thread (the team's first) reports the progress and
  // asks whether to stop.
  struct Task {
    int family = 0;
    int seed = 0;
    std::map<int, Vector> signals;
    bool refused = false;
  };
  std::vector<int> order(static_cast<size_t>(F));
  for (int f = 0; f < F; ++f) order[static_cast<size_t>(f)] = f;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return families[static_cast<size_t>(a)].window > families[static_cast<size_t>(b)].window;
  });
  std::vector<Task> tasks;
  for (int f : order) {
    for (int j = 0; j < seeds; ++j) tasks.push_back(Task{f, j, {}, false});
  }
  const int total = static_cast<int>(tasks.size());
  std::atomic<int> done{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  int stepsDone = 0;
  auto fail = [&](std::exception_ptr e) {
#pragma omp critical(vorel_cross_validation_failure)
    if (!failure) failure = e;
    stop = true;
  };
  {
    // Our threads take the cores: OpenBLAS's own would only wait for one. It
    // stays on one thread with one core too, so that the table (the AR
    // residual's band solve among others) does not depend on the cores.
    const SerialBlas serialBlas;
#pragma omp parallel for schedule(dynamic, 1) if (total > 1)
    for (int i = 0; i < total; ++i) {
      if (stop) continue;
      Task& task = tasks[static_cast<size_t>(i)];
      try {
        task.signals = Signals(samples[static_cast<size_t>(task.seed)], settings,
                               families[static_cast<size_t>(task.family)], trajectoryFill);
      } catch (const AbstractException&) {
        task.refused = true;
      } catch (...) {
        fail(std::current_exception());
      }
      ++done;
      if (omp_get_thread_num() == 0 && progress != nullptr) {
        try {
          for (; stepsDone < done; ++stepsDone) progress->step();
          if (progress->cancelled()) stop = true;
        } catch (...) {
          fail(std::current_exception());
        }
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
  if (stop) throw WorkCancelled();
  if (progress != nullptr) {
    for (; stepsDone < total; ++stepsDone) progress->step();
  }

  // The scores, sample by sample and family by family.
  std::vector<const Task*> byOrder(static_cast<size_t>(total));
  for (const Task& task : tasks) {
    byOrder[static_cast<size_t>(task.seed * F + task.family)] = &task;
  }
  for (int j = 0; j < seeds; ++j) {
    const std::vector<unsigned char>& hide = hidden[static_cast<size_t>(j)];
    const MaskedSeries& cv = samples[static_cast<size_t>(j)];
    const int count = table.hidden[static_cast<size_t>(j)];
    // The errors of one fill on this sample (nullptr: refused).
    auto score = [&](Sums& s, const Vector* fill) {
      if (fill == nullptr || count == 0) {
        ++s.refused;
        return;
      }
      double sq = 0.0;
      double ab = 0.0;
      std::vector<double> runs;
      for (int t = 1; t <= N; ++t) {
        if (hide[static_cast<size_t>(t - 1)] == 0) continue;
        const double e = (*fill)(t - 1) - series.value(t);
        // Hidden runs never touch: each has a present neighbour on either side.
        if (t == 1 || hide[static_cast<size_t>(t - 2)] == 0) runs.push_back(0.0);
        runs.back() += e * e;
        sq += e * e;
        ab += std::abs(e);
      }
      if (!std::isfinite(sq)) {
        ++s.refused;
        return;
      }
      s.runs.insert(s.runs.end(), runs.begin(), runs.end());
      s.rmse.push_back(std::sqrt(sq / count));
      s.mae.push_back(ab / count);
    };
    auto signalOf = [&](int fi, int r) -> const Vector* {
      const Task& task = *byOrder[static_cast<size_t>(j * F + fi)];
      if (task.refused) return nullptr;
      const auto found = task.signals.find(r);
      return found == task.signals.end() ? nullptr : &found->second;
    };
    for (int fi = 0; fi < F; ++fi) {
      const Family& f = families[static_cast<size_t>(fi)];
      size_t k = 0;
      const std::vector<int> ranks = f.ranks.empty() ? std::vector<int>{0} : f.ranks;
      for (int r : ranks) {
        const Vector* signal = signalOf(fi, r);
        const Vector* stateSpace = f.combinedRows.empty() ? nullptr : signalOf(stateSpaceFamily, 0);
        for (ResidualFillMethod m : f.residuals) {
          Vector fill;
          if (signal != nullptr) {
            fill = *signal;
            FillDetails details;
            GapFiller::AddResidualFill(cv, m, fill, details);
          }
          score(sums[static_cast<size_t>(f.rows[k])], signal != nullptr ? &fill : nullptr);
          if (!f.combinedRows.empty()) {
            // As GapFiller's: the residual fill completes the iterative fill.
            Vector mean;
            if (signal != nullptr && stateSpace != nullptr) mean = 0.5 * (fill + *stateSpace);
            score(sums[static_cast<size_t>(f.combinedRows[k])], mean.size() > 0 ? &mean : nullptr);
          }
          ++k;
        }
      }
    }
  }
  double bestRmse = 0.0;
  for (size_t i = 0; i < table.rows.size(); ++i) {
    CrossValidationRow& row = table.rows[i];
    MeanAndSpread(sums[i].rmse, row.rmse, row.rmseSpread);
    MeanAndSpread(sums[i].mae, row.mae, row.maeSpread);
    row.refused = sums[i].refused;
    row.runSquaredErrors = std::move(sums[i].runs);
    if (row.refused == 0 && (table.best < 0 || row.rmse < bestRmse)) {
      table.best = static_cast<int>(i);
      bestRmse = row.rmse;
    }
  }
  return table;
}

void AddReferences(std::vector<Family>& families, ReconstructionMethod own) {
  for (ReconstructionMethod m :
       {ReconstructionMethod::kLinear, ReconstructionMethod::kStateSpace}) {
    if (m == own) continue;
    families.push_back(Family{m, 0, {}, {ResidualFillMethod::None}, {}, {}});
  }
}

}  // namespace

std::string CrossValidationRow::Label() const {
  std::string label(NameOf(method));
  if (window > 0) label += " L=" + std::to_string(window);
  if (rank > 0) label += " r=" + std::to_string(rank);
  if (window > 0 || residual != ResidualFillMethod::None) {
    label += " residual=" + std::string(NameOf(residual));
  }
  return label;
}

std::vector<unsigned char> FillCrossValidation::HiddenSample(const MaskedSeries& series,
                                                             double fraction, std::uint64_t seed) {
  const int N = series.length();
  std::vector<unsigned char> hide(static_cast<size_t>(N), 0);
  std::vector<int> lengths;
  for (int t = 1; t <= N;) {
    if (series.isValid(t)) {
      ++t;
      continue;
    }
    int run = 0;
    while (t <= N && !series.isValid(t)) {
      ++run;
      ++t;
    }
    lengths.push_back(run);
  }
  if (lengths.empty()) lengths = {1, 2, 3, 4, 5, 6};
  const int present = series.CountValid();
  const int target =
      std::max(1, static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * present)));
  // A seeded engine with its own draws (no library distribution), so that one
  // seed gives one sample everywhere.
  std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ULL + 7919);
  auto below = [&](std::uint64_t n) { return static_cast<int>(rng() % n); };
  auto free = [&](int t) { return series.isValid(t) && hide[static_cast<size_t>(t - 1)] == 0; };
  int count = 0;
  const long long tries = 50LL * target + 500;
  for (long long k = 0; k < tries && count < target; ++k) {
    const int l = lengths[static_cast<size_t>(below(lengths.size()))];
    if (l + 2 > N) continue;
    const int start = 2 + below(static_cast<std::uint64_t>(N - l - 1));  // first hidden, 1-based
    bool ok = true;
    for (int t = start - 1; t <= start + l && ok; ++t) ok = free(t);
    if (!ok) continue;
    for (int t = start; t < start + l; ++t) hide[static_cast<size_t>(t - 1)] = 1;
    count += l;
  }
  return hide;
}

CrossValidationTable FillCrossValidation::Run(const MaskedSeries& series,
                                              const AnalysisSettings& settings,
                                              const CrossValidationOptions& options,
                                              ProgressSink* progress,
                                              const TrajectoryFill& trajectoryFill) {
  std::vector<Family> families;
  const ReconstructionMethod own = settings.reconstructionMethod;
  const std::vector<int> windows =
      options.windows.empty() ? std::vector<int>{settings.windowLength} : options.windows;
  // The combined fill's rows come from its iterative fill's and the
  // state-space fill's.
  const bool combine = own == ReconstructionMethod::kCombined;
  const ReconstructionMethod fill = combine ? ReconstructionMethod::kIterative : own;
  if (own == ReconstructionMethod::kLinear || own == ReconstructionMethod::kStateSpace) {
    families.push_back(Family{own, 0, {}, {EffectiveResidualFill(settings)}, {}, {}});
  } else {
    for (int L : windows) {
      families.push_back(Family{fill, L, options.ranks, {EffectiveResidualFill(settings)}, {}, {}});
    }
  }
  AddReferences(families, fill);
  return Evaluate(series, settings, std::move(families), options, progress, trajectoryFill,
                  combine);
}

CrossValidationTable FillCrossValidation::Auto(const MaskedSeries& series,
                                               const AnalysisSettings& settings,
                                               const CrossValidationOptions& options,
                                               ProgressSink* progress,
                                               const TrajectoryFill& trajectoryFill) {
  std::vector<Family> families;
  const std::vector<int> windows = options.windows.empty() ? WindowGrid(series) : options.windows;
  AnalysisSettings s = settings;
  s.reconstructionMethod = ReconstructionMethod::kIterative;
  for (int L : windows) {
    std::vector<int> ranks = options.ranks;
    if (ranks.empty()) {
      for (int r = 1; r <= std::min(kAutoRanks, L - 1); ++r) ranks.push_back(r);
    }
    families.push_back(Family{ReconstructionMethod::kIterative,
                              L,
                              ranks,
                              {ResidualFillMethod::None, ResidualFillMethod::Ar},
                              {},
                              {}});
  }
  AddReferences(families, ReconstructionMethod::kIterative);
  return Evaluate(series, s, std::move(families), options, progress, trajectoryFill,
                  /*combine=*/true);
}

std::vector<int> FillCrossValidation::WindowGrid(const MaskedSeries& series) {
  const int N = series.length();
  std::set<int> grid;
  for (int f : {2, 3, 4}) grid.insert(std::min(N / f, 500));
  const int P = SeasonalPeriod::Detect(series);
  if (P >= 2) grid.insert(std::min(2 * P, N / 2));
  std::vector<int> out;
  for (int L : grid) {
    if (L >= 2 && L <= N / 2 && L <= N - 1) out.push_back(L);
  }
  return out;
}

int FillCrossValidation::BestOf(const CrossValidationTable& table, ReconstructionMethod method) {
  int best = -1;
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const CrossValidationRow& row = table.rows[i];
    if (row.method != method || row.refused != 0) continue;
    if (best < 0 || row.rmse < table.rows[static_cast<size_t>(best)].rmse)
      best = static_cast<int>(i);
  }
  return best;
}

AnalysisSettings FillCrossValidation::Apply(const CrossValidationRow& row,
                                            const AnalysisSettings& settings) {
  AnalysisSettings s = settings;
  s.reconstructionMethod = row.method;
  if (row.window > 0) s.SetWindowLength(row.window);
  if (row.rank > 0) {
    s.eigentriples.clear();
    s.ChooseEigentriples(1, row.rank);
  }
  s.residualFill = row.residual;
  return s;
}

}  // namespace vorel
