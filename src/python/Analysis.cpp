/*
 * Binds one step-by-step analysis, and a one-call fill, for Python. Each step of Analysis runs
 * under Locked. It copies options_ into next, applies the keywords given and runs the pipeline
 * step. Only after the step returns does it write that step's settings into options_, so a step
 * that throws leaves the settings as they were. Properties read the pipeline and options through
 * Read. The binding turns keywords into Options through the keyword converters and makes the two
 * named-tuple types once, at module binding. Its fill function may choose window, eigentriples or
 * method by cross-validation before it runs the whole analysis.
 */
#include "python/Analysis.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/FillChoice.h"
#include "engine/FiniteResults.h"
#include "engine/ProgressSink.h"
#include "python/Errors.h"
#include "python/FillKeywords.h"
#include "python/SeriesConversion.h"

namespace vorel::python {

// --- steps ----------------------------------------------------------------------

void Analysis::DecomposeLocked(const Options& next) {
  // Only the four covariance settings are recorded, and only once Decompose has returned. The
  // choice of eigentriples and the reconstruction settings in options_ stay as they were.
  pipeline_.Decompose(next.settings);
  options_.settings.windowLength = next.settings.windowLength;
  options_.settings.threshold = next.settings.threshold;
  options_.settings.covarianceMethod = next.settings.covarianceMethod;
  options_.settings.eigentriplesComputed = next.settings.eigentriplesComputed;
}

void Analysis::SelectLocked(const Options& next) {
  // The window length is that of the decomposition already in the pipeline, not the settings, so
  // the ranges are turned into flags for the eigentriples that decomposition has.
  const int L = pipeline_.windowLength();  // the decomposition first
  pipeline_.SelectEigentriples(EigentripleFlags(next.eigentriples, L));
  options_.eigentriples = next.eigentriples;
}

void Analysis::ReconstructLocked(const Options& next) {
  // The reconstruction is given the whole of next.settings, but only its three reconstruction
  // fields are recorded.
  pipeline_.Reconstruct(next.settings);
  options_.settings.reconstructionMethod = next.settings.reconstructionMethod;
  options_.settings.validEntriesMethod = next.settings.validEntriesMethod;
  options_.settings.missingEntriesPriority = next.settings.missingEntriesPriority;
}

void Analysis::Decompose(std::optional<int> window, std::optional<int> threshold,
                         std::optional<CovarianceMethod> covariance,
                         std::optional<int> computed) {
  Locked([&] {
    Options next = options_;
    if (computed) next.settings.eigentriplesComputed = *computed;
    if (window) next.settings.windowLength = *window;
    if (threshold) next.settings.threshold = *threshold;
    if (covariance) next.settings.covarianceMethod = *covariance;
    // next is a copy; options_ takes the new covariance settings only inside DecomposeLocked,
    // after the pipeline step succeeds.
    DecomposeLocked(next);
  });
}

void Analysis::Select(std::optional<EigentripleRanges> eigentriples) {
  Locked([&] {
    Options next = options_;
    if (eigentriples) next.eigentriples = std::move(*eigentriples);
    SelectLocked(next);
  });
}

void Analysis::Reconstruct(std::optional<EigentripleRanges> eigentriples,
                           std::optional<ReconstructionMethod> method,
                           std::optional<ValidEntriesMethod> valid,
                           std::optional<MissingEntriesPriority> priority) {
  Locked([&] {
    Options next = options_;
    if (eigentriples) next.eigentriples = std::move(*eigentriples);
    if (method) next.settings.reconstructionMethod = *method;
    if (valid) next.settings.validEntriesMethod = *valid;
    if (priority) next.settings.missingEntriesPriority = *priority;
    // The selection is committed before the reconstruction runs, so a failing reconstruction keeps
    // the new choice, as the reconstruct docstring says.
    SelectLocked(next);
    ReconstructLocked(next);
    // The flag is true at exactly the call sites that compute deviations: Compare, and Cadzow with
    // a reference series.
    CheckFiniteResults(pipeline_, false);
  });
}

void Analysis::Run() {
  Locked([&] {
    // The pipeline's whole run, as vorel-batch makes it: every rule, the
    // memory of all three steps included, is checked before anything is
    // computed.
    const int L = options_.settings.windowLength;
    // The series and the window length are checked before the run, so a refused run computes
    // nothing.
    pipeline_.CheckPresentValues();
    pipeline_.CheckWindowLength(L);
    AnalysisSettings s = options_.settings;
    // The eigentriples are given as flags for the settings' window length L.
    s.eigentriples = EigentripleFlags(options_.eigentriples, L);
    pipeline_.Run(s);
    CheckFiniteResults(pipeline_, false);
  });
}

Deviations Analysis::Compare(const MaskedSeries& comparison) {
  return Locked([&] {
    pipeline_.Compare(comparison);
    CheckFiniteResults(pipeline_, true);
    // Element 1 of each deviation series is the comparison just made.
    return Deviations{pipeline_.cadzowDeviationValid().value(1),
                      pipeline_.cadzowDeviationMissing().value(1)};
  });
}

std::optional<std::pair<std::string, int>> Analysis::Cadzow(
    std::optional<int> iterations, std::optional<int> window,
    const std::optional<MaskedSeries>& comparison) {
  return Locked([&]() -> std::optional<std::pair<std::string, int>> {
    // The iterations repeat the current reconstruction's steps.
    AnalysisSettings s = pipeline_.settings();
    s.cadzowIterations = iterations.value_or(options_.settings.cadzowIterations);
    const std::optional<int> Lc = window ? window : options_.cadzowWindow;
    // The window falls back in order: the keyword, then the stored cadzow window, then the
    // reconstruction's window. With neither given and a reconstruction at 24, the iterations run
    // at 24.
    s.cadzowWindowLength = Lc.value_or(s.windowLength);
    int done = 0;
    // Between two iterations, a signal for Python (Ctrl+C) is handled; its
    // exception leaves the iterations before they commit anything.
    const CadzowObserver observer = [&done](int iteration, const SsaPipeline&) {
      done = iteration;
      const py::gil_scoped_acquire acquire;
      if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    };
    NullProgress progress;
    const std::optional<std::string> failure = pipeline_.RunCadzowIterations(
        s, progress, comparison ? &*comparison : nullptr, observer);
    // Stored only after RunCadzowIterations returns, even with a failure reported; if it throws
    // (Ctrl+C or a check before the iterations), the settings stay as they were.
    options_.settings.cadzowIterations = s.cadzowIterations;
    options_.cadzowWindow = Lc;
    // The failure text and the count done go back to RunCadzow, which raises them.
    if (failure) return std::make_pair(*failure, done);
    CheckFiniteResults(pipeline_, comparison.has_value());
    return std::nullopt;
  });
}

void Analysis::ComputeThresholdCurves(std::optional<int> window) {
  Locked([&] { pipeline_.ComputeThresholdCurves(window.value_or(options_.settings.windowLength)); });
}

// --- the binding -------------------------------------------------------------------

namespace {

// The text "auto" given for a keyword that can be chosen by cross-validation.
bool IsAuto(py::handle value) {
  // Only the exact string "auto" counts; any other value, text or not, is left to the keyword's
  // own conversion.
  return py::isinstance<py::str>(value) && value.cast<std::string>() == "auto";
}

// The named tuples of the results, made once.
py::handle deviationsType;
py::handle curvesType;

py::object NamedTuple(const char* name, std::vector<const char*> fields, const char* doc) {
  py::list names;
  for (const char* f : fields) names.append(f);
  // The namedtuple factory of Python's collections module. __module__ and __doc__ make the type
  // report itself as vorel's, with its own documentation.
  py::object type = py::module_::import("collections").attr("namedtuple")(name, names);
  type.attr("__module__") = "vorel";
  type.attr("__doc__") = doc;
  return type;
}

template <class T>
std::optional<T> Optional(py::handle value, T (*convert)(py::handle)) {
  // None means "keep the setting"; any other value goes through the converter, which may raise.
  if (value.is_none()) return std::nullopt;
  return convert(value);
}

std::optional<int> OptionalInteger(py::handle value, const char* name) {
  if (value.is_none()) return std::nullopt;
  return IntegerKeyword(value, name);
}

// The options of a new analysis of N values from the keywords of the
// constructor (and of fill).
Options MakeOptions(int N, py::handle window, py::handle threshold, py::handle covariance,
                    py::handle computed, py::handle eigentriples, py::handle method, py::handle valid,
                    py::handle priority, py::handle cadzow, py::handle cadzowWindow) {
  Options o;
  // Without a window keyword, the pipeline's default for N values is used; the docstring gives it
  // as N/2 rounded up.
  o.settings.SetWindowLength(window.is_none() ? SsaPipeline::DefaultWindowLength(N)
                                              : IntegerKeyword(window, "window"));
  o.settings.threshold = IntegerKeyword(threshold, "threshold");
  o.settings.covarianceMethod = CovarianceKeyword(covariance);
  o.settings.eigentriplesComputed = ComputedKeyword(computed);
  o.eigentriples = EigentriplesKeyword(eigentriples);
  o.settings.reconstructionMethod = MethodKeyword(method);
  o.settings.validEntriesMethod = ValidKeyword(valid);
  // The other keywords always arrive with binding defaults, but priority defaults to None, which
  // keeps the settings' own order.
  if (!priority.is_none()) o.settings.missingEntriesPriority = PriorityKeyword(priority);
  o.settings.cadzowIterations = IntegerKeyword(cadzow, "cadzow");
  // The Cadzow window may stay absent, and Cadzow then falls back to the decomposition's window.
  o.cadzowWindow = OptionalInteger(cadzowWindow, "cadzow_window");
  return o;
}

std::optional<MaskedSeries> OptionalSeries(py::handle x, const char* what) {
  if (x.is_none()) return std::nullopt;
  return SeriesFromArray(x, what);
}

// Runs the Cadzow iterations and raises their failure, with the number of
// iterations that went through as .iterations_done.
void RunCadzow(Analysis& a, std::optional<int> iterations, std::optional<int> window,
               const std::optional<MaskedSeries>& comparison) {
  const auto failure = a.Cadzow(iterations, window, comparison);
  if (!failure) return;
  // The Python class is chosen from the failure text. An instance is built with the text, given
  // iterations_done and set as the current error; error_already_set then carries that very object
  // to the caller.
  const py::handle type = ErrorClassOf(failure->first);
  py::object error = py::reinterpret_borrow<py::object>(type)(failure->first);
  error.attr("iterations_done") = failure->second;
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

py::array_t<double> Reconstructed(const Analysis& a) {
  // false, like the other computed results; only the series and the residuals pass true, and their
  // docstrings give NaN at the gaps.
  return ArrayFromSeries(
      a.Read([](const SsaPipeline& p, const Options&) { return p.reconstructed(); }), false);
}

py::dict ApplicabilityDict(const SeriesApplicability& a) {
  py::dict d;
  d["principal_components"] = a.principalComponents;
  d["pi_projector"] = a.piProjector;
  d["cnv_both_sides"] = a.cnvBothSides;
  d["cnv_left"] = a.cnvLeft;
  d["cnv_right"] = a.cnvRight;
  d["simultaneous"] = a.simultaneous;
  d["sequential_both_sides"] = a.sequentialBothSides;
  d["sequential_left"] = a.sequentialLeft;
  d["sequential_right"] = a.sequentialRight;
  d["valid_entries_covered"] = a.validEntriesCovered;
  d["missing_entries_covered"] = a.missingEntriesCovered;
  d["both_covered"] = a.bothCovered;
  return d;
}

constexpr const char* kAnalysisDoc = R"(One analysis of one series with gaps, step by step.

    a = vorel.Analysis(x, window=24, eigentriples="1-4")
    a.decompose()             # the covariance step
    a.eigenvalues, a.shares, a.eigenvectors
    filled = a.reconstruct()  # the choice of eigentriples and the reconstruction
    a.compare(reference)      # deviations from a reference series
    a.cadzow(10)              # Cadzow iterations on the reconstruction

x is a one-dimensional array-like of integers or reals; NaN (or a masked
element of a numpy masked array) marks a gap. The keywords are the settings of
the steps, named as the options of vorel-batch:

    window        window length L (default: N/2 rounded up)
    threshold     missing components a kept lagged vector may have (0)
    covariance    "svd" | "toeplitz"
    eigentriples  the eigentriples of the signal, numbered from 1: an int, an
                  iterable of ints or a text such as "1-3,5" (None: none yet)
    method        "projection" | "pc" (principal components)
    valid         method tried first for the present entries: "cnv" | "pi"
    priority      order of the methods for the missing entries: five of
                  "simultaneous", "left", "right", "both-middle",
                  "both-average" (or codes 12..16), as a list or a text
                  separated by commas (None: that order)
    cadzow        number of Cadzow iterations of .cadzow() (10)
    cadzow_window window length of the iterations (None: that of the
                  decomposition)

Each step takes the keywords of its own settings; a keyword left out (or None)
keeps the setting. A step checks everything first: a refused step raises a
subclass of vorel.AnalysisError carrying the program's message and leaves the
analysis, results and settings, exactly as it was. A result read before its
step has run raises vorel.StepNotRunError. Results are new numpy arrays
(float64); array index i is element i + 1 of the program (eigentriple 1 is
eigenvalues[0] and eigenvectors[:, 0]). Computations release the GIL; one
analysis may be used from several threads, one step at a time.)";

}  // namespace

void BindAnalysis(py::module_& m) {
  // release() gives up the temporary's reference so the handle outlives this statement; add_object
  // below puts the type into the module.
  deviationsType =
      NamedTuple("Deviations", {"total", "missing"},
                 "Root-mean-square deviations of the reconstruction from a reference series: "
                 "total over the positions where both the series and the reference are present, "
                 "missing over the others (0 when there are none).")
          .release();
  curvesType = NamedTuple("ThresholdCurves", {"columns_after_deletion", "distorted_ratio"},
                          "For every threshold t = 0..L (element t): the number of lagged vectors "
                          "kept, and the share of the covariance's products touched by a "
                          "missing value.")
                   .release();
  m.add_object("Deviations", deviationsType);
  m.add_object("ThresholdCurves", curvesType);

  py::class_<Analysis>(m, "Analysis", kAnalysisDoc)
      .def(py::init([](py::handle x, py::handle window, py::handle threshold,
                       py::handle covariance, py::handle computed, py::handle eigentriples,
                       py::handle method, py::handle valid, py::handle priority,
                       py::handle cadzow, py::handle cadzowWindow, py::handle centre,
                       py::handle residual, py::handle tolerance, py::handle maxIterations,
                       py::handle period) {
             MaskedSeries series = SeriesFromArray(x, "x");
             Options options = MakeOptions(series.length(), window, threshold, covariance,
                                           computed, eigentriples, method, valid, priority, cadzow,
                                           cadzowWindow);
             ApplyFillKeywords(options.settings, centre, residual, tolerance, maxIterations,
                               period);
             // The keywords are all converted before the object exists, so a bad one raises and no
             // Analysis is made; pybind11 owns the returned pointer.
             return new Analysis(std::move(series), std::move(options));
           }),
           py::arg("x"), py::kw_only(), py::arg("window") = py::none(),
           py::arg("threshold") = 0, py::arg("covariance") = "svd",
           py::arg("eigentriples_computed") = py::none(), py::arg("eigentriples") = py::none(),
           py::arg("method") = "projection",
           py::arg("valid") = "cnv", py::arg("priority") = py::none(), py::arg("cadzow") = 10,
           py::arg("cadzow_window") = py::none(), py::arg("centre") = py::none(),
           py::arg("residual") = py::none(), py::arg("tolerance") = py::none(),
           py::arg("max_iterations") = py::none(), py::arg("period") = py::none(),
           "Takes the series and the settings; computes nothing. The gap-filling keywords "
           "(centre, residual, tolerance, max_iterations, period) are those of vorel.fill.")

      // --- the covariance step ---
      .def(
          "decompose",
          [](Analysis& a, py::handle window, py::handle threshold, py::handle covariance,
             py::handle computed) {
            // computed is converted only when given, so leaving it out keeps the stored setting,
            // unlike the constructor, which always converts it.
            a.Decompose(OptionalInteger(window, "window"), OptionalInteger(threshold, "threshold"),
                        Optional(covariance, &CovarianceKeyword),
                        computed.is_none() ? std::nullopt
                                           : std::optional<int>(ComputedKeyword(computed)));
          },
          py::kw_only(), py::arg("window") = py::none(), py::arg("threshold") = py::none(),
          py::arg("covariance") = py::none(), py::arg("eigentriples_computed") = py::none(),
          "The covariance step: the lag-covariance matrix at window length L with the lagged "
          "vectors the threshold keeps, and its eigen-decomposition. Drops the choice of "
          "eigentriples and every later result. Raises NoConvenientWindowLengthError, "
          "WindowLengthError, NotEnoughMemoryError, ThresholdOutOfRangeError, "
          "ThresholdDeletesAllVectorsError. eigentriples_computed: \"all\" (the full "
          "decomposition), K (the leading min(K, L), by an iterative solver where it pays) or "
          "None (all up to L = 1,000, else the leading 50); more are computed when a choice "
          "reaches beyond them. O(N L + L^3) in full, far less for the leading K.")
      .def_property_readonly(
          "eigenvalues",
          [](const Analysis& a) {
            return ArrayFromSeries(
                a.Read([](const SsaPipeline& p, const Options&) { return p.eigenvalues(); }),
                false);
          },
          "The k computed eigenvalues of the covariance matrix (all L unless only the leading "
          "ones were computed), largest first.")
      .def_property_readonly(
          "shares",
          [](const Analysis& a) {
            return ArrayFromSeries(
                a.Read([](const SsaPipeline& p, const Options&) { return p.shares(); }), false);
          },
          "The share of each computed eigenvalue in percent: of the sum of the positive "
          "eigenvalues, or of the trace when only the leading ones were computed.")
      .def_property_readonly(
          "shares_of_trace",
          [](const Analysis& a) {
            return a.Read(
                [](const SsaPipeline& p, const Options&) { return p.sharesRelativeToTrace(); });
          },
          "True when only the leading eigentriples were computed and the shares are of the trace "
          "(the sum of all L eigenvalues), False when they are of the sum of the positive ones.")
      .def_property_readonly(
          "eigenvectors",
          [](const Analysis& a) {
            return ArrayFromMatrix(a.Read([](const SsaPipeline& p, const Options&) {
              return p.eigenvectors().values();
            }));
          },
          "The computed eigenvectors, L x k: eigenvector i + 1 in column i.")

      // --- the choice of eigentriples ---
      .def(
          "select",
          [](Analysis& a, py::handle eigentriples) {
            // None selects the eigentriples already in the settings.
            a.Select(eigentriples.is_none()
                         ? std::nullopt
                         : std::optional<EigentripleRanges>(EigentriplesKeyword(eigentriples)));
          },
          py::arg("eigentriples") = py::none(),
          "Chooses the eigentriples of the signal (those of the settings when None). Drops the "
          "reconstruction. Raises StepNotRunError before decompose(), "
          "EigentripleOutOfRangeError, NoEigentripleSelectedError.")
      .def_property_readonly(
          "selected",
          [](const Analysis& a) {
            const MaskedSeries e =
                a.Read([](const SsaPipeline& p, const Options&) { return p.eigenvalues(); });
            std::vector<int> chosen;
            // The eigenvalues' validity flags mark the chosen eigentriples, so the chosen ones are
            // the 1-based positions of the valid entries.
            for (int i = 1; i <= e.length(); ++i) {
              if (e.isValid(i)) chosen.push_back(i);
            }
            return chosen;
          },
          "The chosen eigentriples (numbered from 1); empty before a choice.")
      .def_property_readonly(
          "applicability",
          [](const Analysis& a) {
            return ApplicabilityDict(a.Read(
                [](const SsaPipeline& p, const Options&) { return p.applicability(); }));
          },
          "Which filling methods the groups of missing values allow with the chosen "
          "eigentriples (the keys of vorel-batch's JSON).")

      // --- the reconstruction ---
      .def(
          "reconstruct",
          [](Analysis& a, py::handle eigentriples, py::handle method, py::handle valid,
             py::handle priority) {
            a.Reconstruct(
                eigentriples.is_none()
                    ? std::nullopt
                    : std::optional<EigentripleRanges>(EigentriplesKeyword(eigentriples)),
                Optional(method, &MethodKeyword), Optional(valid, &ValidKeyword),
                Optional(priority, &PriorityKeyword));
            return Reconstructed(a);
          },
          py::arg("eigentriples") = py::none(), py::kw_only(), py::arg("method") = py::none(),
          py::arg("valid") = py::none(), py::arg("priority") = py::none(),
          "Chooses the eigentriples (as select()), then reconstructs the series from them, its "
          "gaps filled, and returns it. Raises MethodCombinationError when the method cannot "
          "be applied to the groups of missing values, ProjectorPiError, "
          "SimultaneousFillingError, ForecastingError when the projection fails (the choice "
          "stays made), ResultsNotFiniteError (the results are kept).")
      .def_property_readonly(
          "fill_details",
          [](const Analysis& a) {
            // The details and the method are read in one call, so they belong to the same
            // reconstruction.
            const auto [details, method] = a.Read([](const SsaPipeline& p, const Options&) {
              return std::pair(p.fillDetails(), p.settings().reconstructionMethod);
            });
            return FillDetailsDict(details, method);
          },
          "How the reconstruction filled the gaps: a dict of method, centring, iterations "
          "and last_change (the iterative fill), converged, residual and ar_order (the "
          "residual fill), model and period (the state-space fill). Raises StepNotRunError "
          "before the reconstruction.")
      .def(
          "cross_validate",
          [](const Analysis& a, py::handle windows, py::handle eigentriples, py::handle seeds,
             py::handle fraction, py::handle seed) {
            const CrossValidationOptions cv =
                CrossValidationKeywords(windows, eigentriples, seeds, fraction, seed);
            const CrossValidationTable table =
                a.Read([&](const SsaPipeline& p, const Options& o) {
                  // The choice is rebuilt from the stored ranges, each end clipped to N: ranges
                  // 1-100 on 50 values choose 1..50.
                  AnalysisSettings s = o.settings;
                  s.eigentriples.clear();
                  for (const auto& [from, to] : o.eigentriples) {
                    s.ChooseEigentriples(from, std::min(to, p.length()));
                  }
                  // The cross-validation works on a pipeline of its own over the same series, so
                  // the analysis and its results are left as they were.
                  SsaPipeline work(p.series());
                  FillChoiceRequest request;
                  request.options = cv;
                  NullProgress quiet;
                  work.CrossValidate(s, request, quiet);
                  return work.crossValidation().table;
                });
            return TableDict(table);
          },
          py::kw_only(), py::arg("windows") = py::none(), py::arg("eigentriples") = py::none(),
          py::arg("seeds") = 3, py::arg("fraction") = 0.05, py::arg("seed") = 1,
          R"(The error of the fill of these settings on this series: `fraction` of the present
values hidden in runs like the series' own gaps (`seeds` samples from `seed` on), filled
over the grid of window lengths `windows` x leading eigentriples `eigentriples` (None: the
settings' window and choice), and compared with what was hidden; linear interpolation and
the state-space fill beside. Returns {"rows": [{"label", "method", "window", "eigentriples",
"residual", "rmse", "rmse_spread", "mae", "mae_spread", "refused"}], "hidden", "best"}. The
same seed gives the same table.)")
      .def("run", &Analysis::Run,
           "decompose(), select() and reconstruct() with the settings, as vorel-batch runs "
           "them: the series, the window length and the eigentriples are checked before "
           "anything is computed.")
      .def_property_readonly("reconstructed", &Reconstructed,
                             "The reconstruction (or the result of the Cadzow iterations), "
                             "length N, gaps filled.")
      .def_property_readonly(
          "residuals",
          [](const Analysis& a) {
            return ArrayFromSeries(
                a.Read([](const SsaPipeline& p, const Options&) { return p.residuals(); }), true);
          },
          "The series minus the reconstruction; NaN at the gaps of the series.")
      .def_property_readonly(
          "by_cadzow",
          [](const Analysis& a) {
            return a.Read(
                [](const SsaPipeline& p, const Options&) { return p.reconstructedByCadzow(); });
          },
          "True when the reconstruction is the result of Cadzow iterations.")

      // --- the comparison ---
      .def(
          "compare",
          [](Analysis& a, py::handle reference) {
            // The reference is converted before Compare takes the lock; a conversion error raises
            // before any step runs.
            const Deviations d = a.Compare(SeriesFromArray(reference, "reference"));
            return py::reinterpret_borrow<py::object>(deviationsType)(d.valid, d.missing);
          },
          py::arg("reference"),
          "The deviations of the reconstruction from a reference series of length N (NaN marks "
          "its gaps, which count as 0 among the missing positions): Deviations(total, "
          "missing), the positions split by the gaps of the series. Raises StepNotRunError "
          "before a reconstruction, LengthsDifferError.")
      .def_property_readonly(
          "deviations",
          [](const Analysis& a) {
            const auto [valid, missing] = a.Read([](const SsaPipeline& p, const Options&) {
              return std::make_pair(p.cadzowDeviationValid(), p.cadzowDeviationMissing());
            });
            // Arrays, because the Cadzow iterations may have kept one deviation per iteration;
            // compare() leaves one element.
            return py::reinterpret_borrow<py::object>(deviationsType)(
                ArrayFromSeries(valid, false), ArrayFromSeries(missing, false));
          },
          "Deviations(total, missing) as arrays: one element per Cadzow iteration compared, or "
          "the one of compare().")

      // --- the Cadzow iterations ---
      .def(
          "cadzow",
          [](Analysis& a, py::handle iterations, py::handle window, py::handle compare) {
            // Every keyword is converted before the iterations start; a failure within them raises
            // from RunCadzow, and then nothing is returned.
            RunCadzow(a, OptionalInteger(iterations, "iterations"),
                      OptionalInteger(window, "window"), OptionalSeries(compare, "compare"));
            return Reconstructed(a);
          },
          py::arg("iterations") = py::none(), py::kw_only(), py::arg("window") = py::none(),
          py::arg("compare") = py::none(),
          "Cadzow iterations on the reconstruction: the covariance step (every lagged vector "
          "kept), the leading eigentriples (as many as are chosen) and the reconstruction, each "
          "time on the previous result, `iterations` times (the cadzow setting when None) at "
          "window length `window` (the cadzow_window setting; by default that of the "
          "decomposition). With a reference series `compare`, the deviations of every "
          "iteration are kept (see deviations). Returns the result. Raises StepNotRunError "
          "before a reconstruction, CadzowWindowLengthError, CadzowIterationsError, "
          "LengthsDifferError, NotEnoughMemoryError before anything changes; a failure within "
          "the iterations keeps those done and raises with .iterations_done. Ctrl+C stops the "
          "iterations and leaves the analysis as it was.")

      // --- the additional information ---
      .def(
          "threshold_curves",
          [](Analysis& a, py::handle window) {
            a.ComputeThresholdCurves(OptionalInteger(window, "window"));
            // Read right after the computation; the pair returned is the one this call made.
            const auto [columns, ratio] = a.Read([](const SsaPipeline& p, const Options&) {
              return std::make_pair(p.columnsAfterDeletion(), p.distortedRatio());
            });
            return py::reinterpret_borrow<py::object>(curvesType)(
                ArrayFromSeries(columns, false), ArrayFromSeries(ratio, false));
          },
          py::arg("window") = py::none(),
          "ThresholdCurves(columns_after_deletion, distorted_ratio) of the series at window "
          "length `window` (the window setting when None), element t for threshold t = 0..L. "
          "Raises WindowLengthError.")

      // --- the series and the settings ---
      .def_property_readonly(
          "series",
          [](const Analysis& a) {
            return ArrayFromSeries(
                a.Read([](const SsaPipeline& p, const Options&) { return p.series(); }), true);
          },
          "The series; NaN at its gaps.")
      .def_property_readonly(
          "length",
          [](const Analysis& a) {
            return a.Read([](const SsaPipeline& p, const Options&) { return p.length(); });
          },
          "N, the length of the series.")
      .def_property_readonly(
          "settings",
          [](const Analysis& a) {
            // A copy of the options; the settings dict is built from it, with the window length
            // given as well.
            const Options o = a.Read([](const SsaPipeline&, const Options& o) { return o; });
            return OptionsDict(o, o.settings.windowLength);
          },
          "The settings the next steps use, by keyword: those of the constructor, replaced by "
          "the keywords of every step that went through.")
      .def("__repr__", [](const Analysis& a) {
        return a.Read([](const SsaPipeline& p, const Options& o) {
          std::string text = "<vorel.Analysis N=" + std::to_string(p.length()) +
                             " window=" + std::to_string(o.settings.windowLength);
          // Each later state is added only when present; a Cadzow result is named as such instead
          // of "reconstructed".
          if (p.hasDecomposition()) text += ", decomposed";
          if (p.hasChoice()) text += ", " + std::to_string(p.selectedCount()) + " chosen";
          if (p.hasReconstruction()) {
            text += p.reconstructedByCadzow() ? ", Cadzow result" : ", reconstructed";
          }
          return text + ">";
        });
      });

  m.def(
      "fill",
      [](py::handle x, py::handle window, py::handle eigentriples, py::handle threshold,
         py::handle covariance, py::handle computed, py::handle method, py::handle valid,
         py::handle priority, py::handle cadzow, py::handle cadzowWindow, py::handle centre,
         py::handle residual, py::handle tolerance, py::handle maxIterations, py::handle period) {
        // Refused before anything is converted or computed, because the window of the iterations
        // is unused without iterations.
        if (cadzow.is_none() && !cadzowWindow.is_none()) {
          throw py::value_error("cadzow_window needs cadzow (the number of iterations)");
        }
        MaskedSeries series = SeriesFromArray(x, "x");
        // "auto" for the window, the eigentriples or the method: chosen by
        // cross-validation on this series, as vorel-batch chooses them.
        FillChoiceRequest request;
        // Each "auto" keyword is recorded in the request. Its value is then replaced in
        // MakeOptions by a placeholder that converts: no window (the default), eigentriple 1,
        // method "iterative".
        request.window = IsAuto(window);
        request.eigentriples = IsAuto(eigentriples);
        request.method = IsAuto(method);
        const py::object none = py::none();
        Options options = MakeOptions(
            series.length(), request.window ? py::handle(none) : window, threshold, covariance, computed,
            request.eigentriples ? py::object(py::int_(1)) : py::reinterpret_borrow<py::object>(eigentriples),
            request.method ? py::object(py::str("iterative")) : py::reinterpret_borrow<py::object>(method),
            valid, priority, cadzow.is_none() ? py::int_(10) : cadzow, cadzowWindow);
        ApplyFillKeywords(options.settings, centre, residual, tolerance, maxIterations, period);
        if (request.AnyChoice()) {
          // The cross-validation is told the residual fill that the keywords settled.
          request.residual = options.settings.residualFill;
          // When the method is not chosen, the given eigentriples become the settings' flags, each
          // range clipped to N as in cross_validate.
          if (!request.method) {
            options.settings.eigentriples.clear();
            for (const auto& [from, to] : options.eigentriples) {
              options.settings.ChooseEigentriples(from, std::min(to, series.length()));
            }
          }
          FillChoiceResult chosen;
          {
            // The GIL is released while the cross-validation computes; work and chosen are local,
            // so the lock of an Analysis is not involved.
            py::gil_scoped_release release;
            SsaPipeline work(series);
            NullProgress quiet;
            work.CrossValidate(options.settings, request, quiet);
            chosen = work.crossValidation();
          }
          // chosen.chosen indexes the winning row of the table.
          const CrossValidationRow& row = chosen.table.rows[static_cast<size_t>(chosen.chosen)];
          // The chosen settings replace the settings entirely. A row with a rank chooses the
          // leading eigentriples 1..rank. Otherwise (rank 0) the eigentriples from the keywords
          // stay.
          options.settings = chosen.settings;
          if (row.rank > 0) options.eigentriples = {{1, row.rank}};
        }
        Analysis a(std::move(series), std::move(options));
        // The whole run checks first and computes after. With cadzow given, its iterations follow
        // at the stored count and window, and a failure raises with iterations_done.
        a.Run();
        if (!cadzow.is_none()) RunCadzow(a, std::nullopt, std::nullopt, std::nullopt);
        return Reconstructed(a);
      },
      py::arg("x"), py::arg("window"), py::arg("eigentriples"), py::kw_only(),
      py::arg("threshold") = 0, py::arg("covariance") = "svd",
      py::arg("eigentriples_computed") = py::none(), py::arg("method") = "projection",
      py::arg("valid") = "cnv", py::arg("priority") = py::none(), py::arg("cadzow") = py::none(),
      py::arg("cadzow_window") = py::none(), py::arg("centre") = py::none(),
      py::arg("residual") = py::none(), py::arg("tolerance") = py::none(),
      py::arg("max_iterations") = py::none(), py::arg("period") = py::none(),
      R"(The series x with its gaps (NaN) filled, in one call: the whole analysis as
vorel-batch runs it (covariance step, choice of eigentriples, reconstruction, and
`cadzow` Cadzow iterations when given), equal to its result to the bit.

window is the window length L (None: N/2 rounded up); eigentriples those of the
signal, numbered from 1 (an int, an iterable of ints, or a text as "1-3,5"); the
other keywords are those of vorel.Analysis. Returns a new float64 array of
length N. Raises a subclass of vorel.AnalysisError carrying the program's
message when the analysis is refused, TypeError or ValueError for arguments of
the wrong kind. Releases the GIL while it computes.

Gap filling: method "iterative" (decompose the completed series, rebuild it from the
eigentriples, replace the gaps, until they settle: `tolerance` relative to the range
of the series, default 1e-6, at most `max_iterations` per eigentriple, default 100),
"state-space" (a structural model; `period` its seasonal period, 0 none, default
found), "linear", "combined" (the mean of the iterative and the state-space fills, the
usual choice of "auto"); "auto" for `method`, `window` or `eigentriples` chooses it by
cross-validation on x (values hidden in runs like its own gaps; every kind of fill for
the method, with the window and eigentriples of the iterative fill), as vorel-batch's
`--method auto`, `--window auto`, `--eigentriples auto` do; `centre` "none" | "mean" | "line" (default none for "pc" and
"projection", mean for the others); `residual` "none" | "linear" | "ar", the fill of
the residual added at the gaps (default "ar" for "iterative" and "combined", else
"none").)");
}

}  // namespace vorel::python
