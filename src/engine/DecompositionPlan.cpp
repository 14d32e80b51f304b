#include "engine/DecompositionPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/LeadingEigenStep.h"

namespace vorel {

namespace {

constexpr double kMostBytes = 18446744073709549568.0;  // the largest double below 2^64

std::uint64_t Saturated(double bytes) {
  return bytes >= kMostBytes ? std::numeric_limits<std::uint64_t>::max()
                             : static_cast<std::uint64_t>(bytes);
}

// The iterative solver's basis: as LeadingEigenStep sizes it.
double LanczosBasis(double L, double k) { return std::min(L, std::max(2 * k + 1, k + 20)); }

}  // namespace

int DecompositionPlan::ComputedCount(int L, int setting) {
  if (L < 1) return 0;
  if (setting == AnalysisSettings::kComputeAll) return L;
  if (setting > 0) return std::min(setting, L);
  return std::min(LeadingEigenStep::DefaultCount(L), L);
}

EigenRoad DecompositionPlan::RoadFor(int N, int L, int k, CovarianceMethod method,
                                     bool keptComplete) {
  if (k >= L || L < 3) return EigenRoad::kFull;
  if (method == CovarianceMethod::kToeplitz) return EigenRoad::kToeplitzProduct;
  if (keptComplete && static_cast<double>(L) * L > 40.0 * N) return EigenRoad::kSvdProduct;
  return EigenRoad::kStoredMatrix;
}

DecompositionPlan::DecompositionPlan(int N, int L, const Inputs& inputs)
    : N_(N), L_(L), inputs_(inputs), k_(ComputedCount(L, inputs.computedSetting)),
      road_(RoadFor(N, L, k_, inputs.method, inputs.keptComplete)) {}

std::uint64_t DecompositionPlan::bytes(int iterations) const {
  const double n = std::max(N_, 1);
  const double l = std::max(L_, 2);
  const double k = std::max(k_, 1);
  const double r = std::max(std::min(inputs_.chosen, k_), 1);
  const double cores = 2.0;
  double bytes = kBytesPerPoint * n + 18.0 * std::max(iterations, 0);
  // The eigenvectors of the current analysis and of the candidate.
  const double vectors = 2.0 * 8.0 * l * k;
  const double lanczos = 8.0 * l * (3.0 * LanczosBasis(l, k) + k);
  switch (road_) {
    case EigenRoad::kFull:
      // The L x L covariance and eigenvectors of the current analysis, those
      // of the candidate with the solver's copy and workspace.
      bytes += 64.0 * l * l;
      break;
    case EigenRoad::kStoredMatrix:
      // The covariance is kept (more eigentriples are computed from it on
      // demand); the full decomposition where the iterative solver does not pay.
      bytes += LeadingEigenStep::IterativePays(L_, k_) ? 2.0 * 8.0 * l * l + lanczos + vectors
                                                         : 64.0 * l * l;
      break;
    case EigenRoad::kSvdProduct:
      // The series' transform and one workspace of the FFT length.
      bytes += 24.0 * n + lanczos + vectors;
      break;
    case EigenRoad::kToeplitzProduct:
      // The lag covariances come from two autocorrelations of the series.
      bytes += 48.0 * n + 24.0 * l + lanczos + vectors;
      break;
  }
  // The reconstruction's blocks on each core: the principal components keep
  // r transforms of about 4 L points (or an L x 128 block of lagged vectors
  // at small L); the projection two L x max(L, 128) matrices.
  const double block = std::max(l, 128.0);
  if (inputs_.reconstruction == ReconstructionMethod::kProjection) {
    bytes += cores * 16.0 * l * block;
  } else {
    bytes += cores * 8.0 * (2.0 * r + 6.0) * 4.0 * l + 8.0 * r * 4.0 * l;
  }
  return Saturated(bytes);
}

int DecompositionPlan::LargestFittingWindow(int N, const Inputs& inputs, int iterations,
                                            std::uint64_t available) {
  if (N < 3) return 0;
  const auto fits = [&](int L) {
    return DecompositionPlan(N, L, inputs).bytes(iterations) <= available;
  };
  // The footprint grows with L between the points where the road or the
  // number of eigentriples changes: the largest fitting L of each such
  // segment by bisection, the largest of them.
  std::vector<long long> cuts = {2, 500, LeadingEigenStep::kAllUpTo + 1,
                                 static_cast<long long>(std::ceil(std::sqrt(40.0 * N))),
                                 static_cast<long long>(N)};
  if (inputs.computedSetting > 0) {
    cuts.push_back(inputs.computedSetting + 1LL);
    cuts.push_back(20LL * inputs.computedSetting);
  }
  std::sort(cuts.begin(), cuts.end());
  int best = 0;
  for (size_t c = 0; c + 1 < cuts.size(); ++c) {
    const long long from = std::max<long long>(cuts[c], 2);
    const long long to = std::min<long long>(cuts[c + 1] - 1, N - 1);
    if (from > to) continue;
    for (long long L : {from, from + 1, from + 2}) {  // the roads settle past a segment's start
      if (L <= to && fits(static_cast<int>(L))) best = std::max(best, static_cast<int>(L));
    }
    if (!fits(static_cast<int>(from))) continue;
    long long lo = from, hi = to;
    while (lo < hi) {
      const long long mid = lo + (hi - lo + 1) / 2;
      if (fits(static_cast<int>(mid))) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    best = std::max(best, static_cast<int>(lo));
  }
  return best;
}

std::optional<std::string> DecompositionPlan::AlternativeThatFits(int N, int L,
                                                                  const Inputs& inputs,
                                                                  int iterations,
                                                                  std::uint64_t available) {
  const auto fits = [&](const Inputs& in) {
    return DecompositionPlan(N, L, in).bytes(iterations) <= available;
  };
  std::vector<std::string> ways;
  if (inputs.method != CovarianceMethod::kToeplitz) {
    Inputs toeplitz = inputs;
    toeplitz.method = CovarianceMethod::kToeplitz;
    if (fits(toeplitz)) ways.push_back("with the <<Toeplitz>> method");
    Inputs complete = inputs;
    complete.keptComplete = true;
    if (!inputs.keptComplete && fits(complete)) ways.push_back("with threshold 0");
  }
  if (ways.empty() && inputs.reconstruction == ReconstructionMethod::kProjection) {
    Inputs pc = inputs;
    pc.reconstruction = ReconstructionMethod::kPrincipalComponents;
    if (fits(pc)) ways.push_back("with the <<Principal components>> reconstruction");
  }
  if (ways.empty() && inputs.computedSetting != AnalysisSettings::kComputedByDefault) {
    Inputs leading = inputs;
    leading.computedSetting = AnalysisSettings::kComputedByDefault;
    if (fits(leading)) ways.push_back("with the leading eigentriples only");
  }
  if (ways.empty()) return std::nullopt;
  std::string text = ways[0];
  for (size_t i = 1; i < ways.size(); ++i) text += " or " + ways[i];
  return text;
}

}  // namespace vorel
