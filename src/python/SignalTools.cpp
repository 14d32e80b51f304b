// vorel.Analysis: the w-correlations, the periods of the eigenvectors and the
// forecast.

#include <pybind11/stl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ProgressSink.h"
#include "python/Analysis.h"
#include "python/SeriesConversion.h"

namespace vorel::python {

// --- steps ----------------------------------------------------------------------

Matrix Analysis::WCorrelations(std::optional<int> count) {
  // The pipeline's current settings are copied, so only the w-correlation count differs from them.
  // An absent k is passed on as 0. The result of the lambda is what Locked returns.
  return Locked([&] {
    AnalysisSettings s = pipeline_.settings();
    s.wcorrelationCount = count.value_or(0);
    // A progress sink whose reports go nowhere, because the binding shows no progress.
    NullProgress progress;
    pipeline_.ComputeWCorrelations(s, progress);
    // The step stores its matrix in the pipeline, and the matrix is read back here after the
    // computation.
    return pipeline_.wcorrelations();
  });
}

std::vector<std::optional<double>> Analysis::Periods() {
  return Locked([&] {
    // The periods are computed first and then read from the pipeline. Each entry is either a
    // period or empty.
    pipeline_.ComputePeriods();
    return pipeline_.periods();
  });
}

ForecastResult Analysis::Forecast(const AnalysisSettings& forecast) {
  return Locked([&] {
    NullProgress progress;
    // Uses the settings built by the binding for this call, not the pipeline's stored settings.
    pipeline_.Forecast(forecast, progress);
    return pipeline_.forecast();
  });
}

// --- the binding -------------------------------------------------------------------

namespace {

// The namedtuple class built in BindSignalTools. Its reference is released into this handle and
// never dropped, so it stays valid for every later call of forecast. It must be set before
// forecast runs.
py::handle forecastType;

// Returns None whenever present is false, whatever v holds. Otherwise it returns a new float64
// array filled element by element from v.
py::object ArrayOrNone(const Vector& v, bool present) {
  if (!present) return py::none();
  py::array_t<double> a(v.size());
  double* out = a.mutable_data();
  for (Eigen::Index i = 0; i < v.size(); ++i) out[i] = v(i);
  return py::object(std::move(a));
}

// Refuses bool explicitly because Python's bool passes the index check. interval=True raises
// TypeError, interval=95 gives 95.0, and interval=97.5 gives 97.5.
double RealKeyword(py::handle value, const char* name) {
  if (py::isinstance<py::bool_>(value) ||
      !(PyFloat_Check(value.ptr()) || PyIndex_Check(value.ptr()))) {
    throw py::type_error(std::string(name) + " must be a number, not " +
                         py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
  }
  return value.cast<double>();
}

}  // namespace

void BindSignalTools(py::module_& m) {
  // The order of these names is the namedtuple's field order. The positional arguments built at
  // the end of forecast must follow the same order.
  py::list names;
  for (const char* f :
       {"values", "lower", "upper", "backward", "backward_lower", "backward_upper"}) {
    names.append(f);
  }
  py::object type = py::module_::import("collections").attr("namedtuple")("Forecast", names);
  // Sets the module name that the class reports for itself.
  type.attr("__module__") = "vorel";
  type.attr("__doc__") =
      "A forecast: values (the M values after the series), lower and upper (the prediction "
      "band, None without an interval), backward (the M values before the series, in time "
      "order, None unless asked) with backward_lower and backward_upper.";
  // release hands the new reference over to forecastType. add_object then also makes the class
  // reachable as the module attribute Forecast.
  forecastType = type.release();
  m.add_object("Forecast", forecastType);

  // Borrows the Analysis class already registered on m and adds methods to it. The Analysis
  // binding must therefore run before this function.
  auto analysis = py::reinterpret_borrow<py::class_<Analysis>>(m.attr("Analysis"));
  analysis
      .def(
          "wcorrelation",
          [](Analysis& a, py::handle k) {
            // None leaves the count unset; any other value goes through the shared integer keyword
            // check under the name "k".
            const std::optional<int> count =
                k.is_none() ? std::nullopt : std::optional<int>(IntegerKeyword(k, "k"));
            return ArrayFromMatrix(a.WCorrelations(count));
          },
          py::arg("k") = py::none(),
          "The w-correlation matrix of the leading k eigentriples, k x k (element [i, j] for "
          "eigentriples i + 1 and j + 1): the weighted correlations of their elementary "
          "reconstructed components, the weight of a point being the number of lagged vectors "
          "that hold it. Signed; near +-1 for two eigentriples of one component (a harmonic "
          "pair), near 0 for separable ones. k defaults to min(50, L, the number of positive "
          "eigenvalues); a k beyond those computed has them computed first. Computed once per "
          "decomposition and k. Raises StepNotRunError before decompose(), AnalysisError for "
          "a k outside 1..L. Releases the GIL; O(k N log L + k^2 N).")
      .def_property_readonly(
          "periods",
          [](Analysis& a) {
            // Builds a plain list so that a period without a value appears as None.
            py::list out;
            for (const std::optional<double>& T : a.Periods()) {
              if (T) {
                out.append(*T);
              } else {
                out.append(py::none());
              }
            }
            return out;
          },
          "The dominant period of each eigenvector computed (element i for eigentriple i + 1), "
          "in points: the peak of its periodogram refined between bins; None for a trend-like "
          "vector (peak at frequency 0) or one with less than one cycle in the window. Raises "
          "StepNotRunError before decompose().")
      .def(
          "forecast",
          [](Analysis& a, py::handle steps, py::handle method, bool backward, py::handle interval,
             py::handle bootstrap, py::handle seed) {
            AnalysisSettings s;
            s.forecastSteps = IntegerKeyword(steps, "steps");
            s.forecastMethod = ForecastMethodKeyword(method);
            s.forecastBackward = backward;
            // The presence of an interval switches the band on. Its level is stored as a fraction:
            // interval=95 gives 0.95.
            s.forecastInterval = !interval.is_none();
            if (!interval.is_none()) s.forecastLevel = RealKeyword(interval, "interval") / 100.0;
            s.forecastReplicates = IntegerKeyword(bootstrap, "bootstrap");
            // seed must be an integer, and a bool is refused even though it is an int in Python.
            if (py::isinstance<py::bool_>(seed) || !PyIndex_Check(seed.ptr())) {
              throw py::type_error("seed must be an integer");
            }
            s.forecastSeed = seed.cast<std::uint64_t>();
            const ForecastResult f = a.Forecast(s);
            // The fields are passed positionally in the order of names. The forward band exists
            // only with an interval. The backward values need backward=True, and their band needs
            // both backward and an interval.
            return py::reinterpret_borrow<py::object>(forecastType)(
                ArrayOrNone(f.forward, true), ArrayOrNone(f.lower, f.hasInterval()),
                ArrayOrNone(f.upper, f.hasInterval()), ArrayOrNone(f.backward, f.hasBackward()),
                ArrayOrNone(f.backwardLower, f.hasBackward() && f.hasInterval()),
                ArrayOrNone(f.backwardUpper, f.hasBackward() && f.hasInterval()));
          },
          py::arg("steps"), py::kw_only(), py::arg("method") = "recurrent",
          py::arg("backward") = false, py::arg("interval") = py::none(), py::arg("bootstrap") = 100,
          py::arg("seed") = 1,
          "Continues the reconstruction `steps` points past the end of the series by the chosen "
          "eigentriples: method \"recurrent\" (the linear recurrence of the chosen eigenvectors) "
          "or \"vector\" (the lagged vectors continued in their span, then diagonal averaging); "
          "with backward=True also `steps` points before its start. With interval=LEVEL (percent, "
          "e.g. 95) a prediction band from `bootstrap` series (reconstruction plus resampled "
          "residuals, drawn from `seed`: equal seeds give equal bands), each analysed with the "
          "same settings and forecast; the band is their empirical quantiles. Returns "
          "Forecast(values, lower, upper, backward, backward_lower, backward_upper), as "
          "vorel-batch --forecast writes them. Raises StepNotRunError before a reconstruction, "
          "ForecastingError when the recurrence cannot be formed, AnalysisError for steps, "
          "level or bootstrap out of range and for a forecast beyond the range of numbers. "
          "Releases the GIL; B analyses with an interval.");
}

}  // namespace vorel::python
