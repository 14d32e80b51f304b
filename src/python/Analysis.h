#pragma once
// vorel.Analysis: one SsaPipeline with the settings its next steps use, for
// Python. Each step takes its keywords (None keeps the setting), checks and
// computes through the pipeline with the GIL released, and commits its
// settings only when it goes through, so a refused step changes nothing.
// Results are copied out into new numpy arrays.
//
// A new step of the pipeline is one more method here (its keywords applied to
// a copy of the options, the step run under Locked, the options committed),
// one more .def in BindAnalysis with its docstring, and its entry in
// vorel/_vorel.pyi.

#include <pybind11/pybind11.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/MethodApplicability.h"
#include "engine/SsaPipeline.h"
#include "python/Keywords.h"

namespace vorel::python {

namespace py = pybind11;

class Analysis {
 public:
  // An analysis of series with these options; nothing is computed.
  // ExceptionSeriesTooShort for fewer than 3 values, as a loaded series.
  Analysis(MaskedSeries series, Options options)
      : pipeline_((SsaPipeline::CheckSeriesLength(series.length()), std::move(series))),
        options_(std::move(options)) {}

  // --- steps (each releases the GIL and holds the analysis' lock) --------------
  // The covariance step with the window length, threshold, covariance
  // method and count of eigentriples computed of the options, overridden by
  // those given. O(N L + L^3) in full; O(N L + L^2 k) and less for the
  // leading k.
  void Decompose(std::optional<int> window, std::optional<int> threshold,
                 std::optional<CovarianceMethod> covariance, std::optional<int> computed);
  // The choice of eigentriples (those of the options, or those given);
  // EigentripleOutOfRange before the flags are made for one beyond L; those
  // beyond the computed ones are computed first. O(L r).
  void Select(std::optional<EigentripleRanges> eigentriples);
  // The choice, then the reconstruction by the method and options given (or
  // those of the options). ExceptionResultsNotFinite when the results are not
  // numbers (they are kept). O(N L r) and more for the projection's groups.
  void Reconstruct(std::optional<EigentripleRanges> eigentriples,
                   std::optional<ReconstructionMethod> method, std::optional<ValidEntriesMethod> valid,
                   std::optional<MissingEntriesPriority> priority);
  // Decompose, Select and Reconstruct with the options, as vorel-batch runs
  // them: the series, the window length and the eigentriples are checked
  // before anything is computed.
  void Run();
  // The deviations of the reconstruction from comparison. O(N).
  Deviations Compare(const MaskedSeries& comparison);
  // The Cadzow iterations (the number and window length given, else those of
  // the options), at the settings of the current reconstruction, with the
  // deviations of every iteration from comparison when given. A failure
  // within the iterations keeps the iterations done and is returned with
  // their number; nothing when all went through. KeyboardInterrupt (Ctrl+C)
  // between two iterations stops them and leaves the analysis as it was.
  std::optional<std::pair<std::string, int>> Cadzow(std::optional<int> iterations,
                                                    std::optional<int> window,
                                                    const std::optional<MaskedSeries>& comparison);
  // The threshold curves at window length L (that of the options when not
  // given). O(N + L + M L).
  void ComputeThresholdCurves(std::optional<int> window);

  // --- the signal's tools (SignalTools.cpp) -------------------------------------
  // The w-correlation matrix of the leading count eigentriples (the default
  // count when not given), computed once per decomposition and count.
  // O(k N log L + k^2 N).
  Matrix WCorrelations(std::optional<int> count);
  // The period of every eigenvector computed; none for a trend-like one.
  // O(k L log L), once per decomposition.
  std::vector<std::optional<double>> Periods();
  // The forecast of the reconstruction with the forecast fields of s (steps,
  // method, backward, interval, level, B, seed). Cost: a forecast, plus B
  // analyses with an interval.
  ForecastResult Forecast(const AnalysisSettings& s);

  // --- results, copied under the lock (the GIL released while copying) ----------
  template <class F>
  auto Read(F&& read) const {
    py::gil_scoped_release release;
    const std::lock_guard<std::mutex> lock(mutex_);
    return read(pipeline_, options_);
  }

 private:
  // f under the lock, with the GIL released.
  template <class F>
  auto Locked(F&& f) {
    py::gil_scoped_release release;
    const std::lock_guard<std::mutex> lock(mutex_);
    return f();
  }
  // The steps themselves, the lock held.
  void DecomposeLocked(const Options& next);
  void SelectLocked(const Options& next);
  void ReconstructLocked(const Options& next);

  SsaPipeline pipeline_;
  Options options_;
  mutable std::mutex mutex_;
};

// Adds vorel.Analysis, vorel.fill and the result tuples to module m.
void BindAnalysis(py::module_& m);
// Adds the w-correlations, the periods and the forecast to vorel.Analysis
// (after BindAnalysis) and the tuple vorel.Forecast.
void BindSignalTools(py::module_& m);

}  // namespace vorel::python
