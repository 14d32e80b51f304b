#pragma once
// The settings of an analysis as Python keywords, named as the batch tool's
// options (window, threshold, covariance, eigentriples_computed, eigentriples, method, valid,
// priority, cadzow, cadzow_window), their methods by the engine's one mapping
// of names (AnalysisSettings.h), their lists read as the batch tool reads them.

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "document/OptionLists.h"
#include "engine/AnalysisSettings.h"

namespace vorel::python {

namespace py = pybind11;

// What the next steps of an Analysis are computed with.
struct Options {
  // The engine's settings; the eigentriples are kept as ranges below, made
  // into flags by the step that chooses them, once L is known.
  AnalysisSettings settings;
  EigentripleRanges eigentriples;
  // The Cadzow window length when one is given; else the window length of the
  // decomposition.
  std::optional<int> cadzowWindow;
};

// An int (or an integer of numpy), not a bool, a real or text: TypeError;
// ValueError beyond the range of a 32-bit int. `name` is the keyword.
int IntegerKeyword(py::handle value, const char* name);
// A method by its name: "svd" | "toeplitz", "pc" | "projection", "cnv" | "pi".
CovarianceMethod CovarianceKeyword(py::handle value);
ReconstructionMethod MethodKeyword(py::handle value);
ValidEntriesMethod ValidKeyword(py::handle value);
// How many eigentriples the covariance step computes: "all" (the full
// decomposition), an int K >= 1 (the leading min(K, L)) or None (the default:
// all up to L = 1,000, else the leading 50).
int ComputedKeyword(py::handle value);
// The forecast's formula: "recurrent" | "vector".
ForecastMethod ForecastMethodKeyword(py::handle value);
// Eigentriples (numbered from 1): one int, an iterable of ints, or a text as
// "1-3,5"; None chooses none. Sorted and merged ranges.
EigentripleRanges EigentriplesKeyword(py::handle value);
// Five missing-entries methods, names or codes 12..16, as a text separated by
// commas or an iterable; each method once.
MissingEntriesPriority PriorityKeyword(py::handle value);

// The eigentriples as the text the keyword takes ("1-3,5"; "" for none).
std::string EigentripleText(const EigentripleRanges& ranges);
// The options as a dict of the keywords; cadzow_window is the given one, else
// `windowLength` (that of the decomposition, or the window keyword).
py::dict OptionsDict(const Options& options, int windowLength);

}  // namespace vorel::python
