#include "engine/GapFiller.h"

#include <algorithm>

#include "engine/Exceptions.h"
#include "engine/IterativeFill.h"
#include "engine/ResidualFill.h"
#include "engine/StructuralFit.h"

namespace vorel {

namespace {

std::string ModelName(const StructuralComponents& components) {
  std::string name = components.trend ? "trend" : "level";
  if (components.seasonal != SeasonalForm::None) name += " + seasonal " + std::to_string(components.period);
  return name;
}

// The iterative fill's signal (its fill at the gaps), its details in out.
Vector IterativeSignal(const MaskedSeries& series, const AnalysisSettings& s,
                       const std::vector<int>& chosen, ProgressSink* progress,
                       FillDetails& details) {
  IterativeFillOptions options;
  options.centring = details.centring;
  options.tolerance = s.iterativeTolerance;
  options.maxIterations = s.iterativeMaxIterations;
  IterativeFillResult r = IterativeFill::Run(series, s.windowLength, chosen, options, progress);
  details.iterations = r.iterations;
  details.lastChange = r.lastChange;
  details.converged = r.converged;
  return std::move(r.signal);
}

// The structural model's smoothed signal at the present points and its fill
// at the gaps, its details in out.
Vector StateSpaceSignal(const MaskedSeries& series, const AnalysisSettings& s,
                        FillDetails& details) {
  StructuralFitResult r = StructuralFit::FitAuto(series, s.stateSpacePeriod);
  Vector signal = std::move(r.filled);
  for (int t = 1; t <= series.length(); ++t) {
    if (series.isValid(t)) signal(t - 1) = r.signal(t - 1);
  }
  details.model = ModelName(r.components);
  details.period = r.components.seasonal != SeasonalForm::None ? r.components.period : 0;
  details.logLikelihood = r.logLikelihood;
  return signal;
}

// Linear interpolation across each interior gap; an end gap holds its one
// neighbour.
Vector LinearFill(const MaskedSeries& series) {
  Vector out = ResidualFill::Linear(series);
  const int N = series.length();
  int first = 1;
  while (first <= N && !series.isValid(first)) ++first;
  int last = N;
  while (last >= 1 && !series.isValid(last)) --last;
  if (first <= N) {
    for (int t = 1; t < first; ++t) out(t - 1) = series.value(first);
    for (int t = last + 1; t <= N; ++t) out(t - 1) = series.value(last);
  }
  return out;
}

}  // namespace

GapFiller::Result GapFiller::Fill(const MaskedSeries& series, const AnalysisSettings& s,
                                  const std::vector<int>& chosen, ProgressSink* progress) {
  Result out;
  out.details.centring = EffectiveCentring(s);
  if (s.reconstructionMethod == ReconstructionMethod::kIterative) {
    out.reconstructed = IterativeSignal(series, s, chosen, progress, out.details);
  } else if (s.reconstructionMethod == ReconstructionMethod::kStateSpace) {
    // The structural model has a level of its own: it is fitted to the series
    // as it is, and the centring does not apply.
    out.details.centring = CentringMethod::None;
    out.reconstructed = StateSpaceSignal(series, s, out.details);
  } else if (s.reconstructionMethod == ReconstructionMethod::kCombined) {
    // Two fills of different kinds, whose errors are far from fully
    // correlated: their mean errs less than either on most series. The
    // residual fill completes the iterative fill only: the state-space fill
    // has used the neighbours of each gap already. The centring is the
    // iterative fill's.
    Vector iterative = IterativeSignal(series, s, chosen, progress, out.details);
    AddResidualFill(series, EffectiveResidualFill(s), iterative, out.details);
    out.reconstructed = 0.5 * (iterative + StateSpaceSignal(series, s, out.details));
    // What the residual fill added to the mean.
    if (out.details.residualFilled.size() > 0) out.details.residualFilled *= 0.5;
    return out;
  } else if (s.reconstructionMethod == ReconstructionMethod::kLinear) {
    // No level to take out.
    out.details.centring = CentringMethod::None;
    out.reconstructed = LinearFill(series);
  } else {
    throw ExceptionUnknownReconstructionMethod();
  }
  AddResidualFill(series, EffectiveResidualFill(s), out.reconstructed, out.details);
  return out;
}

void GapFiller::AddResidualFill(const MaskedSeries& series, ResidualFillMethod method,
                                Vector& signal, FillDetails& details) {
  details.residual = method;
  details.arOrder = 0;
  details.residualFilled = Vector();
  if (method == ResidualFillMethod::None) return;
  const int N = series.length();
  MaskedSeries residual(N);
  for (int t = 1; t <= N; ++t) {
    const bool present = series.isValid(t);
    residual.set(t, present ? series.value(t) - signal(t - 1) : 0.0, present);
  }
  if (residual.CountValid() == N) return;
  ResidualFillOptions options;
  options.method = method;
  options.maxOrder = std::clamp(residual.CountValid() / 10, 1, 20);
  options.subtractMean = false;
  const ResidualFillResult r = ResidualFill::Fill(residual, options);
  details.residualFilled = Vector::Zero(N);
  for (int t = 1; t <= N; ++t) {
    if (!series.isValid(t)) {
      signal(t - 1) += r.filled(t - 1);
      details.residualFilled(t - 1) = r.filled(t - 1);
    }
  }
  details.arOrder = r.model.order();
}

}  // namespace vorel
