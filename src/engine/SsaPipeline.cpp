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
#include "engine/MemoryBudget.h"
#include "engine/ProjectionReconstructor.h"
#include "engine/Reconstructor.h"
#include "engine/WCorrelation.h"

namespace vorel {

namespace {

constexpr const char* kDecompositionStep = "The eigen-decomposition";
constexpr const char* kChoiceStep = "The choice of eigentriples";
constexpr const char* kReconstructionStep = "The reconstruction";
constexpr const char* kCurvesStep = "The additional information (the threshold curves)";
constexpr const char* kDeviationsStep = "The comparison";
constexpr const char* kWCorrelationsStep = "The w-correlation matrix";
constexpr const char* kPeriodsStep = "The periods of the eigenvectors";
constexpr const char* kForecastStep = "The forecast";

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
  if (count == 0) return 0.0;
  if (std::isfinite(sum)) return std::sqrt(sum / count);
  double scale = 0.0;
  for (int t = 1; t <= n; ++t) {
    if (taken(t)) scale = std::max(scale, std::abs(a.value(t) - b.value(t)));
  }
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
  const auto both = [&](int t) { return source.isValid(t) && comparison.isValid(t); };
  Deviations d;
  d.valid = RootMeanSquareDifference(reconstructed, comparison, both);
  d.missing = RootMeanSquareDifference(reconstructed, comparison, [&](int t) { return !both(t); });
  return d;
}

// series - reconstructed, with the series' flags.
MaskedSeries Residuals(const MaskedSeries& series, const MaskedSeries& reconstructed) {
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
  switch (s.reconstructionMethod) {
    case ReconstructionMethod::kPrincipalComponents:
      return std::make_unique<PcReconstructor>(trajectory, U);
    case ReconstructionMethod::kProjection:
      return std::make_unique<ProjectionReconstructor>(trajectory, U, s.validEntriesMethod,
                                                       s.missingEntriesPriority);
  }
  throw ExceptionUnknownReconstructionMethod();
}

// The fields of the forecast's group.
void CopyForecastSettings(const AnalysisSettings& from, AnalysisSettings& to) {
  to.forecastSteps = from.forecastSteps;
  to.forecastMethod = from.forecastMethod;
  to.forecastBackward = from.forecastBackward;
  to.forecastInterval = from.forecastInterval;
  to.forecastLevel = from.forecastLevel;
  to.forecastReplicates = from.forecastReplicates;
  to.forecastSeed = from.forecastSeed;
}

bool KnownMethod(ReconstructionMethod method) {
  return method == ReconstructionMethod::kPrincipalComponents ||
         method == ReconstructionMethod::kProjection;
}

// The settings of a new decomposition: its own fields, the later steps' at
// their defaults.
AnalysisSettings DecompositionSettings(const AnalysisSettings& s) {
  AnalysisSettings out;
  out.windowLength = s.windowLength;
  out.threshold = s.threshold;
  out.covarianceMethod = s.covarianceMethod;
  return out;
}

}  // namespace

// --- the series ------------------------------------------------------------------

void SsaPipeline::SetSeries(MaskedSeries series) {
  series_ = std::move(series);
  settings_ = AnalysisSettings();
  decomposition_.reset();
  choice_.reset();
  reconstruction_.reset();
  curves_.reset();
  deviations_.reset();
  wcorrelations_.reset();
  periods_.reset();
  forecast_.reset();
}

// --- rules ---------------------------------------------------------------------

void SsaPipeline::CheckSeriesLength(int N) {
  if (N < 3) throw ExceptionSeriesTooShort();
}

int SsaPipeline::ClampWindowLength(int N, int L) {
  if (L >= N) L = N - 1;
  if (L < 2) L = 2;
  return L;
}

int SsaPipeline::DefaultWindowLength(int N) {
  return ClampWindowLength(N, N / 2 + N % 2);  // ceil(N / 2) without overflow
}

void SsaPipeline::CheckPresentValues() const {
  if (series_.CountValid() <= 2) throw ExceptionNoConvenientWindowLength();
}

void SsaPipeline::CheckWindowLength(int L) const {
  if (L < 2 || L > length() - 1) throw ExceptionWindowLength();
}

void SsaPipeline::CheckEigentriples(const std::vector<unsigned char>& flags, int L) {
  for (size_t i = static_cast<size_t>(std::max(L, 0)); i < flags.size(); ++i) {
    if (flags[i] != 0) throw ExceptionEigentripleOutOfRange(static_cast<int>(i) + 1, L);
  }
}

void SsaPipeline::CheckCombination(const SeriesApplicability& a, ReconstructionMethod method) {
  if (!((a.principalComponents || method == ReconstructionMethod::kProjection) && a.bothCovered)) {
    throw ExceptionImposibleToCombine();
  }
}

void SsaPipeline::CheckCombination(ReconstructionMethod method) const {
  CheckCombination(applicability(), method);
}

void SsaPipeline::CheckCadzowWindowLength(int Lc) const {
  const int L = decomposition().eigenvalues.length();
  if (Lc < L || Lc > length() - 1) throw ExceptionWrongCadzowWL();
}

void SsaPipeline::CheckCadzowIterations(int n) {
  if (n <= 0) throw ExceptionWrongCadzowIterationsNumber();
}

void SsaPipeline::CheckComparisonLength(int n) const {
  if (n != length()) throw ExceptionLengthsDiffer();
}

std::uint64_t SsaPipeline::FootprintBytes(int N, int L, int iterations) {
  const double n = std::max(N, 1);
  const double l = std::max(L, 2);
  const double block = std::max(l, 128.0);
  const double cores = 2.0;
  // Series, view, results, Cadzow copies, a comparison series and the
  // presence of the covariance's pair counts: about a dozen vectors of N
  // doubles with their flags. The L x L covariance and eigenvectors of the
  // current analysis, those of the candidate with the solver's copy and
  // workspace. Per core: two L x block matrices of the reconstruction (an
  // upper bound on its blocks of coefficients and of lagged vectors).
  const double bytes = 136.0 * n + 64.0 * l * l + cores * 16.0 * l * block +
                       18.0 * std::max(iterations, 0);
  // Beyond what 64 bits count, the estimate saturates.
  constexpr double kMost = 18446744073709549568.0;  // the largest double below 2^64
  return bytes >= kMost ? std::numeric_limits<std::uint64_t>::max()
                        : static_cast<std::uint64_t>(bytes);
}

void SsaPipeline::CheckMemory(int N, int L, int iterations) {
  CheckMemory(N, L, iterations, AvailableMemoryBytes());
}

void SsaPipeline::CheckMemory(int N, int L, int iterations,
                              std::optional<std::uint64_t> available) {
  if (available && FootprintBytes(N, L, iterations) > *available) {
    throw ExceptionNotEnoughMemory(N, L, iterations);
  }
}

// --- steps ----------------------------------------------------------------------

SsaPipeline::Decomposition SsaPipeline::ComputeDecomposition(const AnalysisSettings& s) const {
  const int L = s.windowLength;
  const int t = s.threshold;
  Decomposition d;
  d.trajectory = HankelTrajectory(series_, L);
  if (t < 0 || t > L) throw ExceptionThresholdOutOfRange();
  bool anyKept = false;
  for (int j = 1; j <= d.trajectory.cols() && !anyKept; ++j) {
    anyKept = d.trajectory.validCount(j) >= L - t;
  }
  if (!anyKept) throw ExceptionThresholdDeleteAllVectors();
  const std::unique_ptr<CovarianceBuilder> builder = CovarianceBuilder::Create(s.covarianceMethod);

  d.keptTrajectory = d.trajectory.Keep(L - t);
  d.covariance = builder->Build(d.trajectory, d.keptTrajectory);
  EigenStep::Eigentriples e = EigenStep::Decompose(d.covariance, 2 * d.trajectory.scaleExponent());
  d.eigenvalues = std::move(e.eigenvalues);
  d.shares = std::move(e.shares);
  d.eigenvectors = std::move(e.eigenvectors);
  return d;
}

void SsaPipeline::Decompose(const AnalysisSettings& s) {
  CheckPresentValues();
  CheckWindowLength(s.windowLength);
  CheckMemory(length(), s.windowLength);
  Decomposition candidate = ComputeDecomposition(s);
  AnalysisSettings committed = DecompositionSettings(s);

  decomposition_ = std::move(candidate);
  choice_.reset();
  reconstruction_.reset();
  deviations_.reset();
  wcorrelations_.reset();
  periods_.reset();
  forecast_.reset();
  settings_ = std::move(committed);
}

void SsaPipeline::ComputeThresholdCurves(int L) {
  CheckWindowLength(L);
  Curves candidate{L, ThresholdCurves::Of(HankelTrajectory(series_, L))};
  curves_ = std::move(candidate);
}

void SsaPipeline::SelectEigentriples(const std::vector<unsigned char>& flags) {
  if (!decomposition_) throw ExceptionNoEVSelected();
  const int L = decomposition_->eigenvalues.length();
  if (L == 0) throw ExceptionNoEVSelected();
  CheckEigentriples(flags, L);
  MaskedSeries chosen(L);
  std::vector<unsigned char> normalized(static_cast<size_t>(L), 0);
  bool any = false;
  for (int i = 1; i <= L; ++i) {
    const bool on = static_cast<size_t>(i) <= flags.size() && flags[i - 1] != 0;
    chosen.setValid(i, on);
    normalized[i - 1] = on ? 1 : 0;
    any = any || on;
  }
  if (!any) throw ExceptionNoEVSelected();
  Choice candidate{EigenStep::SelectedColumns(decomposition_->eigenvectors, chosen)};
  AnalysisSettings committed = DecompositionSettings(settings_);
  committed.wcorrelationCount = settings_.wcorrelationCount;

  decomposition_->eigenvalues.flags().swap(chosen.flags());
  choice_ = std::move(candidate);
  reconstruction_.reset();
  deviations_.reset();
  forecast_.reset();
  committed.eigentriples.swap(normalized);
  settings_ = std::move(committed);
}

SsaPipeline::Reconstruction SsaPipeline::ComputeReconstruction(const AnalysisSettings& s) const {
  const Decomposition& d = decomposition();
  const std::unique_ptr<Reconstructor> reconstructor =
      MakeReconstructor(s, d.trajectory, choice().selectedEigenvectors);
  Reconstruction r;
  r.reconstructed = reconstructor->Reconstruct();
  r.residuals = Residuals(series_, r.reconstructed);
  return r;
}

void SsaPipeline::CommitReconstruction(Reconstruction r, const AnalysisSettings& s) noexcept {
  reconstruction_ = std::move(r);
  deviations_.reset();
  forecast_.reset();
  settings_.reconstructionMethod = s.reconstructionMethod;
  settings_.validEntriesMethod = s.validEntriesMethod;
  settings_.missingEntriesPriority = s.missingEntriesPriority;
  const AnalysisSettings defaults;
  settings_.cadzowWindowLength = defaults.cadzowWindowLength;
  settings_.cadzowIterations = defaults.cadzowIterations;
  CopyForecastSettings(defaults, settings_);
}

void SsaPipeline::Reconstruct(const AnalysisSettings& s) {
  choice();  // ExceptionStepNotRun before the choice
  if (!KnownMethod(s.reconstructionMethod)) throw ExceptionUnknownReconstructionMethod();
  CheckCombination(s.reconstructionMethod);
  CommitReconstruction(ComputeReconstruction(s), s);
}

std::optional<std::string> SsaPipeline::RunCadzowIterations(const AnalysisSettings& s,
                                                            ProgressSink& progress,
                                                            const MaskedSeries* comparison,
                                                            const CadzowObserver& observer) {
  const Reconstruction& before = reconstruction();
  const int n = s.cadzowIterations;
  const int Lc = s.cadzowWindowLength;
  if (!KnownMethod(s.reconstructionMethod)) throw ExceptionUnknownReconstructionMethod();
  CheckCadzowWindowLength(Lc);
  CheckCadzowIterations(n);
  if (comparison != nullptr) CheckComparisonLength(comparison->length());
  CheckMemory(length(), Lc, n);

  // Every iteration: the covariance step at Lc keeping every lagged vector
  // (a threshold of Lc), the leading k eigentriples, the reconstruction.
  AnalysisSettings iteration = s;
  iteration.SetWindowLength(Lc);
  iteration.threshold = Lc;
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
  try {
    SsaPipeline working;
    for (int j = 1; j <= n; ++j) {
      working.SetSeries(current);
      working.Decompose(iteration);
      working.SelectEigentriples(leading);
      working.CommitReconstruction(working.ComputeReconstruction(iteration), iteration);
      last = working.reconstructed();
      if (observer) observer(j, working);
      progress.step();
      if (comparison != nullptr) {
        const Deviations d = DeviationsBySourceFlags(*last, series_, *comparison);
        valid.value(j) = d.valid;
        missing.value(j) = d.missing;
      }
      current.values() = last->values();
    }
  } catch (const AbstractException& e) {
    failure = e.message();
  } catch (...) {
    progress.hide();
    throw;
  }
  progress.hide();

  Reconstruction result;
  if (last) {
    result.reconstructed = std::move(*last);
  } else {
    result.reconstructed = before.reconstructed;
  }
  result.residuals = Residuals(series_, result.reconstructed);
  result.byCadzow = true;
  DeviationSeries deviations{std::move(valid), std::move(missing)};

  CommitReconstruction(std::move(result), s);
  deviations_ = std::move(deviations);
  settings_.cadzowWindowLength = Lc;
  settings_.cadzowIterations = n;
  return failure;
}

void SsaPipeline::Compare(const MaskedSeries& comparison) {
  const Reconstruction& r = reconstruction();
  CheckComparisonLength(comparison.length());
  const Deviations d = DeviationsBySourceFlags(r.reconstructed, series_, comparison);
  DeviationSeries candidate{MaskedSeries(1), MaskedSeries(1)};
  candidate.valid.value(1) = d.valid;
  candidate.missing.value(1) = d.missing;
  deviations_ = std::move(candidate);
}

void SsaPipeline::Run(const AnalysisSettings& s) {
  CheckPresentValues();
  CheckWindowLength(s.windowLength);
  CheckEigentriples(s.eigentriples, s.windowLength);
  Decompose(s);
  SelectEigentriples(s.eigentriples);
  Reconstruct(s);
}

// --- the signal's tools -----------------------------------------------------------

void SsaPipeline::ComputeWCorrelations(const AnalysisSettings& s, ProgressSink& progress) {
  const Decomposition& d = decomposition();
  const int L = d.eigenvalues.length();
  int k = s.wcorrelationCount;
  if (k < 0 || k > L) throw ExceptionWCorrelationCount();
  if (k == 0) k = WCorrelation::DefaultCount(d.eigenvalues.values());
  if (wcorrelations_ && wcorrelations_->rows() == k) return;
  const WCorrelation w(d.trajectory, d.eigenvectors.values(), k, progress);
  Matrix candidate = w.matrix();
  wcorrelations_ = std::move(candidate);
  settings_.wcorrelationCount = k;
}

void SsaPipeline::ComputePeriods() {
  const Decomposition& d = decomposition();
  if (periods_) return;
  const int L = d.eigenvectors.cols();
  const EigenvectorPeriods found(d.eigenvectors.values(), L);
  std::vector<std::optional<double>> candidate = found.periods();
  for (std::optional<double>& T : candidate) {
    if (T && !(*T <= L)) T.reset();
  }
  periods_ = std::move(candidate);
}

void SsaPipeline::Forecast(const AnalysisSettings& s, ProgressSink& progress) {
  const Reconstruction& r = reconstruction();
  ForecastStep::CheckSettings(s);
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
      ForecastStep::Run(series_, r.reconstructed.values(), choice().selectedEigenvectors.values(),
                        s, reanalyse, progress);
  forecast_ = std::move(candidate);
  CopyForecastSettings(s, settings_);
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

const HankelTrajectory& SsaPipeline::trajectory() const { return decomposition().trajectory; }
const HankelTrajectory& SsaPipeline::keptTrajectory() const {
  return decomposition().keptTrajectory;
}
const Matrix& SsaPipeline::covariance() const { return decomposition().covariance; }
const MaskedSeries& SsaPipeline::eigenvalues() const { return decomposition().eigenvalues; }
const MaskedSeries& SsaPipeline::shares() const { return decomposition().shares; }
const MaskedMatrix& SsaPipeline::eigenvectors() const { return decomposition().eigenvectors; }
int SsaPipeline::selectedCount() const { return decomposition().eigenvalues.CountValid(); }

const MaskedMatrix& SsaPipeline::selectedEigenvectors() const {
  return choice().selectedEigenvectors;
}

SeriesApplicability SsaPipeline::applicability() const {
  const int r = choice().selectedEigenvectors.cols();
  return ComputeSeriesApplicability(decomposition().trajectory, r);
}

const MaskedSeries& SsaPipeline::reconstructed() const { return reconstruction().reconstructed; }
const MaskedSeries& SsaPipeline::residuals() const { return reconstruction().residuals; }
bool SsaPipeline::reconstructedByCadzow() const { return reconstruction().byCadzow; }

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

Deviations SsaPipeline::ComputeDeviations(const MaskedSeries& a, const MaskedSeries& b) {
  const auto both = [&](int t) { return a.isValid(t) && b.isValid(t); };
  Deviations out;
  out.valid = RootMeanSquareDifference(a, b, both);
  out.missing = RootMeanSquareDifference(a, b, [&](int t) { return !both(t); });
  return out;
}

}  // namespace vorel
