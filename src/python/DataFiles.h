#pragma once
// The program's data files in Python: the reader of "Open data" and of
// vorel-batch, with the same options.

#include <pybind11/pybind11.h>

namespace vorel::python {

namespace py = pybind11;

// Adds vorel.read_data_file and vorel.read_series to module m.
void BindDataFiles(py::module_& m);

}  // namespace vorel::python
