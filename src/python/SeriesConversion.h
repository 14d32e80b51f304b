#pragma once
// Series and matrices between numpy and the engine: NaN marks a gap.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "engine/EigenTypes.h"
#include "engine/MaskedSeries.h"

namespace vorel::python {

namespace py = pybind11;

// A one-dimensional array-like of integers or reals (a numpy array of any
// strides and integer or real dtype, a list, a pandas Series) as a series:
// NaN, and the masked elements of a numpy masked array, are gaps (value 0,
// flag missing, as the engine keeps them). TypeError for other dtypes (bool,
// complex, object, text), ValueError for another number of dimensions, an
// infinity or more than 2^31 - 1 values; `what` names the argument in the
// messages. One pass over the values, O(N), with one copy when the array is
// not a contiguous float64 one.
MaskedSeries SeriesFromArray(py::handle x, const char* what);

// A new float64 array of the values of s; its missing elements are NaN when
// nanWhereMissing. O(N).
py::array_t<double> ArrayFromSeries(const MaskedSeries& s, bool nanWhereMissing);
// A new float64 array (rows x cols, Fortran order) of m. O(rows cols).
py::array_t<double> ArrayFromMatrix(const Matrix& m);

}  // namespace vorel::python
