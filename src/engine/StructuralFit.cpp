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

constexpr double kHalfPi = 1.5707963267948966192;

// The direction of the variances on the unit sphere from k - 1 angles in [0, pi/2]:
// u = (cos a0, sin a0 cos a1, sin a0 sin a1 cos a2, ..., sin a0 ... sin a(k-2)).
std::vector<double> Direction(const double* angles, int k) {
  std::vector<double> u(static_cast<size_t>(k));
  double rest = 1.0;
  for (int i = 0; i + 1 < k; ++i) {
    u[i] = rest * std::cos(angles[i]);
    rest *= std::sin(angles[i]);
  }
  u[k - 1] = rest;
  return u;
}

// The angles of a direction with elements at least 0 (the inverse of Direction).
std::vector<double> Angles(const std::vector<double>& u) {
  const int k = static_cast<int>(u.size());
  std::vector<double> angles(static_cast<size_t>(k - 1));
  for (int i = 0; i + 1 < k; ++i) {
    double rest = 0.0;
    for (int j = i + 1; j < k; ++j) rest += u[j] * u[j];
    angles[i] = std::atan2(std::sqrt(rest), u[i]);
  }
  return angles;
}

// The variances from their direction u, in the order slope, seasonal (as
// present), level, irregular: the ones most often near 0 first, where the
// angles stay well determined when they are (an angle only matters while
// the sines before it are not small).
StructuralVariances ToVariances(const StructuralComponents& components,
                                const std::vector<double>& u, double scale) {
  StructuralVariances v;
  int k = 0;
  if (components.trend) {
    v.slope = u[k] * u[k] * scale;
    ++k;
  }
  if (components.seasonal != SeasonalForm::None) {
    v.seasonal = u[k] * u[k] * scale;
    ++k;
  }
  v.level = u[k] * u[k] * scale;
  ++k;
  v.irregular = u[k] * u[k] * scale;
  return v;
}

// The variances along the direction of the angles, at the scale that
// maximises the likelihood along it.
StructuralVariances Profiled(const Objective& o, const double* angles, double* logLikelihood) {
  const StructuralComponents& components = o.model->components();
  const int k = o.model->varianceCount();
  const StructuralVariances v = ToVariances(components, Direction(angles, k), o.scale);
  double factor = 0.0;
  *logLikelihood = o.model->ProfileLogLikelihood(*o.y, v, &factor);
  StructuralVariances out = v;
  out.irregular *= factor;
  out.level *= factor;
  out.slope *= factor;
  out.seasonal *= factor;
  return out;
}

double NegativeLogLikelihood(unsigned /*n*/, const double* x, double* /*grad*/, void* data) {
  auto* o = static_cast<Objective*>(data);
  ++o->evaluations;
  double ll = 0.0;
  Profiled(*o, x, &ll);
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
  // The likelihood is maximised over the scale of the variances in closed
  // form (ProfileLogLikelihood), so the optimiser searches only their
  // direction: k - 1 angles. Starting directions (square roots of variance /
  // scale): the irregular and the level sharing the scale, and the
  // irregular taking most of it.
  const double startsTable[2][4] = {{0.7, 0.45, 0.1, 0.2}, {1.0, 0.1, 0.01, 0.05}};
  auto start = [&](int which) {
    std::vector<double> x0;
    if (components.trend) x0.push_back(startsTable[which][2]);
    if (components.seasonal != SeasonalForm::None) x0.push_back(startsTable[which][3]);
    x0.push_back(startsTable[which][1]);
    x0.push_back(startsTable[which][0]);
    return Angles(x0);
  };
  const int d = k - 1;
  const std::vector<double> lower(d, 0.0);
  const std::vector<double> upper(d, kHalfPi);

  nlopt_opt opt = nlopt_create(NLOPT_LN_BOBYQA, static_cast<unsigned>(d));
  nlopt_set_min_objective(opt, NegativeLogLikelihood, &objective);
  nlopt_set_lower_bounds(opt, lower.data());
  nlopt_set_upper_bounds(opt, upper.data());
  nlopt_set_xtol_rel(opt, options.relativeTolerance);
  nlopt_set_ftol_abs(opt, 1e-10);
  std::vector<double> step(d);
  auto optimise = [&](std::vector<double>& x, double stepFactor, double minStep, double& value) {
    const int left = options.maxEvaluations - objective.evaluations;
    if (left <= 0) return NLOPT_MAXEVAL_REACHED;
    nlopt_set_maxeval(opt, left);
    for (int i = 0; i < d; ++i) {
      step[i] = std::max(stepFactor * std::min(x[i], kHalfPi - x[i]), minStep);
    }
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
  double ll = 0.0;
  result.variances = Profiled(objective, x.data(), &ll);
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
