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

}  // namespace

GapFiller::Result GapFiller::Fill(const MaskedSeries& series, const AnalysisSettings& s,
                                  const std::vector<int>& chosen, ProgressSink* progress) {
  Result out;
  out.details.centring = EffectiveCentring(s);
  if (s.reconstructionMethod == ReconstructionMethod::kIterative) {
    IterativeFillOptions options;
    options.centring = out.details.centring;
    options.tolerance = s.iterativeTolerance;
    options.maxIterations = s.iterativeMaxIterations;
    IterativeFillResult r = IterativeFill::Run(series, s.windowLength, chosen, options, progress);
    out.reconstructed = std::move(r.signal);
    out.details.iterations = r.iterations;
    out.details.lastChange = r.lastChange;
    out.details.converged = r.converged;
  } else if (s.reconstructionMethod == ReconstructionMethod::kStateSpace) {
    // The structural model has a level of its own: it is fitted to the series
    // as it is, and the centring does not apply.
    out.details.centring = CentringMethod::None;
    StructuralFitResult r = StructuralFit::FitAuto(series, s.stateSpacePeriod);
    out.reconstructed = std::move(r.filled);
    for (int t = 1; t <= series.length(); ++t) {
      if (series.isValid(t)) out.reconstructed(t - 1) = r.signal(t - 1);
    }
    out.details.model = ModelName(r.components);
    out.details.period = r.components.seasonal != SeasonalForm::None ? r.components.period : 0;
    out.details.logLikelihood = r.logLikelihood;
  } else if (s.reconstructionMethod == ReconstructionMethod::kLinear) {
    // A straight line across each interior gap; an end gap holds its one
    // neighbour. No level to take out.
    out.details.centring = CentringMethod::None;
    out.reconstructed = ResidualFill::Linear(series);
    const int N = series.length();
    int first = 1;
    while (first <= N && !series.isValid(first)) ++first;
    int last = N;
    while (last >= 1 && !series.isValid(last)) --last;
    if (first <= N) {
      for (int t = 1; t < first; ++t) out.reconstructed(t - 1) = series.value(first);
      for (int t = last + 1; t <= N; ++t) out.reconstructed(t - 1) = series.value(last);
    }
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
