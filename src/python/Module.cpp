// The Python module vorel._vorel, re-exported by the package vorel.

#include <pybind11/pybind11.h>

#include "python/Analysis.h"
#include "python/DataFiles.h"
#include "python/Errors.h"
#include "vorel/Version.h"

PYBIND11_MODULE(_vorel, m) {
  m.doc() =
      "Singular Spectrum Analysis of time series with gaps: the engine of Vorel for Python.";
  vorel::python::BindErrors(m);
  vorel::python::BindAnalysis(m);
  vorel::python::BindSignalTools(m);
  vorel::python::BindDataFiles(m);
  m.attr("__version__") = vorel::kVersion;
}
