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

StructuralVariances ToVariances(const StructuralSpec& spec, const double* x, double scale) {
  StructuralVariances v;
  int k = 0;
  v.irregular = x[k] * x[k] * scale;
  ++k;
  v.level = x[k] * x[k] * scale;
  ++k;
  if (spec.trend) {
    v.slope = x[k] * x[k] * scale;
    ++k;
  }
  if (spec.seasonal != SeasonalForm::None) v.seasonal = x[k] * x[k] * scale;
  return v;
}

double NegativeLogLikelihood(unsigned /*n*/, const double* x, double* /*grad*/, void* data) {
  auto* o = static_cast<Objective*>(data);
  ++o->evaluations;
  const double ll = o->model->LogLikelihood(*o->y, ToVariances(o->model->spec(), x, o->scale));
  // A variance set with a zero prediction variance is infinitely unlikely;
  // a large finite value keeps the optimiser's model finite.
  return std::isfinite(ll) ? -ll : 1e300;
}

}  // namespace

StructuralFitResult StructuralFit::Fit(const MaskedSeries& y, const StructuralSpec& spec,
                                       const StructuralFitOptions& options) {
  if (spec.seasonal != SeasonalForm::None && spec.period >= y.length()) {
    throw ExceptionStateSpacePeriod();
  }
  const StructuralModel model(spec);
  const int k = model.varianceCount();
  if (y.CountValid() <= model.stateDimension() + k) throw ExceptionStateSpaceTooFewPoints();

  Objective objective{&model, &y, DataScale(y)};
  std::vector<double> x(k);
  std::vector<double> step(k);
  {
    int i = 0;
    x[i++] = 0.7;   // irregular
    x[i++] = 0.45;  // level
    if (spec.trend) x[i++] = 0.1;
    if (spec.seasonal != SeasonalForm::None) x[i++] = 0.2;
  }
  const std::vector<double> lower(k, 0.0);
  const std::vector<double> upper(k, 100.0);

  nlopt_opt opt = nlopt_create(NLOPT_LN_BOBYQA, static_cast<unsigned>(k));
  nlopt_set_min_objective(opt, NegativeLogLikelihood, &objective);
  nlopt_set_lower_bounds(opt, lower.data());
  nlopt_set_upper_bounds(opt, upper.data());
  nlopt_set_initial_step(opt, step.data());
  nlopt_set_xtol_rel(opt, options.relativeTolerance);
  nlopt_set_ftol_abs(opt, 1e-10);
  double best = 0.0;
  nlopt_result status = NLOPT_FAILURE;
  // A second start from the first optimum rebuilds the optimiser's model of
  // the likelihood around it, which settles optima reached along a bound.
  for (int round = 0; round < 2; ++round) {
    const int left = options.maxEvaluations - objective.evaluations;
    if (left <= 0) {
      status = NLOPT_MAXEVAL_REACHED;
      break;
    }
    nlopt_set_maxeval(opt, left);
    for (int i = 0; i < k; ++i) step[i] = round == 0 ? 0.5 * x[i] : std::max(0.1 * x[i], 1e-3);
    nlopt_set_initial_step(opt, step.data());
    status = nlopt_optimize(opt, x.data(), &best);
    if (status < 0 || status == NLOPT_MAXEVAL_REACHED) break;
  }
  nlopt_destroy(opt);
  if (status < 0 || status == NLOPT_MAXEVAL_REACHED || !(best < 1e299)) {
    throw ExceptionStateSpaceNoConvergence();
  }

  StructuralFitResult result;
  result.spec = spec;
  result.variances = ToVariances(spec, x.data(), objective.scale);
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
    std::vector<StructuralSpec> specs;
    for (bool trend : {false, true}) {
      StructuralSpec spec;
      spec.trend = trend;
      if (seasonal) {
        spec.period = period;
        if (period <= kLongestDummyPeriod) {
          spec.seasonal = SeasonalForm::Dummy;
        } else {
          spec.seasonal = SeasonalForm::Trigonometric;
          spec.harmonics = std::min(period / 2, kLongPeriodHarmonics);
        }
      }
      specs.push_back(spec);
    }
    return specs;
  };
  bool any = false;
  StructuralFitResult best;
  bool tooFew = false;
  bool badPeriod = false;
  // The seasonal models first; when none of them can be fitted (too few
  // values for its states, a period too long), the models without one.
  for (bool seasonal : {true, false}) {
    if (seasonal && period < 2) continue;
    for (const StructuralSpec& spec : candidates(seasonal)) {
      try {
        StructuralFitResult r = Fit(y, spec, options);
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
