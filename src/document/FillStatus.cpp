/*
 * Builds the status bar's line describing what a reconstruction did, from the FillDetails it
 * returned. FillStatusText picks a head for the method, adds the iteration count and relative last
 * change or the state-space model as that method needs, then appends the residual fill after "; "
 * when one ran. PresentRange gives the range a caller passes in, so the last change is scaled as
 * the iterative fill scales its own tolerance.
 */
#include "document/FillStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vorel {
namespace {

std::string ResidualPart(const FillDetails& d) {
  // An empty residualFilled means no residual fill ran, so nothing is shown even when d.residual
  // names a method.
  if (d.residualFilled.size() == 0) return std::string();  // none ran: no gaps, or none chosen
  switch (d.residual) {
    case ResidualFillMethod::Linear:
      return "residual linear";
    case ResidualFillMethod::Ar:
      // For example, arOrder 3 gives "residual AR(3)".
      return "residual AR(" + std::to_string(d.arOrder) + ")";
    case ResidualFillMethod::None:
      break;
  }
  return std::string();
}

// "64 iterations, last change 9.5e-07 of the range".
std::string IterationsPart(const FillDetails& d, double range) {
  char change[32];
  std::snprintf(change, sizeof change, "%.2g",
                range > 0.0 && std::isfinite(range) ? d.lastChange / range : d.lastChange);
  std::string text =
      std::to_string(d.iterations) + (d.iterations == 1 ? " iteration" : " iterations");
  if (!d.converged) text += " (stopped at the maximum)";
  return text + ", last change " + change + " of the range";
}

// "level + trend + seasonal 12": "trend" is the local linear trend, which
// has a level of its own.
std::string ModelPart(const FillDetails& d) {
  std::string model = d.model;
  // A prefix test: "trend + seasonal 12" becomes "level + trend + seasonal 12", while "seasonal
  // 12" stays as it is.
  if (model.rfind("trend", 0) == 0) model = "level + " + model;
  return model;
}

std::string Joined(std::string head, const std::string& residual) {
  if (!residual.empty()) head += "; " + residual;
  return head;
}

}  // namespace

double PresentRange(const MaskedSeries& series) {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  // Positions run from 1 to length; positions that are not valid are skipped.
  for (int t = 1; t <= series.length(); ++t) {
    if (!series.isValid(t)) continue;
    lo = std::min(lo, series.value(t));
    hi = std::max(hi, series.value(t));
  }
  const double range = hi - lo;
  // With no valid values lo stays infinite and hi minus infinite, so range is -inf; with all
  // values equal it is 0; both give 1. Values 2, 5, 3 give 3.
  return range > 0.0 && std::isfinite(range) ? range : 1.0;
}

std::string FillStatusText(ReconstructionMethod method, const FillDetails& d, double range) {
  const std::string residual = ResidualPart(d);
  switch (method) {
    case ReconstructionMethod::kIterative:
      return Joined("Iterative fill: " + IterationsPart(d, range), residual);
    case ReconstructionMethod::kStateSpace:
      return Joined("State-space fill: " + ModelPart(d), residual);
    case ReconstructionMethod::kCombined:
      return Joined("Combined fill: iterative, " + IterationsPart(d, range) + "; state space, " +
                        ModelPart(d),
                    residual);
    case ReconstructionMethod::kLinear:
      return Joined("Linear fill", residual);
    case ReconstructionMethod::kPrincipalComponents:
      // These two methods have no line of their own: the text is empty unless a residual fill ran.
      return residual.empty() ? std::string() : Joined("Principal components", residual);
    case ReconstructionMethod::kProjection:
      return residual.empty() ? std::string() : Joined("Projection", residual);
  }
  // Reached only for a value outside the cases listed.
  return std::string();
}

}  // namespace vorel
