#include "engine/FillChoice.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

#include "engine/Exceptions.h"

namespace vorel {

namespace {

std::string Number(double v) {
  std::ostringstream s;
  s.precision(4);
  s << v;
  return s.str();
}

// The place of a row in the order of the choice rule: the combined fill
// first (the mean of two fills of different kinds errs less than either,
// unless one of them is clearly better), then the state-space fill, the SSA
// fills by number of eigentriples (the AR residual fill before none, then by
// window), linear interpolation.
std::tuple<int, int, int, int> Simplicity(const CrossValidationRow& r) {
  const int residual = r.residual == ResidualFillMethod::Ar ? 0 : 1;
  switch (r.method) {
    case ReconstructionMethod::kCombined:
      return {0, r.rank, residual, r.window};
    case ReconstructionMethod::kStateSpace:
      return {1, 0, 0, 0};
    case ReconstructionMethod::kLinear:
      return {3, 0, 0, 0};
    default:
      return {2, r.rank, residual, r.window};
  }
}

// True when a's errors are not clearly above b's: the mean excess of a's
// squared error per hidden run is at most one standard error.
bool NotClearlyWorse(const CrossValidationRow& a, const CrossValidationRow& b) {
  const std::vector<double>& x = a.runSquaredErrors;
  const std::vector<double>& y = b.runSquaredErrors;
  if (x.size() != y.size() || x.empty()) return false;
  const size_t n = x.size();
  double mean = 0.0;
  for (size_t i = 0; i < n; ++i) mean += x[i] - y[i];
  mean /= static_cast<double>(n);
  if (mean <= 0.0) return true;
  if (n < 2) return false;
  double var = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double d = x[i] - y[i] - mean;
    var += d * d;
  }
  var /= static_cast<double>(n - 1);
  return mean <= std::sqrt(var / static_cast<double>(n));
}

bool Filled(const CrossValidationRow& r) { return r.refused == 0 && std::isfinite(r.rmse); }

}  // namespace

int FillChoice::Pick(const CrossValidationTable& table, const std::vector<char>& eligible) {
  std::vector<int> rows;
  int best = -1;
  for (size_t i = 0; i < table.rows.size(); ++i) {
    if (i >= eligible.size() || eligible[i] == 0 || !Filled(table.rows[i])) continue;
    rows.push_back(static_cast<int>(i));
    if (best < 0 || table.rows[i].rmse < table.rows[static_cast<size_t>(best)].rmse) {
      best = static_cast<int>(i);
    }
  }
  if (best < 0) return -1;
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    return Simplicity(table.rows[static_cast<size_t>(a)]) <
           Simplicity(table.rows[static_cast<size_t>(b)]);
  });
  const CrossValidationRow& top = table.rows[static_cast<size_t>(best)];
  for (int i : rows) {
    if (i == best || NotClearlyWorse(table.rows[static_cast<size_t>(i)], top)) return i;
  }
  return best;
}

int FillChoice::ChooseKind(const CrossValidationTable& t, const std::vector<char>& eligible,
                           ResidualFillMethod residual) {
  std::vector<char> ssa(t.rows.size(), 0);
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const CrossValidationRow& r = t.rows[i];
    ssa[i] =
        eligible[i] != 0 && r.method == ReconstructionMethod::kIterative && r.residual == residual;
  }
  const int picked = Pick(t, ssa);
  std::vector<char> kinds(t.rows.size(), 0);
  if (picked >= 0) {
    const CrossValidationRow& b = t.rows[static_cast<size_t>(picked)];
    kinds[static_cast<size_t>(picked)] = 1;
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const CrossValidationRow& r = t.rows[i];
      if (r.method == ReconstructionMethod::kCombined && r.window == b.window && r.rank == b.rank &&
          r.residual == b.residual) {
        kinds[i] = eligible[i];
      }
    }
  }
  if (t.stateSpace >= 0) {
    kinds[static_cast<size_t>(t.stateSpace)] = eligible[static_cast<size_t>(t.stateSpace)];
  }
  const int chosen = Pick(t, kinds);
  // None of them filled every sample: whatever did.
  return chosen >= 0 ? chosen : Pick(t, eligible);
}

FillChoiceResult FillChoice::Run(const MaskedSeries& series, const AnalysisSettings& settings,
                                 const FillChoiceRequest& request, ProgressSink* progress,
                                 const TrajectoryFill& trajectoryFill) {
  if (series.CountValid() < 3) throw ExceptionNoConvenientWindowLength();
  FillChoiceResult out;
  out.settings = settings;
  out.options = request.options;
  CrossValidationOptions& cv = out.options;
  const bool gridOfOwnMethod = !request.method;
  if (request.method) {
    out.table = FillCrossValidation::Auto(series, settings, cv, progress, trajectoryFill);
    if (cv.windows.empty()) cv.windows = FillCrossValidation::WindowGrid(series);
  } else {
    if (request.window && cv.windows.empty()) cv.windows = FillCrossValidation::WindowGrid(series);
    if (request.eigentriples && cv.ranks.empty()) {
      const int top = cv.windows.empty() ? settings.windowLength
                                         : *std::max_element(cv.windows.begin(), cv.windows.end());
      for (int r = 1; r <= std::min(FillCrossValidation::kAutoRanks, top - 1); ++r) {
        cv.ranks.push_back(r);
      }
    }
    // A choice of the window alone keeps the settings' eigentriples.
    if (request.AnyChoice() && !request.eigentriples) cv.ranks.clear();
    out.table = FillCrossValidation::Run(series, settings, cv, progress, trajectoryFill);
  }
  const CrossValidationTable& t = out.table;
  // The candidates: every row for a choice of the method (the iterative
  // fills narrowed to a residual fill given), else the rows of the
  // settings' own method.
  std::vector<char> eligible(t.rows.size(), 0);
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const CrossValidationRow& r = t.rows[i];
    if (gridOfOwnMethod) {
      eligible[i] = r.method == settings.reconstructionMethod ? 1 : 0;
    } else {
      const bool ssa = r.method == ReconstructionMethod::kIterative ||
                       r.method == ReconstructionMethod::kCombined;
      eligible[i] = !(request.residual && ssa && r.residual != *request.residual);
    }
  }
  out.chosen = request.method
                   ? ChooseKind(t, eligible, request.residual.value_or(ResidualFillMethod::Ar))
                   : Pick(t, eligible);
  if (request.AnyChoice() && out.chosen < 0) throw ExceptionNoFillCrossValidated();
  if (out.chosen >= 0) {
    // The best row of another kind: another method (for the iterative fill
    // chosen among every kind, another than the iterative fills), or for the
    // grid of one method any other row.
    const CrossValidationRow& c = t.rows[static_cast<size_t>(out.chosen)];
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const CrossValidationRow& r = t.rows[i];
      if (static_cast<int>(i) == out.chosen || !Filled(r)) continue;
      if (request.method && r.method == c.method) continue;
      if (out.runnerUp < 0 || r.rmse < t.rows[static_cast<size_t>(out.runnerUp)].rmse) {
        out.runnerUp = static_cast<int>(i);
      }
    }
  }
  if (request.AnyChoice()) {
    out.applied = true;
    out.settings = FillCrossValidation::Apply(t.rows[static_cast<size_t>(out.chosen)], settings);
    // A residual fill chosen among every kind is part of the choice; else the
    // settings keep theirs.
    if (!request.method) out.settings.residualFill = settings.residualFill;
  }
  return out;
}

std::string FillChoiceResult::Summary() const {
  if (chosen < 0) return "no fill could be cross-validated";
  const CrossValidationRow& c = table.rows[static_cast<size_t>(chosen)];
  std::string s = c.Label() + ": cross-validated RMSE " + Number(c.rmse);
  if (runnerUp >= 0) {
    const CrossValidationRow& r = table.rows[static_cast<size_t>(runnerUp)];
    const double gain = r.rmse > 0.0 ? 100.0 * (1.0 - c.rmse / r.rmse) : 0.0;
    std::ostringstream percent;
    percent << std::fixed;
    percent.precision(1);
    percent << std::abs(gain);
    s += ", " + percent.str() + (gain >= 0.0 ? " % below " : " % above ") + r.Label() + " (" +
         Number(r.rmse) + ")";
  }
  return s;
}

}  // namespace vorel
