/*
 * Runs one SSA analysis of a shared, read-only series as a chain of steps: decomposition, choice
 * of eigentriples, reconstruction, then Cadzow iterations, comparison, w-correlations, periods,
 * forecast and cross-validation. Each step first builds a candidate in a const method or local
 * variable and only then moves it into its optional result field. An exception while computing
 * therefore leaves every earlier result and settings_ as they were. Committing a step resets the
 * results that depend on it, and settings_ is rewritten to hold only the parameters of results
 * still present. The accessors throw ExceptionStepNotRun, naming the step, when the result they
 * read is absent.
 */
#include "engine/SsaPipeline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "engine/AbstractException.h"
#include "engine/CovarianceBuilder.h"
#include "engine/EigenStep.h"
#include "engine/EigenvectorPeriods.h"
#include "engine/Exceptions.h"
#include "engine/LeadingEigenStep.h"
#include "engine/MemoryBudget.h"
#include "engine/ProjectionReconstructor.h"
#include "engine/Reconstructor.h"
#include "engine/RoadEigentriples.h"
#include "engine/SvdCovarianceProduct.h"
#include "engine/WCorrelation.h"

namespace vorel {

namespace {

// Step names passed to ExceptionStepNotRun by the result accessors, naming the step the caller has
// to run first.
constexpr const char* kDecompositionStep = "The eigen-decomposition";
constexpr const char* kChoiceStep = "The choice of eigentriples";
constexpr const char* kReconstructionStep = "The reconstruction";
constexpr const char* kCurvesStep = "The additional information (the threshold curves)";
constexpr const char* kDeviationsStep = "The comparison";
constexpr const char* kWCorrelationsStep = "The w-correlation matrix";
constexpr const char* kPeriodsStep = "The periods of the eigenvectors";
constexpr const char* kForecastStep = "The forecast";
constexpr const char* kCrossValidationStep = "The check of the filling";
// Raised by covariance() when the decomposition's road kept no covariance matrix.
constexpr const char* kStoredCovariance =
    "The stored covariance matrix (this analysis took its products instead)";

// The root mean square of a(t) - b(t) over the positions t where taken(t);
// 0 when there is none. When the sum of squares overflows, the squares are
// summed relative to the largest difference, so that a root mean square
// within the range of doubles is still found.
template <class Taken>
double RootMeanSquareDifference(const MaskedSeries& a, const MaskedSeries& b, Taken taken) {
  const int n = a.length();
  double sum = 0.0;
  int count = 0;
  for (int t = 1; t <= n; ++t) {
    if (!taken(t)) continue;
    const double d = a.value(t) - b.value(t);
    sum += d * d;
    ++count;
  }
  // An empty class of positions gives 0, not 0/0.
  if (count == 0) return 0.0;
  if (std::isfinite(sum)) return std::sqrt(sum / count);
  // Worked case: two differences of 1e200 square to infinity, so sum overflows. The scale is
  // 1e200, each q is 1, scaled is 2 and count is 2, so the result is 1e200 * sqrt(1) = 1e200.
  double scale = 0.0;
  for (int t = 1; t <= n; ++t) {
    if (taken(t)) scale = std::max(scale, std::abs(a.value(t) - b.value(t)));
  }
  // A single difference can itself overflow, for example 1.5e308 - (-1.5e308); the result is then
  // infinite.
  if (!std::isfinite(scale)) return scale;  // a difference beyond the largest double
  double scaled = 0.0;
  for (int t = 1; t <= n; ++t) {
    if (!taken(t)) continue;
    const double q = (a.value(t) - b.value(t)) / scale;
    scaled += q * q;
  }
  return scale * std::sqrt(scaled / count);
}

// Deviations of reconstructed from comparison (of the same length), a
// position counting for the first when the source and the comparison are
// both present there.
Deviations DeviationsBySourceFlags(const MaskedSeries& reconstructed, const MaskedSeries& source,
                                   const MaskedSeries& comparison) {
  // The reconstructed series' own flags are not consulted: a position is "valid" only when the
  // source and the comparison both hold a value there.
  const auto both = [&](int t) { return source.isValid(t) && comparison.isValid(t); };
  Deviations d;
  d.valid = RootMeanSquareDifference(reconstructed, comparison, both);
  d.missing = RootMeanSquareDifference(reconstructed, comparison, [&](int t) { return !both(t); });
  return d;
}

// series - reconstructed, with the series' flags.
MaskedSeries Residuals(const MaskedSeries& series, const MaskedSeries& reconstructed) {
  // Gap positions still get series value minus reconstruction, but they are flagged missing as in
  // the series.
  const int N = series.length();
  MaskedSeries residuals(N);
  for (int t = 1; t <= N; ++t) {
    residuals.set(t, series.value(t) - reconstructed.value(t), series.isValid(t));
  }
  return residuals;
}

// The reconstructor of a method over the given inputs.
std::unique_ptr<Reconstructor> MakeReconstructor(const AnalysisSettings& s,
                                                 const HankelTrajectory& trajectory,
                                                 const MaskedMatrix& U) {
  // The gap-filling methods break out to the throw. ComputeReconstruction sends them to GapFiller
  // before this is reached, and any code outside the enum throws too.
  switch (s.reconstructionMethod) {
    case ReconstructionMethod::kPrincipalComponents:
      return std::make_unique<PcReconstructor>(trajectory, U);
    case ReconstructionMethod::kProjection:
      return std::make_unique<ProjectionReconstructor>(trajectory, U, s.validEntriesMethod,
                                                       s.missingEntriesPriority);
    case ReconstructionMethod::kIterative:
    case ReconstructionMethod::kStateSpace:
    case ReconstructionMethod::kLinear:
    case ReconstructionMethod::kCombined:
      break;  // GapFiller
  }
  throw ExceptionUnknownReconstructionMethod();
}

// The fields of the forecast's group.
void CopyForecastSettings(const AnalysisSettings& from, AnalysisSettings& to) {
  // Used both to store a forecast's parameters after Forecast and, with default settings as the
  // source, to clear them when a new reconstruction drops the forecast.
  to.forecastSteps = from.forecastSteps;
  to.forecastMethod = from.forecastMethod;
  to.forecastBackward = from.forecastBackward;
  to.forecastInterval = from.forecastInterval;
  to.forecastLevel = from.forecastLevel;
  to.forecastReplicates = from.forecastReplicates;
  to.forecastSeed = from.forecastSeed;
}

// True only for the two methods built by MakeReconstructor; the gap-filling methods are tested
// separately with FillsGaps.
bool KnownMethod(ReconstructionMethod method) {
  return method == ReconstructionMethod::kPrincipalComponents ||
         method == ReconstructionMethod::kProjection;
}

// The settings of a new decomposition: its own fields, the later steps' at
// their defaults.
AnalysisSettings DecompositionSettings(const AnalysisSettings& s) {
  // Used when a decomposition or a choice is committed, so that reconstruction, Cadzow, forecast
  // and w-correlation parameters never outlive the results they describe.
  AnalysisSettings out;
  out.windowLength = s.windowLength;
  out.threshold = s.threshold;
  out.covarianceMethod = s.covarianceMethod;
  out.eigentriplesComputed = s.eigentriplesComputed;
  out.centring = s.centring;
  return out;
}

}  // namespace

// --- the series ------------------------------------------------------------------

void SsaPipeline::SetSeries(MaskedSeries series) {
  // A new series drops every result and returns all settings to their defaults. The series is held
  // as a shared const pointer so that trajectories built later can refer to it.
  series_ = std::make_shared<const MaskedSeries>(std::move(series));
  settings_ = AnalysisSettings();
  decomposition_.reset();
  choice_.reset();
  reconstruction_.reset();
  curves_.reset();
  deviations_.reset();
  wcorrelations_.reset();
  periods_.reset();
  forecast_.reset();
  crossValidation_.reset();
}

// --- rules ---------------------------------------------------------------------

void SsaPipeline::CheckSeriesLength(int N) {
  // With N < 3 no window length satisfies 2 <= L <= N - 1.
  if (N < 3) throw ExceptionSeriesTooShort();
}

// Example: N = 10, L = 12 gives 9. For N = 2, L = 5 becomes 1 and then 2, so the result can exceed
// N - 1 when N < 3.
int SsaPipeline::ClampWindowLength(int N, int L) {
  if (L >= N) L = N - 1;
  if (L < 2) L = 2;
  return L;
}

int SsaPipeline::DefaultWindowLength(int N) {
  // N = 7 gives 3 + 1 = 4 and N = 8 gives 4 + 0 = 4; (N + 1) / 2 would overflow at the largest
  // int.
  return ClampWindowLength(N, N / 2 + N % 2);  // ceil(N / 2) without overflow
}

void SsaPipeline::CheckPresentValues() const {
  // Counts present values, not the length: a series with at most two of them has no usable window.
  if (series_->CountValid() <= 2) throw ExceptionNoConvenientWindowLength();
}

void SsaPipeline::CheckWindowLength(int L) const {
  if (L < 2 || L > length() - 1) throw ExceptionWindowLength();
}

void SsaPipeline::CheckEigentriples(const std::vector<unsigned char>& flags, int L) {
  // Flags up to index L are in range; a set flag at 1-based position L + 1 or later raises with
  // that position. A negative L counts as 0, so every set flag is then out of range. A flag vector
  // shorter than L is accepted.
  for (size_t i = static_cast<size_t>(std::max(L, 0)); i < flags.size(); ++i) {
    if (flags[i] != 0) throw ExceptionEigentripleOutOfRange(static_cast<int>(i) + 1, L);
  }
}

void SsaPipeline::CheckCombination(const SeriesApplicability& a, ReconstructionMethod method) {
  // Both-covered is always required. Principal components additionally need a.principalComponents,
  // while the projection method does not.
  if (!((a.principalComponents || method == ReconstructionMethod::kProjection) && a.bothCovered)) {
    throw ExceptionImposibleToCombine();
  }
}

void SsaPipeline::CheckCombination(ReconstructionMethod method) const {
  // Reads the current choice and decomposition, so it throws ExceptionStepNotRun before a choice
  // is made.
  CheckCombination(applicability(), method);
}

void SsaPipeline::CheckCadzowWindowLength(int Lc) const {
  const int L = windowLength();
  // The Cadzow window can never be shorter than the committed analysis window.
  if (Lc < L || Lc > length() - 1) throw ExceptionWrongCadzowWL();
}

void SsaPipeline::CheckCadzowIterations(int n) {
  if (n <= 0) throw ExceptionWrongCadzowIterationsNumber();
}

void SsaPipeline::CheckComparisonLength(int n) const {
  if (n != length()) throw ExceptionLengthsDiffer();
}

DecompositionPlan::Inputs SsaPipeline::PlanInputs(const AnalysisSettings& s,
                                                 bool seriesComplete) {
  // keptComplete holds when only full columns are kept (threshold 0) or when the series has no
  // gaps. chosen is at least 1, so the plan never sizes its buffers for zero eigentriples.
  DecompositionPlan::Inputs in;
  in.computedSetting = s.eigentriplesComputed;
  in.method = s.covarianceMethod;
  in.keptComplete = s.threshold == 0 || seriesComplete;
  in.reconstruction = s.reconstructionMethod;
  int chosen = 0;
  for (unsigned char f : s.eigentriples) chosen += f != 0;
  in.chosen = std::max(chosen, 1);
  return in;
}

// Sizes the projection method on a complete series with default settings.
std::uint64_t SsaPipeline::FootprintBytes(int N, int L, int iterations) {
  AnalysisSettings defaults;
  defaults.reconstructionMethod = ReconstructionMethod::kProjection;
  return FootprintBytes(N, L, defaults, true, iterations);
}

std::uint64_t SsaPipeline::FootprintBytes(int N, int L, const AnalysisSettings& s,
                                          bool seriesComplete, int iterations) {
  return DecompositionPlan(N, L, PlanInputs(s, seriesComplete)).bytes(iterations);
}

void SsaPipeline::CheckMemory(int N, int L, int iterations) {
  CheckMemory(N, L, iterations, AvailableMemoryBytes());
}

void SsaPipeline::CheckMemory(int N, int L, int iterations,
                              std::optional<std::uint64_t> available) {
  AnalysisSettings defaults;
  defaults.reconstructionMethod = ReconstructionMethod::kProjection;
  CheckMemory(N, L, defaults, true, iterations, available);
}

void SsaPipeline::CheckMemory(int N, int L, const AnalysisSettings& s, bool seriesComplete,
                              int iterations, std::optional<std::uint64_t> available) {
  // With no figure for available memory the check is skipped entirely.
  if (!available) return;
  const DecompositionPlan::Inputs in = PlanInputs(s, seriesComplete);
  if (DecompositionPlan(N, L, in).bytes(iterations) <= *available) return;
  // When the plan does not fit, the message gives the largest fitting window (or says none fits)
  // and, when the plan finds one, another way to run window L that fits.
  const int largest = DecompositionPlan::LargestFittingWindow(N, in, iterations, *available);
  std::string advice = largest >= 2 ? "\nThe largest window length that fits is " +
                                          std::to_string(largest) + "."
                                    : std::string("\nNo window length fits.");
  if (const auto other = DecompositionPlan::AlternativeThatFits(N, L, in, iterations, *available)) {
    advice += "\nWindow length " + std::to_string(L) + " fits " + *other + ".";
  }
  throw ExceptionNotEnoughMemory(N, L, iterations, advice);
}

// --- steps ----------------------------------------------------------------------

namespace {

// Runs the solver for k between begin/show and hide of progress (when given).
RoadEigentriples::Eigentriples ComputeWithProgress(const RoadEigentriples::Source& source, int k,
                                                   ProgressSink* progress) {
  // Progress where the iterative solver runs (the full decomposition is one call).
  const int L = source.trajectory.rows();
  // Progress is shown only when the iterative solver runs: fewer than L eigentriples, L >= 3, and
  // either no stored covariance or an iterative solve that LeadingEigenStep judges worthwhile. A
  // full decomposition is one call without progress.
  const bool iterates = k < L && L >= 3 &&
                        (source.covariance == nullptr || LeadingEigenStep::IterativePays(L, k));
  if (progress == nullptr || !iterates) return RoadEigentriples::Compute(source, k);
  // The progress range is the solver's expected number of products for L and k.
  const ProgressBracket bracket(progress,
                               RoadEigentriples::ExpectedProducts(source.trajectory.rows(), k));
  return RoadEigentriples::Compute(source, k, progress);
}

}  // namespace

SsaPipeline::Decomposition SsaPipeline::ComputeDecomposition(const AnalysisSettings& s,
                                                             ProgressSink* progress) const {
  // Const: builds a candidate without touching the pipeline's state.
  const int L = s.windowLength;
  // The gap-filling methods rebuild the completed series, not this
  // trajectory: for them every lagged vector is kept (gaps at the offset),
  // whatever the threshold, so that no gap pattern refuses their analysis.
  const int t = FillsGaps(s.reconstructionMethod) ? L : s.threshold;
  // A centred analysis works on the series less its offset (gaps at 0).
  const SeriesCentring centring(*series_, EffectiveCentring(s));
  // The uncentred analysis shares series_ itself; only a centred one makes a copy.
  std::shared_ptr<const MaskedSeries> analysed = series_;
  if (centring.method() != CentringMethod::None) {
    MaskedSeries centred = centring.Remove(*series_);
    for (int i = 1; i <= centred.length(); ++i) {
      if (!centred.isValid(i)) centred.value(i) = 0.0;
    }
    analysed = std::make_shared<const MaskedSeries>(std::move(centred));
  }
  HankelTrajectory trajectory(analysed, L);
  // Same rule as the threshold check elsewhere: some column must keep at least L - t present
  // elements. Example: L = 5, t = 1 needs a column with 4 present elements.
  if (t < 0 || t > L) throw ExceptionThresholdOutOfRange();
  bool anyKept = false;
  for (int j = 1; j <= trajectory.cols() && !anyKept; ++j) {
    anyKept = trajectory.validCount(j) >= L - t;
  }
  if (!anyKept) throw ExceptionThresholdDeleteAllVectors();
  // Called only to raise on an unknown covariance method before any costly work; the builder it
  // returns is discarded.
  CovarianceBuilder::Create(s.covarianceMethod);  // ExceptionUnknownCovarianceMethod

  HankelTrajectory kept = trajectory.Keep(L - t);
  const int k = DecompositionPlan::ComputedCount(L, s.eigentriplesComputed);
  // The road depends on N, L, k, the covariance method and whether the SVD covariance product
  // applies to the kept columns.
  const EigenRoad road = DecompositionPlan::RoadFor(length(), L, k, s.covarianceMethod,
                                                    SvdCovarianceProduct::Applies(kept));
  Decomposition d;
  // Both trajectories are moved into the source, so from here on they are read through d.source.
  d.source = RoadEigentriples::Prepare(road, s.covarianceMethod, std::move(trajectory),
                                       std::move(kept));
  RoadEigentriples::Eigentriples e = ComputeWithProgress(d.source, k, progress);
  d.eigenvalues = std::move(e.eigenvalues);
  d.shares = std::move(e.shares);
  d.eigenvectors = std::move(e.eigenvectors);
  d.sharesOfTrace = e.sharesOfTrace;
  // The centring is kept so that the reconstruction can add the offset back.
  d.centring = centring;
  return d;
}

void SsaPipeline::Decompose(const AnalysisSettings& s) {
  NullProgress none;
  Decompose(s, none);
}

void SsaPipeline::Decompose(const AnalysisSettings& s, ProgressSink& progress) {
  CheckPresentValues();
  CheckWindowLength(s.windowLength);
  // The decomposition with the least the reconstruction can take (its own
  // step checks the method chosen then).
  AnalysisSettings planned = s;
  planned.reconstructionMethod = ReconstructionMethod::kPrincipalComponents;
  // Zero iterations: this plan covers a plain decomposition, not Cadzow.
  CheckMemory(length(), s.windowLength, planned, series_->CountValid() == length(), 0,
              AvailableMemoryBytes());
  // The memory check and the computation both run before any state changes, so a failure leaves
  // the previous analysis intact.
  Decomposition candidate = ComputeDecomposition(s, &progress);
  AnalysisSettings committed = DecompositionSettings(s);

  // The threshold curves and the cross-validation depend only on the series and survive the
  // commit; every later step's result is dropped, periods included.
  decomposition_ = std::move(candidate);
  choice_.reset();
  reconstruction_.reset();
  deviations_.reset();
  wcorrelations_.reset();
  periods_.reset();
  forecast_.reset();
  // The choice's flags and the later steps' parameters go back to their defaults.
  settings_ = std::move(committed);
}

SsaPipeline::Decomposition SsaPipeline::ExtendedDecomposition(int k,
                                                              ProgressSink* progress) const {
  const Decomposition& d = decomposition();
  Decomposition out;
  // The source (trajectories, road, stored covariance) is reused rather than rebuilt.
  out.source = d.source;
  RoadEigentriples::Eigentriples e = ComputeWithProgress(d.source, k, progress);
  // The choice stays with its eigentriples.
  for (int i = 1; i <= d.eigenvalues.length() && i <= k; ++i) {
    // Selection flags carry over only for indices present in both the old and the new set.
    e.eigenvalues.setValid(i, d.eigenvalues.isValid(i));
  }
  out.eigenvalues = std::move(e.eigenvalues);
  out.shares = std::move(e.shares);
  out.eigenvectors = std::move(e.eigenvectors);
  out.sharesOfTrace = e.sharesOfTrace;
  return out;
}

void SsaPipeline::ComputeEigentriples(int k) {
  NullProgress none;
  ComputeEigentriples(k, none);
}

void SsaPipeline::ComputeEigentriples(int k, ProgressSink& progress) {
  const int L = windowLength();
  // k is clamped to L, and a request for no more than what is already computed does nothing, so
  // the count never shrinks.
  k = std::min(k, L);
  if (k <= computedCount()) return;
  Decomposition candidate = ExtendedDecomposition(k, &progress);
  // The periods, when known, follow the eigentriples computed.
  std::optional<std::vector<std::optional<double>>> periods;
  // Periods are recomputed only when they had been computed before, and are committed together
  // with the new decomposition.
  if (periods_) periods = PeriodsOf(candidate);
  decomposition_ = std::move(candidate);
  if (periods) periods_ = std::move(periods);
}

void SsaPipeline::ComputeThresholdCurves(int L) {
  CheckWindowLength(L);
  // Independent of the decomposition: built from the raw, uncentred series at any valid L.
  Curves candidate{L, ThresholdCurves::Of(HankelTrajectory(series_, L))};
  curves_ = std::move(candidate);
}

void SsaPipeline::SelectEigentriples(const std::vector<unsigned char>& flags) {
  if (!decomposition_) throw ExceptionNoEVSelected();
  const int L = windowLength();
  if (L == 0) throw ExceptionNoEVSelected();
  // Out-of-range flags are rejected before anything else, so the loop below only sees indices up
  // to L.
  CheckEigentriples(flags, L);
  // highest is the largest selected 1-based index. Example: computed 4, flags select 2 and 6,
  // giving highest = 6, which forces an extension to 6 eigentriples.
  int highest = 0;
  for (int i = 1; i <= L && static_cast<size_t>(i) <= flags.size(); ++i) {
    if (flags[i - 1] != 0) highest = i;
  }
  if (highest == 0) throw ExceptionNoEVSelected();
  // A choice beyond the computed eigentriples has them computed first.
  std::optional<Decomposition> extended;
  if (highest > computedCount()) extended = ExtendedDecomposition(highest, nullptr);
  std::optional<std::vector<std::optional<double>>> periods;
  if (extended && periods_) periods = PeriodsOf(*extended);
  const Decomposition& d = extended ? *extended : *decomposition_;
  const int k = d.eigenvalues.length();
  MaskedSeries chosen(k);
  // normalized always has L entries; selected ones become 1, and those past the computed count
  // stay 0.
  std::vector<unsigned char> normalized(static_cast<size_t>(L), 0);
  for (int i = 1; i <= k; ++i) {
    const bool on = static_cast<size_t>(i) <= flags.size() && flags[i - 1] != 0;
    chosen.setValid(i, on);
    normalized[i - 1] = on ? 1 : 0;
  }
  Choice candidate{EigenStep::SelectedColumns(d.eigenvectors, chosen)};
  // Keeps the decomposition's fields and the w-correlation count; all later parameters return to
  // their defaults.
  AnalysisSettings committed = DecompositionSettings(settings_);
  committed.wcorrelationCount = settings_.wcorrelationCount;

  if (extended) decomposition_ = std::move(*extended);
  if (periods) periods_ = std::move(periods);
  // The selection lives in the eigenvalues' flags. chosen was sized to the same length, so
  // swapping the flags keeps the lengths consistent.
  decomposition_->eigenvalues.flags().swap(chosen.flags());
  choice_ = std::move(candidate);
  // W-correlations and periods depend only on the eigenvectors and survive a new choice.
  reconstruction_.reset();
  deviations_.reset();
  forecast_.reset();
  committed.eigentriples.swap(normalized);
  settings_ = std::move(committed);
}

SsaPipeline::Reconstruction SsaPipeline::ComputeReconstruction(const AnalysisSettings& s,
                                                               ProgressSink* progress) const {
  const Decomposition& d = decomposition();
  Reconstruction r;
  if (FillsGaps(s.reconstructionMethod)) {
    // The gap-filling branch uses the committed choice in settings_ and the current window, not
    // s's own eigentriples or window length.
    AnalysisSettings fill = s;
    fill.windowLength = windowLength();
    std::vector<int> chosen;
    for (size_t i = 0; i < settings_.eigentriples.size(); ++i) {
      if (settings_.eigentriples[i] != 0) chosen.push_back(static_cast<int>(i) + 1);
    }
    GapFiller::Result g = GapFiller::Fill(*series_, fill, chosen, progress);
    r.reconstructed.Resize(length());
    r.reconstructed.values() = std::move(g.reconstructed);
    // GapFiller returns a value at every position, so all of them are flagged present.
    r.reconstructed.SetAllValid(true);
    r.details = std::move(g.details);
    return r;
  }
  const std::unique_ptr<Reconstructor> reconstructor =
      MakeReconstructor(s, d.source.trajectory, choice().selectedEigenvectors);
  r.reconstructed = reconstructor->Reconstruct();
  r.details.centring = d.centring.method();
  if (d.centring.method() != CentringMethod::None) {
    // A centred analysis reconstructs the series less its offset; the offset is added back
    // position by position.
    for (int t = 1; t <= r.reconstructed.length(); ++t) r.reconstructed.value(t) += d.centring.offset(t);
  }
  const ResidualFillMethod residual = EffectiveResidualFill(s);
  if (residual != ResidualFillMethod::None) {
    // The residual fill is applied last, to the values already carrying the offset.
    GapFiller::AddResidualFill(*series_, residual, r.reconstructed.values(), r.details);
  }
  return r;
}

void SsaPipeline::CommitReconstruction(Reconstruction r, const AnalysisSettings& s) noexcept {
  reconstruction_ = std::move(r);
  deviations_.reset();
  forecast_.reset();
  // Only the reconstruction's own parameters are taken from s. Cadzow and forecast parameters
  // return to defaults because their results were just dropped.
  settings_.reconstructionMethod = s.reconstructionMethod;
  settings_.validEntriesMethod = s.validEntriesMethod;
  settings_.missingEntriesPriority = s.missingEntriesPriority;
  settings_.residualFill = s.residualFill;
  settings_.iterativeTolerance = s.iterativeTolerance;
  settings_.iterativeMaxIterations = s.iterativeMaxIterations;
  settings_.stateSpacePeriod = s.stateSpacePeriod;
  const AnalysisSettings defaults;
  settings_.cadzowWindowLength = defaults.cadzowWindowLength;
  settings_.cadzowIterations = defaults.cadzowIterations;
  CopyForecastSettings(defaults, settings_);
}

void SsaPipeline::Reconstruct(const AnalysisSettings& s) {
  NullProgress none;
  Reconstruct(s, none);
}

void SsaPipeline::Reconstruct(const AnalysisSettings& s, ProgressSink& progress) {
  // Called only to raise ExceptionStepNotRun when no choice has been made.
  choice();  // ExceptionStepNotRun before the choice
  const bool fills = FillsGaps(s.reconstructionMethod);
  if (!fills && !KnownMethod(s.reconstructionMethod)) throw ExceptionUnknownReconstructionMethod();
  if (!fills) CheckCombination(s.reconstructionMethod);
  // The reconstruction's own buffers (the projection's grow as L^2).
  AnalysisSettings planned = settings_;
  planned.reconstructionMethod = s.reconstructionMethod;
  // The plan uses the eigentriple count actually computed, which can exceed the setting after
  // extensions.
  planned.eigentriplesComputed = computedCount();
  CheckMemory(length(), windowLength(), planned, series_->CountValid() == length(), 0,
              AvailableMemoryBytes());
  CommitReconstruction(ComputeReconstruction(s, &progress), s);
}

std::optional<std::string> SsaPipeline::RunCadzowIterations(const AnalysisSettings& s,
                                                            ProgressSink& progress,
                                                            const MaskedSeries* comparison,
                                                            const CadzowObserver& observer) {
  // Requires an existing reconstruction, which seeds the first iteration and is kept if none
  // succeeds.
  const Reconstruction& before = reconstruction();
  const int n = s.cadzowIterations;
  const int Lc = s.cadzowWindowLength;
  const bool fills = FillsGaps(s.reconstructionMethod);
  if (!fills && !KnownMethod(s.reconstructionMethod)) throw ExceptionUnknownReconstructionMethod();
  CheckCadzowWindowLength(Lc);
  CheckCadzowIterations(n);
  if (comparison != nullptr) CheckComparisonLength(comparison->length());
  {
    AnalysisSettings planned = s;
    // Each iteration analyses a gapless series at window Lc, so the memory check runs for n
    // iterations on a complete series.
    planned.SetWindowLength(Lc);
    planned.threshold = Lc;
    CheckMemory(length(), Lc, planned, true, n, AvailableMemoryBytes());
  }

  // Every iteration: the covariance step at Lc keeping every lagged vector
  // (a threshold of Lc), the leading k eigentriples, the reconstruction.
  AnalysisSettings iteration = s;
  iteration.SetWindowLength(Lc);
  iteration.threshold = Lc;
  // The iterations run on the reconstruction, which has no gaps: after a
  // gap-filling method they are those of the SSA of a complete series (the
  // projection's, with the centring set, none by default).
  if (fills) iteration.reconstructionMethod = ReconstructionMethod::kProjection;
  // The iterations always use the leading eigentriples, as many as are selected (at most Lc).
  // Example: 3 selected gives flags 1,1,1,0,..., whichever three they were.
  std::vector<unsigned char> leading(static_cast<size_t>(Lc), 0);
  std::fill(leading.begin(), leading.begin() + std::min(selectedCount(), Lc), 1);
  MaskedSeries valid(n);
  MaskedSeries missing(n);
  valid.values().setZero();
  missing.values().setZero();
  MaskedSeries current = before.reconstructed;
  std::optional<MaskedSeries> last;
  std::optional<std::string> failure;

  progress.begin(0, n);
  progress.show();
  int done = 0;
  try {
    // A separate pipeline does the work; this one changes only in the commit after the loop.
    SsaPipeline working;
    for (int j = 1; j <= n; ++j) {
      // SetSeries clears the working pipeline's results and settings before each iteration.
      working.SetSeries(current);
      working.Decompose(iteration);
      working.SelectEigentriples(leading);
      // Committed directly, without Reconstruct's memory and combination checks.
      working.CommitReconstruction(working.ComputeReconstruction(iteration), iteration);
      last = working.reconstructed();
      if (observer) observer(j, working);
      progress.step();
      if (comparison != nullptr) {
        // Deviations are measured against the original series' flags, not those of the iterated
        // input.
        const Deviations d = DeviationsBySourceFlags(*last, *series_, *comparison);
        valid.value(j) = d.valid;
        missing.value(j) = d.missing;
      }
      // Only the values are replaced; current keeps the flags of the first reconstruction.
      current.values() = last->values();
      done = j;
      // The user's stop: the iterations done so far are the result.
      if (j < n && progress.cancelled()) break;
    }
  } catch (const AbstractException& e) {
    // An engine error stops the loop but keeps the last completed iteration; its message is
    // returned rather than thrown.
    failure = e.message();
  } catch (...) {
    // Any other exception hides the progress and propagates, with this pipeline unchanged.
    progress.hide();
    throw;
  }
  progress.hide();

  Reconstruction result;
  if (last) {
    result.reconstructed = std::move(*last);
  } else {
    // No iteration completed: the earlier reconstruction is kept, still marked as Cadzow's.
    result.reconstructed = before.reconstructed;
  }
  result.byCadzow = true;
  // Stopped by the user: the deviations of the iterations done.
  const int kept = failure ? n : std::max(done, 1);
  if (kept < n) {
    MaskedSeries v(kept), m(kept);
    for (int j = 1; j <= kept; ++j) {
      v.set(j, valid.value(j), valid.isValid(j));
      m.set(j, missing.value(j), missing.isValid(j));
    }
    valid = std::move(v);
    missing = std::move(m);
  }
  DeviationSeries deviations{std::move(valid), std::move(missing)};

  // The commit resets deviations_ and the Cadzow settings, so both are written after it.
  CommitReconstruction(std::move(result), s);
  deviations_ = std::move(deviations);
  settings_.cadzowWindowLength = Lc;
  settings_.cadzowIterations = kept;
  return failure;
}

void SsaPipeline::Compare(const MaskedSeries& comparison) {
  const Reconstruction& r = reconstruction();
  CheckComparisonLength(comparison.length());
  const Deviations d = DeviationsBySourceFlags(r.reconstructed, *series_, comparison);
  // A single comparison gives deviation series of length 1.
  DeviationSeries candidate{MaskedSeries(1), MaskedSeries(1)};
  candidate.valid.value(1) = d.valid;
  candidate.missing.value(1) = d.missing;
  deviations_ = std::move(candidate);
}

void SsaPipeline::Run(const AnalysisSettings& s) {
  CheckPresentValues();
  CheckWindowLength(s.windowLength);
  CheckEigentriples(s.eigentriples, s.windowLength);
  // Memory is checked with the full settings before any step runs. A later step that fails still
  // leaves the earlier steps committed.
  CheckMemory(length(), s.windowLength, s, series_->CountValid() == length(), 0,
              AvailableMemoryBytes());
  Decompose(s);
  SelectEigentriples(s.eigentriples);
  Reconstruct(s);
}

// --- the signal's tools -----------------------------------------------------------

void SsaPipeline::ComputeWCorrelations(const AnalysisSettings& s, ProgressSink& progress) {
  const Decomposition& d = decomposition();
  const int L = windowLength();
  int k = s.wcorrelationCount;
  if (k < 0 || k > L) throw ExceptionWCorrelationCount();
  // A count of 0 takes the default derived from the eigenvalues.
  if (k == 0) k = WCorrelation::DefaultCount(d.eigenvalues.values());
  // A matrix of the same size is reused without recomputing.
  if (wcorrelations_ && wcorrelations_->rows() == k) return;
  // A count beyond the computed eigentriples has them computed first, in the
  // same commit.
  std::optional<Decomposition> extended;
  if (k > computedCount()) extended = ExtendedDecomposition(k, &progress);
  const Decomposition& used = extended ? *extended : d;
  const WCorrelation w(used.source.trajectory, used.eigenvectors.values(), k, progress);
  Matrix candidate = w.matrix();
  std::optional<std::vector<std::optional<double>>> periods;
  if (extended && periods_) periods = PeriodsOf(*extended);

  // An extension and its periods are committed together with the matrix, after everything has been
  // computed.
  if (extended) {
    decomposition_ = std::move(*extended);
    if (periods) periods_ = std::move(periods);
  }
  wcorrelations_ = std::move(candidate);
  settings_.wcorrelationCount = k;
}

std::vector<std::optional<double>> SsaPipeline::PeriodsOf(const Decomposition& d) {
  const int L = static_cast<int>(d.eigenvectors.values().rows());
  const EigenvectorPeriods found(d.eigenvectors.values(),
                                 static_cast<int>(d.eigenvectors.values().cols()));
  std::vector<std::optional<double>> periods = found.periods();
  // A vector with less than one cycle in the window has no period to name.
  for (std::optional<double>& T : periods) {
    // The negated test also drops a NaN period, since NaN <= L is false.
    if (T && !(*T <= L)) T.reset();
  }
  return periods;
}

void SsaPipeline::ComputePeriods() {
  const Decomposition& d = decomposition();
  // Periods are computed once per decomposition. Decompose resets them, and the extensions update
  // them.
  if (periods_) return;
  std::vector<std::optional<double>> candidate = PeriodsOf(d);
  periods_ = std::move(candidate);
}

void SsaPipeline::Forecast(const AnalysisSettings& s, ProgressSink& progress) {
  const Reconstruction& r = reconstruction();
  ForecastStep::CheckSettings(s);
  // A reconstruction holding infinities or NaN cannot be continued.
  if (!r.reconstructed.values().allFinite()) throw ExceptionForecasting();
  // Every bootstrap series is analysed as the current results were.
  const AnalysisSettings analysis = settings_;
  const auto reanalyse = [&analysis](const MaskedSeries& x) {
    SsaPipeline working(x);
    working.Decompose(analysis);
    working.SelectEigentriples(analysis.eigentriples);
    working.Reconstruct(analysis);
    return ForecastStep::Analysis{working.reconstructed().values(),
                                  working.selectedEigenvectors().values()};
  };
  ForecastResult candidate =
      ForecastStep::Run(*series_, r.reconstructed.values(), choice().selectedEigenvectors.values(),
                        s, reanalyse, progress);
  // A recurrence whose roots lie outside the unit circle grows without bound:
  // values beyond the range of doubles are no forecast.
  for (const Vector* v : {&candidate.forward, &candidate.backward, &candidate.lower,
                          &candidate.upper, &candidate.backwardLower, &candidate.backwardUpper}) {
    // All six vectors are checked, the interval bounds included, before anything is stored.
    if (!v->allFinite()) throw ExceptionForecastNotFinite();
  }
  forecast_ = std::move(candidate);
  // Stores only the forecast's group of settings; the analysis settings are unchanged.
  CopyForecastSettings(s, settings_);
}

void SsaPipeline::CrossValidate(const AnalysisSettings& s, const FillChoiceRequest& request,
                                ProgressSink& progress) {
  CheckPresentValues();
  // The principal components' and the projection's fills are analyses of
  // their own on each hidden sample.
  const TrajectoryFill trajectoryFill = [](const MaskedSeries& x, const AnalysisSettings& one) {
    // Each hidden-sample analysis runs the whole pipeline, so its own checks apply to it.
    SsaPipeline p(x);
    p.Run(one);
    return Vector(p.reconstructed().values());
  };
  FillChoiceResult candidate = FillChoice::Run(*series_, s, request, &progress, trajectoryFill);
  // Independent of the other results; Decompose does not clear it.
  crossValidation_ = std::move(candidate);
}

// --- results ----------------------------------------------------------------------

const SsaPipeline::Decomposition& SsaPipeline::decomposition() const {
  if (!decomposition_) throw ExceptionStepNotRun(kDecompositionStep);
  return *decomposition_;
}

const SsaPipeline::Choice& SsaPipeline::choice() const {
  if (!choice_) throw ExceptionStepNotRun(kChoiceStep);
  return *choice_;
}

const SsaPipeline::Reconstruction& SsaPipeline::reconstruction() const {
  if (!reconstruction_) throw ExceptionStepNotRun(kReconstructionStep);
  return *reconstruction_;
}

const HankelTrajectory& SsaPipeline::trajectory() const {
  return decomposition().source.trajectory;
}
const HankelTrajectory& SsaPipeline::keptTrajectory() const { return decomposition().source.kept; }
const Matrix& SsaPipeline::covariance() const {
  const Decomposition& d = decomposition();
  // Only some roads keep a covariance matrix; hasStoredCovariance tells beforehand.
  if (!d.source.covariance) throw ExceptionStepNotRun(kStoredCovariance);
  return *d.source.covariance;
}
bool SsaPipeline::hasStoredCovariance() const {
  return decomposition_ && decomposition_->source.covariance != nullptr;
}
EigenRoad SsaPipeline::road() const { return decomposition().source.road; }
const MaskedSeries& SsaPipeline::eigenvalues() const { return decomposition().eigenvalues; }
const MaskedSeries& SsaPipeline::shares() const { return decomposition().shares; }
bool SsaPipeline::sharesRelativeToTrace() const { return decomposition().sharesOfTrace; }
const MaskedMatrix& SsaPipeline::eigenvectors() const { return decomposition().eigenvectors; }
// The number of computed eigentriples, which grows with extensions up to L.
int SsaPipeline::computedCount() const { return decomposition().eigenvalues.length(); }
// Read from the trajectory, so it throws before any decomposition.
int SsaPipeline::windowLength() const { return decomposition().source.trajectory.rows(); }
int SsaPipeline::selectedCount() const { return decomposition().eigenvalues.CountValid(); }

const MaskedMatrix& SsaPipeline::selectedEigenvectors() const {
  return choice().selectedEigenvectors;
}

SeriesApplicability SsaPipeline::applicability() const {
  // r is the number of columns of the committed choice.
  const int r = choice().selectedEigenvectors.cols();
  return ComputeSeriesApplicability(decomposition().source.trajectory, r);
}

const MaskedSeries& SsaPipeline::reconstructed() const { return reconstruction().reconstructed; }
const MaskedSeries& SsaPipeline::residuals() const {
  const Reconstruction& r = reconstruction();
  Reconstruction::LazyResiduals& lazy = *r.residuals;
  // Residuals are built at most once per reconstruction, even through this const accessor, since
  // the lazy holder is reached through a pointer.
  std::call_once(lazy.made, [&] { lazy.value = Residuals(*series_, r.reconstructed); });
  return lazy.value;
}
bool SsaPipeline::reconstructedByCadzow() const { return reconstruction().byCadzow; }
const FillDetails& SsaPipeline::fillDetails() const { return reconstruction().details; }

int SsaPipeline::thresholdCurvesWindowLength() const {
  if (!curves_) throw ExceptionStepNotRun(kCurvesStep);
  return curves_->windowLength;
}
const MaskedSeries& SsaPipeline::columnsAfterDeletion() const {
  if (!curves_) throw ExceptionStepNotRun(kCurvesStep);
  return curves_->curves.columnsAfterDeletion;
}
const MaskedSeries& SsaPipeline::distortedRatio() const {
  if (!curves_) throw ExceptionStepNotRun(kCurvesStep);
  return curves_->curves.distortedRatio;
}

const MaskedSeries& SsaPipeline::cadzowDeviationValid() const {
  if (!deviations_) throw ExceptionStepNotRun(kDeviationsStep);
  return deviations_->valid;
}
const MaskedSeries& SsaPipeline::cadzowDeviationMissing() const {
  if (!deviations_) throw ExceptionStepNotRun(kDeviationsStep);
  return deviations_->missing;
}

const Matrix& SsaPipeline::wcorrelations() const {
  if (!wcorrelations_) throw ExceptionStepNotRun(kWCorrelationsStep);
  return *wcorrelations_;
}

const std::vector<std::optional<double>>& SsaPipeline::periods() const {
  if (!periods_) throw ExceptionStepNotRun(kPeriodsStep);
  return *periods_;
}

const ForecastResult& SsaPipeline::forecast() const {
  if (!forecast_) throw ExceptionStepNotRun(kForecastStep);
  return *forecast_;
}

const FillChoiceResult& SsaPipeline::crossValidation() const {
  if (!crossValidation_) throw ExceptionStepNotRun(kCrossValidationStep);
  return *crossValidation_;
}

Deviations SsaPipeline::ComputeDeviations(const MaskedSeries& a, const MaskedSeries& b) {
  // Here the flags of a and b themselves decide, unlike DeviationsBySourceFlags, which uses the
  // source's flags.
  const auto both = [&](int t) { return a.isValid(t) && b.isValid(t); };
  Deviations out;
  out.valid = RootMeanSquareDifference(a, b, both);
  out.missing = RootMeanSquareDifference(a, b, [&](int t) { return !both(t); });
  return out;
}

}  // namespace vorel
