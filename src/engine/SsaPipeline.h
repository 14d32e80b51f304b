#pragma once
// The one door to the engine. An SsaPipeline owns one analysis of one series:
// the series and every result computed from it. Nothing else changes an
// analysis: each step takes the settings (or the part it needs), checks every
// rule first, computes into a candidate, and replaces the current results
// only when the whole step has succeeded. A refused or failed step leaves the
// analysis exactly as it was. Results are read through const accessors, which
// raise ExceptionStepNotRun when their step has not run for the current
// series and settings instead of handing out those of another analysis.
//
//   SsaPipeline p(series);
//   AnalysisSettings s;
//   s.SetWindowLength(24);
//   s.ChooseEigentriples(1, 3);
//   p.Decompose(s);                 // covariance step
//   p.SelectEigentriples(s.eigentriples);
//   p.Reconstruct(s);
//   const MaskedSeries& filled = p.reconstructed();
//
// A step drops the results that were computed from what it replaces: a new
// series drops everything; the covariance step drops the choice, the
// reconstruction and the deviations; the choice drops the reconstruction and
// the deviations; a reconstruction (or the Cadzow iterations) drops the
// deviations. The threshold curves belong to the series only. The
// w-correlations and the periods belong to the decomposition (dropped with
// it); the forecast continues the reconstruction, and is dropped by every
// step that drops or replaces it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/AnalysisSettings.h"
#include "engine/DecompositionPlan.h"
#include "engine/EigenTypes.h"
#include "engine/ForecastStep.h"
#include "engine/FillChoice.h"
#include "engine/GapFiller.h"
#include "engine/HankelTrajectory.h"
#include "engine/MaskedMatrix.h"
#include "engine/MaskedSeries.h"
#include "engine/MethodApplicability.h"
#include "engine/ProgressSink.h"
#include "engine/RoadEigentriples.h"
#include "engine/ThresholdCurves.h"

namespace vorel {

// Root-mean-square deviations of one series from another.
struct Deviations {
  double valid = 0.0;    // over the positions where both are present
  double missing = 0.0;  // over all other positions
};

class SsaPipeline;

// Called after every Cadzow iteration with its number (1-based) and the
// analysis of that iteration (series, decomposition, choice, reconstruction).
using CadzowObserver = std::function<void(int iteration, const SsaPipeline& working)>;

class SsaPipeline {
 public:
  // No series yet (length 0): every step but SetSeries is refused.
  SsaPipeline() = default;
  explicit SsaPipeline(MaskedSeries series) { SetSeries(std::move(series)); }

  // --- the series -------------------------------------------------------------
  // Takes a new source series; every result of the old one is dropped and the
  // settings return to their defaults. O(1) beside the move.
  void SetSeries(MaskedSeries series);
  const MaskedSeries& series() const { return *series_; }
  // N, the length of the series.
  int length() const { return series_->length(); }

  // --- steps ------------------------------------------------------------------
  // The covariance step: window length, threshold and covariance method of
  // settings. Checks, in order: more than 2 present values
  // (ExceptionNoConvenientWindowLength), 2 <= L <= N - 1 (ExceptionWindowLength),
  // the memory the analysis needs (ExceptionNotEnoughMemory), 0 <= t <= L
  // (ExceptionThresholdOutOfRange), some lagged vector with at most t missing
  // components (ExceptionThresholdDeleteAllVectors), a known method
  // (ExceptionUnknownCovarianceMethod). Then the trajectory, the kept lagged
  // vectors, the covariance and its eigen-decomposition
  // (ExceptionEigenDecomposition when it is not finite); no eigentriple is
  // chosen afterwards. O(N L) for the covariance, O(L^3) for the decomposition.
  // How many eigentriples are computed and by which road follows
  // settings.eigentriplesComputed (DecompositionPlan). With a gap-filling
  // reconstruction method (FillsGaps) every lagged vector is kept whatever the
  // threshold. The centring of EffectiveCentring is taken out first. As for
  // settings.eigentriplesComputed (DecompositionPlan): all of them in full, or
  // the leading k by the iterative solver over the stored covariance or over
  // an FFT product (O(N log N) a product, no L x L matrix).
  void Decompose(const AnalysisSettings& settings);
  // The same with progress: one step() per product of the iterative solver
  // (between begin/show and hide), and the user's stop through cancelled()
  // (WorkCancelled, the analysis as it was).
  void Decompose(const AnalysisSettings& settings, ProgressSink& progress);
  // More of the leading eigentriples: at least min(k, L) computed afterwards
  // (nothing happens when they are). The choice stays; the reconstruction
  // stays (it used chosen eigentriples only). Needs the decomposition
  // (ExceptionStepNotRun). Costs what the covariance step's solver costs for
  // k, without building the covariance again.
  void ComputeEigentriples(int k);
  void ComputeEigentriples(int k, ProgressSink& progress);
  // The additional information: the threshold curves of the trajectory at
  // window length L (ExceptionWindowLength unless 2 <= L <= N - 1). Changes no
  // other result. O(N + L + M L) for M missing values.
  void ComputeThresholdCurves(int windowLength);
  // The choice of eigentriples (one flag per eigentriple, as
  // AnalysisSettings::eigentriples). ExceptionNoEVSelected without a
  // decomposition or when none is chosen; ExceptionEigentripleOutOfRange for a
  // flag beyond L. A chosen eigentriple beyond those computed has them
  // computed first (ComputeEigentriples), in the same commit. O(L r).
  void SelectEigentriples(const std::vector<unsigned char>& flags);
  // The reconstruction by the method and options of settings, with the
  // residuals. Needs the choice (ExceptionStepNotRun). Refuses a method the
  // series' groups of missing values do not allow (ExceptionImposibleToCombine,
  // the rule of CheckCombination) and an unknown method
  // (ExceptionUnknownReconstructionMethod); fails with the projection's
  // ExceptionProjectorPi, ExceptionSimultaneousFillingIn or ExceptionForecasting.
  // O(N L r) and more for the groups of the projection.
  void Reconstruct(const AnalysisSettings& settings);
  // The same with progress (the iterative fill: one step() per iteration,
  // WorkCancelled on the user's stop, the analysis as it was).
  //
  // The gap-filling methods (FillsGaps: kIterative, kStateSpace) fill the
  // source series at the decomposition's window length with the chosen
  // eigentriples (GapFiller::Fill); the projection's combination rule does
  // not apply to them. Every method then centres as EffectiveCentring says
  // (the principal components and the projection through the covariance
  // step's centred trajectory, with the offset added back here) and fills
  // the residual as EffectiveResidualFill says (fillDetails tells what ran).
  void Reconstruct(const AnalysisSettings& settings, ProgressSink& progress);
  // The Cadzow iterations on the current reconstruction: settings'
  // cadzowIterations times, at its cadzowWindowLength, with its covariance and
  // reconstruction methods, every lagged vector kept, the leading k
  // eigentriples (k as many as are chosen), each iteration on the previous
  // result (after a gap-filling method, by the projection: the result has no
  // gaps left to fill). With a comparison series (of length N) the deviations of every
  // iteration are kept (positions split by the flags of the source series);
  // otherwise they are all 0.
  //
  // Refused before anything changes (raised): no reconstruction
  // (ExceptionStepNotRun), an unknown reconstruction method
  // (ExceptionUnknownReconstructionMethod), the checks of CheckCadzowWindowLength and
  // CheckCadzowIterations, a comparison of another length
  // (ExceptionLengthsDiffer), the memory (ExceptionNotEnoughMemory).
  // An engine failure during the iterations stops them and is returned, with
  // the result of the last iteration that went through (the reconstruction
  // before the iterations when none did) and the deviations so far kept as the
  // Cadzow result; nullopt when all went through. The decomposition and the
  // choice do not change. progress gets begin(0, n) and show() first, one
  // step() per iteration and hide() last; observer is called before each step().
  // progress.cancelled() after an iteration stops them there: the result is
  // that of the last iteration done, with the deviations of the k done, and
  // settings().cadzowIterations is k.
  std::optional<std::string> RunCadzowIterations(const AnalysisSettings& settings,
                                                 ProgressSink& progress,
                                                 const MaskedSeries* comparison,
                                                 const CadzowObserver& observer = {});
  // The comparison of the current reconstruction with comparison (length N,
  // else ExceptionLengthsDiffer; needs the reconstruction): both deviation
  // series become length 1 and hold the total deviation and the deviation for
  // missing values, the positions split by the flags of the series. O(N).
  void Compare(const MaskedSeries& comparison);
  // Decompose, SelectEigentriples(settings.eigentriples) and Reconstruct, each
  // committed when it succeeds. The chosen eigentriples are checked against
  // the window length (after the series and the window length themselves)
  // before anything is computed.
  void Run(const AnalysisSettings& settings);

  // --- the signal's tools ----------------------------------------------------------
  // The w-correlations (WCorrelation) of the leading settings.wcorrelationCount
  // eigentriples (WCorrelation::DefaultCount of the eigenvalues for 0) on the
  // full trajectory of the decomposition, which they need
  // (ExceptionStepNotRun). ExceptionWCorrelationCount for a count outside
  // 0..L; a count beyond the eigentriples computed has them computed first
  // (ComputeEigentriples, in the same commit). Computed once per
  // decomposition: when those of the same count are kept, nothing is done. progress and cancel as
  // WCorrelation: WorkCancelled leaves the analysis as it was. O(k N log L + k^2 N) on all cores.
  void ComputeWCorrelations(const AnalysisSettings& settings, ProgressSink& progress);
  // The dominant period of every eigenvector (EigenvectorPeriods); none for a
  // trend-like vector, nor for a period longer than L (less than one cycle in
  // the window, which cannot be read off it), one per eigentriple computed
  // (more eigentriples computed later get theirs too). Needs the
  // decomposition; done once per decomposition. O(k L log L) on all cores,
  // small beside the decomposition.
  void ComputePeriods();
  // The forecast of the current reconstruction by the chosen eigentriples
  // with the forecast settings of settings (ForecastStep): checked first
  // (ForecastStep::CheckSettings), needs the reconstruction
  // (ExceptionStepNotRun). With an interval, every bootstrap series is
  // analysed with the settings the current results were computed with
  // (covariance step, choice and reconstruction; a Cadzow result is not
  // iterated again). ExceptionForecastNotFinite when a value (of the forecast
  // or its band) is beyond the range of doubles (an exploding recurrence run
  // far). progress and cancel as ForecastBootstrap: WorkCancelled
  // leaves the analysis as it was. Cost: a forecast, plus B analyses with an
  // interval.
  void Forecast(const AnalysisSettings& settings, ProgressSink& progress);
  // The error of the filling on this series (FillChoice::Run): present values
  // hidden in runs like its own gaps and filled, for the settings' fill over
  // the grid of request.options, or for every candidate of the choice the
  // request asks for, with the row chosen. Needs only the series
  // (CheckPresentValues); the choice's settings are not applied here (the
  // caller runs them: crossValidation().settings). progress and cancel as
  // FillCrossValidation: WorkCancelled leaves the analysis as it was. Costs
  // the fills of the table, each on every seed.
  void CrossValidate(const AnalysisSettings& settings, const FillChoiceRequest& request,
                     ProgressSink& progress);

  // --- rules, for callers that check before a step --------------------------------
  // N >= 3, else ExceptionSeriesTooShort.
  static void CheckSeriesLength(int N);
  // L kept within 2..N-1 (2 for N < 3).
  static int ClampWindowLength(int N, int L);
  // The window length a new series of N values starts with: half of N rounded
  // up, clamped.
  static int DefaultWindowLength(int N);
  // More than 2 present values, else ExceptionNoConvenientWindowLength.
  void CheckPresentValues() const;
  // 2 <= L <= N - 1, else ExceptionWindowLength.
  void CheckWindowLength(int L) const;
  // Every chosen eigentriple within 1..L, else ExceptionEigentripleOutOfRange
  // naming the first one beyond.
  static void CheckEigentriples(const std::vector<unsigned char>& flags, int L);
  // The reconstruction dialog's rule: the principal components only where
  // every lagged vector has a present component, and either method only when
  // every group of missing values has a method for its present entries and one
  // for its missing entries. ExceptionImposibleToCombine otherwise.
  static void CheckCombination(const SeriesApplicability& applicability,
                               ReconstructionMethod method);
  // The same for the current choice (needs it). O(K).
  void CheckCombination(ReconstructionMethod method) const;
  // L <= Lc <= N - 1 with L the window length of the decomposition (needs
  // it), else ExceptionWrongCadzowWL.
  void CheckCadzowWindowLength(int Lc) const;
  // n > 0, else ExceptionWrongCadzowIterationsNumber.
  static void CheckCadzowIterations(int n);
  // A comparison series of n values must have N: ExceptionLengthsDiffer.
  void CheckComparisonLength(int n) const;

  // Bytes an analysis of N points at window length L needs at its peak (the
  // series and its results, the L x L matrices of the current analysis and of
  // the candidate with the solver's workspace, the per-core buffers of the
  // covariance and the reconstruction), with the deviations of `iterations`
  // Cadzow iterations.
  // (With the default settings and a series without gaps.)
  static std::uint64_t FootprintBytes(int N, int L, int iterations = 0);
  // The same for given settings (their method, threshold, eigentriples
  // computed, reconstruction method and choice), seriesComplete telling
  // whether the series has no gaps: DecompositionPlan::bytes.
  static std::uint64_t FootprintBytes(int N, int L, const AnalysisSettings& settings,
                                      bool seriesComplete, int iterations = 0);
  // The plan of an analysis of N points at window length L with settings.
  static DecompositionPlan::Inputs PlanInputs(const AnalysisSettings& settings,
                                              bool seriesComplete);
  // ExceptionNotEnoughMemory when that is more than the process may still
  // take (AvailableMemoryBytes); nothing is checked when that is unknown.
  static void CheckMemory(int N, int L, int iterations = 0);
  // The same against a given number of available bytes.
  static void CheckMemory(int N, int L, int iterations, std::optional<std::uint64_t> available);
  // The same for given settings; the refusal names the largest window length
  // that fits and, when another method or threshold would let L fit, which.
  static void CheckMemory(int N, int L, const AnalysisSettings& settings, bool seriesComplete,
                          int iterations, std::optional<std::uint64_t> available);

  // --- what has run ---------------------------------------------------------------
  bool hasDecomposition() const { return decomposition_.has_value(); }
  bool hasChoice() const { return choice_.has_value(); }
  bool hasReconstruction() const { return reconstruction_.has_value(); }
  bool hasThresholdCurves() const { return curves_.has_value(); }
  bool hasDeviations() const { return deviations_.has_value(); }
  bool hasWCorrelations() const { return wcorrelations_.has_value(); }
  bool hasPeriods() const { return periods_.has_value(); }
  bool hasForecast() const { return forecast_.has_value(); }
  bool hasCrossValidation() const { return crossValidation_.has_value(); }
  // The settings the current results were computed with: the fields of each
  // step are those of its last successful run; a step whose results are absent
  // has its fields at the defaults.
  const AnalysisSettings& settings() const { return settings_; }

  // --- results of the covariance step (ExceptionStepNotRun before it) -------------
  // The L x K trajectory (a view of the series) and the lagged vectors the
  // threshold keeps.
  const HankelTrajectory& trajectory() const;
  const HankelTrajectory& keptTrajectory() const;
  // The L x L covariance of the series as the trajectory holds it (scaled by
  // 2^-2k for a series of extreme magnitudes, HankelTrajectory::scaleExponent).
  // On the product roads it is never formed: ExceptionStepNotRun
  // (hasStoredCovariance tells).
  const Matrix& covariance() const;
  bool hasStoredCovariance() const;
  // The road the decomposition took.
  EigenRoad road() const;
  // lambda(1..k) in decreasing order, the k computed of L; the flags are the
  // chosen eigentriples.
  const MaskedSeries& eigenvalues() const;
  // Share of each eigenvalue in percent (length k).
  const MaskedSeries& shares() const;
  // True when the shares are of the trace (only the leading k of L are
  // computed) rather than of the sum of the positive eigenvalues.
  bool sharesRelativeToTrace() const;
  // V, L x k, eigenvector i in column i.
  const MaskedMatrix& eigenvectors() const;
  // k, the eigentriples computed; L of the decomposition.
  int computedCount() const;
  int windowLength() const;
  // Number of chosen eigentriples (0 before a choice).
  int selectedCount() const;

  // --- results of the choice (ExceptionStepNotRun before it) ------------------------
  // U, L x r: the chosen eigenvectors in increasing order.
  const MaskedMatrix& selectedEigenvectors() const;
  // Which filling methods the groups of missing values of the full trajectory
  // allow with the chosen r eigentriples. O(K).
  SeriesApplicability applicability() const;

  // --- results of the reconstruction or of the Cadzow iterations --------------------
  // Length N, every flag present.
  const MaskedSeries& reconstructed() const;
  // series - reconstructed, with the series' flags.
  const MaskedSeries& residuals() const;
  // True when the reconstruction is the result of Cadzow iterations.
  bool reconstructedByCadzow() const;
  // How the reconstruction filled the gaps: centring, iterations, residual
  // fill, state-space model.
  const FillDetails& fillDetails() const;

  // --- the additional information (ExceptionStepNotRun before it) -------------------
  int thresholdCurvesWindowLength() const;
  const MaskedSeries& columnsAfterDeletion() const;
  const MaskedSeries& distortedRatio() const;

  // --- deviations of the comparison or the Cadzow iterations -------------------------
  // Element j: after Cadzow iteration j, or the comparison's (length 1).
  const MaskedSeries& cadzowDeviationValid() const;
  const MaskedSeries& cadzowDeviationMissing() const;

  // --- the signal's tools (ExceptionStepNotRun before their step) -------------------
  // k x k, the w-correlation of eigentriples i and j at (i - 1, j - 1),
  // signed; k is settings().wcorrelationCount.
  const Matrix& wcorrelations() const;
  // One per eigentriple (L): the dominant period of its eigenvector, none for
  // a trend-like one.
  const std::vector<std::optional<double>>& periods() const;
  const ForecastResult& forecast() const;
  // The table of the last CrossValidate, its choice and the settings chosen.
  const FillChoiceResult& crossValidation() const;

  // RMS of a - b over the positions where both are present, and over the
  // others; 0 for a class without positions. O(N).
  static Deviations ComputeDeviations(const MaskedSeries& a, const MaskedSeries& b);

 private:
  struct Decomposition {
    RoadEigentriples::Source source;  // the trajectory views and the stored covariance
    MaskedSeries eigenvalues;
    MaskedSeries shares;
    MaskedMatrix eigenvectors;
    bool sharesOfTrace = false;
    // What the trajectory had taken out of the series (none: the series as it is).
    SeriesCentring centring;
  };
  struct Choice {
    MaskedMatrix selectedEigenvectors;
  };
  struct Reconstruction {
    MaskedSeries reconstructed;
    // series - reconstructed, made when first read (a long series need not
    // hold it: the batch tool writes it point by point).
    struct LazyResiduals {
      std::once_flag made;
      MaskedSeries value;
    };
    std::shared_ptr<LazyResiduals> residuals = std::make_shared<LazyResiduals>();
    bool byCadzow = false;
    FillDetails details;
  };
  struct Curves {
    int windowLength = 0;
    ThresholdCurves curves;
  };
  struct DeviationSeries {
    MaskedSeries valid;
    MaskedSeries missing;
  };

  // The covariance step into a candidate, the checks on the series done.
  Decomposition ComputeDecomposition(const AnalysisSettings& settings,
                                     ProgressSink* progress) const;
  // The current decomposition with its leading k computed, into a candidate.
  Decomposition ExtendedDecomposition(int k, ProgressSink* progress) const;
  // The periods of the eigenvectors of d (ComputePeriods).
  static std::vector<std::optional<double>> PeriodsOf(const Decomposition& d);
  // The reconstruction of the current choice into a candidate, without the
  // combination rule (the Cadzow iterations do not apply it).
  Reconstruction ComputeReconstruction(const AnalysisSettings& settings,
                                       ProgressSink* progress = nullptr) const;
  // Commits a reconstruction and the settings it was computed with.
  void CommitReconstruction(Reconstruction r, const AnalysisSettings& settings) noexcept;

  const Decomposition& decomposition() const;
  const Choice& choice() const;
  const Reconstruction& reconstruction() const;

  std::shared_ptr<const MaskedSeries> series_ = std::make_shared<const MaskedSeries>();
  AnalysisSettings settings_;
  std::optional<Decomposition> decomposition_;
  std::optional<Choice> choice_;
  std::optional<Reconstruction> reconstruction_;
  std::optional<Curves> curves_;
  std::optional<DeviationSeries> deviations_;
  std::optional<Matrix> wcorrelations_;
  std::optional<std::vector<std::optional<double>>> periods_;
  std::optional<ForecastResult> forecast_;
  std::optional<FillChoiceResult> crossValidation_;
};

}  // namespace vorel
