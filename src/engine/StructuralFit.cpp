#include "engine/StructuralFit.h"

#include <nlopt.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/SeasonalPeriod.h"
#include "engine/StateSpaceExceptions.h"

namespace vorel {

namespace {

// A scale for the variances: the mean square of the first differences inside
// runs of present values (the variance of the present values when there are
// none), never 0.
double DataScale(const MaskedSeries& y) {
  double sum = 0.0;
  int count = 0;
  for (int t = 2; t <= y.length(); ++t) {
    if (y.isValid(t) && y.isValid(t - 1)) {
      const double d = y.value(t) - y.value(t - 1);
      sum += d * d;
      ++count;
    }
  }
  if (count > 0 && sum > 0.0) return sum / count;
  double mean = 0.0;
  int present = 0;
  for (int t = 1; t <= y.length(); ++t) {
    if (y.isValid(t)) {
      mean += y.value(t);
      ++present;
    }
  }
  if (present == 0) return 1.0;
  mean /= present;
  double ss = 0.0;
  for (int t = 1; t <= y.length(); ++t) {
    if (y.isValid(t)) ss += (y.value(t) - mean) * (y.value(t) - mean);
  }
  return ss > 0.0 ? ss / present : 1.0;
}

struct Objective {
  const StructuralModel* model;
  const MaskedSeries* y;
  double scale;
  int evaluations = 0;
};

StructuralVariances ToVariances(const StructuralComponents& components, const double* x, double scale) {
  StructuralVariances v;
  int k = 0;
  v.irregular = x[k] * x[k] * scale;
  ++k;
  v.level = x[k] * x[k] * scale;
  ++k;
  if (components.trend) {
    v.slope = x[k] * x[k] * scale;
    ++k;
  }
  if (components.seasonal != SeasonalForm::None) v.seasonal = x[k] * x[k] * scale;
  return v;
}

double NegativeLogLikelihood(unsigned /*n*/, const double* x, double* /*grad*/, void* data) {
  auto* o = static_cast<Objective*>(data);
  ++o->evaluations;
  const double ll = o->model->LogLikelihood(*o->y, ToVariances(o->model->components(), x, o->scale));
  // A variance set with a zero prediction variance is infinitely unlikely;
  // a large finite value keeps the optimiser's model finite.
  return std::isfinite(ll) ? -ll : 1e300;
}

}  // namespace

StructuralFitResult StructuralFit::Fit(const MaskedSeries& y, const StructuralComponents& components,
                                       const StructuralFitOptions& options) {
  if (components.seasonal != SeasonalForm::None && components.period >= y.length()) {
    throw ExceptionStateSpacePeriod();
  }
  const StructuralModel model(components);
  const int k = model.varianceCount();
  if (y.CountValid() <= model.stateDimension() + k) throw ExceptionStateSpaceTooFewPoints();

  Objective objective{&model, &y, DataScale(y)};
  // Starting points (square roots of variance / scale): the irregular and
  // the level sharing the scale, and the irregular taking most of it.
  const double startsTable[2][4] = {{0.7, 0.45, 0.1, 0.2}, {1.0, 0.1, 0.01, 0.05}};
  auto start = [&](int which) {
    std::vector<double> x0;
    x0.push_back(startsTable[which][0]);
    x0.push_back(startsTable[which][1]);
    if (components.trend) x0.push_back(startsTable[which][2]);
    if (components.seasonal != SeasonalForm::None) x0.push_back(startsTable[which][3]);
    return x0;
  };
  const std::vector<double> lower(k, 0.0);
  const std::vector<double> upper(k, 100.0);

  nlopt_opt opt = nlopt_create(NLOPT_LN_BOBYQA, static_cast<unsigned>(k));
  nlopt_set_min_objective(opt, NegativeLogLikelihood, &objective);
  nlopt_set_lower_bounds(opt, lower.data());
  nlopt_set_upper_bounds(opt, upper.data());
  nlopt_set_xtol_rel(opt, options.relativeTolerance);
  nlopt_set_ftol_abs(opt, 1e-10);
  std::vector<double> step(k);
  auto optimise = [&](std::vector<double>& x, double stepFactor, double minStep, double& value) {
    const int left = options.maxEvaluations - objective.evaluations;
    if (left <= 0) return NLOPT_MAXEVAL_REACHED;
    nlopt_set_maxeval(opt, left);
    for (int i = 0; i < k; ++i) step[i] = std::max(stepFactor * x[i], minStep);
    nlopt_set_initial_step(opt, step.data());
    return nlopt_optimize(opt, x.data(), &value);
  };
  auto failed = [](nlopt_result r) { return r < 0 || r == NLOPT_MAXEVAL_REACHED; };
  // Each start runs to its optimum; the best is then restarted from itself,
  // which rebuilds the optimiser's model of the likelihood around it and
  // settles optima reached along a bound.
  std::vector<double> x;
  double best = 1e300;
  nlopt_result status = NLOPT_FAILURE;
  const int starts = std::clamp(options.starts, 1, 2);
  for (int which = 0; which < starts; ++which) {
    std::vector<double> xs = start(which);
    double value = 1e300;
    const nlopt_result r = optimise(xs, 0.5, 0.0, value);
    if (failed(r)) {
      status = r;
      break;
    }
    if (x.empty() || value < best) {
      x = xs;
      best = value;
      status = r;
    }
  }
  if (!failed(status)) status = optimise(x, 0.1, 1e-3, best);
  nlopt_destroy(opt);
  if (status < 0 || status == NLOPT_MAXEVAL_REACHED || !(best < 1e299)) {
    throw ExceptionStateSpaceNoConvergence();
  }

  StructuralFitResult result;
  result.components = components;
  result.variances = ToVariances(components, x.data(), objective.scale);
  result.evaluations = objective.evaluations;
  const StructuralSmoothing s = model.Smooth(y, result.variances);
  result.logLikelihood = s.logLikelihood;
  result.aic = -2.0 * s.logLikelihood + 2.0 * (k + model.stateDimension());
  result.signal = s.signal;
  result.level = s.level;
  result.slope = s.slope;
  result.seasonal = s.seasonal;
  result.filled = y.values();
  for (int t = 0; t < y.length(); ++t) {
    if (!y.flags()(t)) result.filled(t) = s.signal(t);
  }
  return result;
}

StructuralFitResult StructuralFit::FitAuto(const MaskedSeries& y, int period,
                                           const StructuralFitOptions& options) {
  if (period == 0) period = SeasonalPeriod::Detect(y);
  auto candidates = [&](bool seasonal) {
    std::vector<StructuralComponents> list;
    for (bool trend : {false, true}) {
      StructuralComponents components;
      components.trend = trend;
      if (seasonal) {
        components.period = period;
        if (period <= kLongestDummyPeriod) {
          components.seasonal = SeasonalForm::Dummy;
        } else {
          components.seasonal = SeasonalForm::Trigonometric;
          components.harmonics = std::min(period / 2, kLongPeriodHarmonics);
        }
      }
      list.push_back(components);
    }
    return list;
  };
  bool any = false;
  StructuralFitResult best;
  bool tooFew = false;
  bool badPeriod = false;
  // The seasonal models first; when none of them can be fitted (too few
  // values for its states, a period too long), the models without one.
  for (bool seasonal : {true, false}) {
    if (seasonal && period < 2) continue;
    for (const StructuralComponents& components : candidates(seasonal)) {
      try {
        StructuralFitResult r = Fit(y, components, options);
        if (!any || r.aic < best.aic) best = std::move(r);
        any = true;
      } catch (const ExceptionStateSpaceTooFewPoints&) {
        tooFew = true;
      } catch (const ExceptionStateSpacePeriod&) {
        badPeriod = true;
      } catch (const ExceptionStateSpaceNoConvergence&) {
      }
    }
    if (any) break;
  }
  if (!any) {
    if (tooFew) throw ExceptionStateSpaceTooFewPoints();
    if (badPeriod) throw ExceptionStateSpacePeriod();
    throw ExceptionStateSpaceNoConvergence();
  }
  return best;
}

}  // namespace vorel
