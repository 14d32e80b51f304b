#pragma once
// The settings of an analysis as one value, with typed method codes, and the
// one mapping of those codes to the numbers and the names that the program's
// dialogs, command line and JSON use (the radio indices of the dialogs are
// mapped in the document layer, in document/dialogs/DialogChoices.h).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/ForecastMethod.h"
#include "engine/ResidualFill.h"
#include "engine/SeriesCentring.h"

namespace vorel {

// How the lag-covariance matrix is built.
enum class CovarianceMethod { kSvd, kToeplitz };
// How the series is rebuilt from the chosen eigentriples.
// kIterative, kStateSpace, kLinear and kCombined fill the gaps of the series
// (the iterative SSA fill, IterativeFill; the structural model,
// StructuralFit; a straight line across each gap; the mean of the iterative
// and the state-space fills) instead of rebuilding the trajectory from the
// decomposition.
enum class ReconstructionMethod {
  kPrincipalComponents,
  kProjection,
  kIterative,
  kStateSpace,
  kLinear,
  kCombined
};
// The method tried first for the present entries of a missing-data group.
enum class ValidEntriesMethod { kCnv, kPiProjector };
// The methods for the missing entries of a missing-data group.
enum class MissingEntriesMethod {
  kSimultaneous,
  kLeftSequential,
  kRightSequential,
  kBothSidesToMiddle,
  kBothSidesAveraging,
};
// The five missing-entries methods in the order they are tried.
using MissingEntriesPriority = std::array<MissingEntriesMethod, 5>;

inline constexpr MissingEntriesPriority kDefaultMissingEntriesPriority{
    MissingEntriesMethod::kSimultaneous, MissingEntriesMethod::kLeftSequential,
    MissingEntriesMethod::kRightSequential, MissingEntriesMethod::kBothSidesToMiddle,
    MissingEntriesMethod::kBothSidesAveraging};

// Everything an analysis is computed with, grouped by the step that reads it;
// each step of SsaPipeline takes the settings and reads its own group only.
// A new analysis adds its options as a new group (or new fields of the group
// of its step) with defaults that keep today's results.
struct AnalysisSettings {
  // The covariance step (SsaPipeline::Decompose).
  int windowLength = 10;
  int threshold = 0;
  CovarianceMethod covarianceMethod = CovarianceMethod::kSvd;
  // How many leading eigentriples the covariance step computes:
  // kComputedByDefault (all up to L = 1,000, else the leading 50; see
  // DecompositionPlan::ComputedCount), kComputeAll (the full decomposition),
  // or K > 0 (the leading min(K, L)). More are computed on demand when a
  // choice reaches beyond them.
  static constexpr int kComputedByDefault = 0;
  static constexpr int kComputeAll = -1;
  int eigentriplesComputed = kComputedByDefault;

  // The choice of eigentriples (SsaPipeline::SelectEigentriples): one flag
  // per eigentriple, eigentriple i at index i - 1, non-zero when chosen;
  // entries beyond the vector's end are not chosen.
  std::vector<unsigned char> eigentriples;

  // The reconstruction (SsaPipeline::Reconstruct), also used by every
  // Cadzow iteration.
  ReconstructionMethod reconstructionMethod = ReconstructionMethod::kProjection;
  ValidEntriesMethod validEntriesMethod = ValidEntriesMethod::kCnv;
  MissingEntriesPriority missingEntriesPriority = kDefaultMissingEntriesPriority;

  // The Cadzow iterations (SsaPipeline::RunCadzowIterations).
  int cadzowWindowLength = 10;
  int cadzowIterations = 10;

  // The w-correlations (SsaPipeline::ComputeWCorrelations): how many leading
  // eigentriples; 0 for WCorrelation::DefaultCount of the eigenvalues.
  int wcorrelationCount = 0;

  // The forecast (SsaPipeline::Forecast): the steps past the end, by which
  // formula, the same number of steps before the start too, and a prediction
  // interval at the level (a fraction, 0.95 for 95 %) from B bootstrap series
  // drawn from the seed.
  int forecastSteps = 10;
  ForecastMethod forecastMethod = ForecastMethod::kRecurrent;
  bool forecastBackward = false;
  bool forecastInterval = false;
  double forecastLevel = 0.95;
  int forecastReplicates = 100;
  std::uint64_t forecastSeed = 1;
  // The gap filling (SsaPipeline::Reconstruct; the centring is read by the
  // covariance step too). Absent: the default of the reconstruction method
  // (EffectiveCentring, EffectiveResidualFill).
  std::optional<CentringMethod> centring;
  std::optional<ResidualFillMethod> residualFill;
  // The iterative fill: stop below this change of a filled value relative to
  // the range of the present values, or after this many iterations per
  // number of eigentriples.
  double iterativeTolerance = 1e-6;
  int iterativeMaxIterations = 100;
  // The state-space fill's seasonal period: 0 found from the periodogram, -1
  // none, P >= 2 that period.
  int stateSpacePeriod = 0;

  // Sets the window length; the Cadzow window length follows it.
  void SetWindowLength(int L) {
    windowLength = L;
    cadzowWindowLength = L;
  }
  // Chooses eigentriples first..last (1-based, inclusive) besides those chosen.
  void ChooseEigentriples(int first, int last);

  bool operator==(const AnalysisSettings&) const = default;
};

// The centring a method is computed with: the one set, else none for the
// principal components and the projection (their results stay as they were)
// and the mean for the gap-filling methods.
CentringMethod EffectiveCentring(const AnalysisSettings& settings);
// The residual fill likewise: none for the principal components, the
// projection and the state-space fill; AR for the iterative and the combined
// fills.
ResidualFillMethod EffectiveResidualFill(const AnalysisSettings& settings);
// True for the methods that fill the gaps of the series rather than rebuild
// its trajectory (kIterative, kStateSpace, kLinear, kCombined).
bool FillsGaps(ReconstructionMethod method);

// --- the one mapping of the codes -------------------------------------------

// A method with its number (as the design documents and the dialogs count the
// codes) and its name (on the command line, in the JSON and in Python).
template <class Method>
struct MethodCode {
  Method method;
  int code;
  std::string_view name;
};

// Every method of one kind, in the order of its enumeration:
// covariance 2 "svd", 3 "toeplitz"; reconstruction 0 "pc", 1 "projection",
// 17 "iterative", 18 "state-space", 19 "linear"; present entries 11 "cnv",
// 10 "pi"; missing entries 12 "simultaneous", 13 "left", 14 "right",
// 15 "both-middle", 16 "both-average"; forecast 0 "recurrent", 1 "vector";
// centring 0 "none", 1 "mean", 2 "line"; residual fill 0 "none", 1 "linear",
// 2 "ar".
template <class Method>
std::span<const MethodCode<Method>> MethodCodes();
template <>
std::span<const MethodCode<CovarianceMethod>> MethodCodes();
template <>
std::span<const MethodCode<ReconstructionMethod>> MethodCodes();
template <>
std::span<const MethodCode<ValidEntriesMethod>> MethodCodes();
template <>
std::span<const MethodCode<MissingEntriesMethod>> MethodCodes();
template <>
std::span<const MethodCode<ForecastMethod>> MethodCodes();
template <>
std::span<const MethodCode<CentringMethod>> MethodCodes();
template <>
std::span<const MethodCode<ResidualFillMethod>> MethodCodes();

// The number of a method, and the method of a number (nothing for a number
// of no method of that kind).
template <class Method>
int CodeOf(Method method);
template <class Method>
std::optional<Method> MethodOfCode(int code);
// The name of a method, and the method of a name (exact spelling).
template <class Method>
std::string_view NameOf(Method method);
template <class Method>
std::optional<Method> MethodOfName(std::string_view name);

// The priority as its five numbers, and back (nothing unless every number
// names a missing-entries method).
std::array<int, 5> CodesOf(const MissingEntriesPriority& priority);
std::optional<MissingEntriesPriority> PriorityOfCodes(const std::array<int, 5>& codes);

}  // namespace vorel
