#pragma once
// The refusals of the engine and of the reader as Python exceptions: one class
// per refusal, all under vorel.AnalysisError, each carrying the program's own
// message (str(error)).

#include <pybind11/pybind11.h>

#include <string>

namespace vorel::python {

namespace py = pybind11;

// Creates the exception classes in module m and registers the translation of
// the engine's exceptions to them (WorkCancelled becomes KeyboardInterrupt).
void BindErrors(py::module_& m);

// The exception class of a refusal known by its fixed message (the Cadzow
// iterations report theirs as text); vorel.AnalysisError for any other.
py::handle ErrorClassOf(const std::string& message);

// The warning class of the notes of the reader (vorel.DataFileWarning).
py::handle DataFileWarningClass();

}  // namespace vorel::python
