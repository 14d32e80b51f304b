/*
 * Converts between Python array-likes and the engine's series and matrices. SeriesFromArray splits
 * a numpy masked array into its data and a full boolean mask, then coerces the input to one
 * dimension. It checks the dtype kind and the length, converts to contiguous float64 and fills a
 * MaskedSeries at 1-based positions. Masked and NaN elements become gaps, and infinities are
 * refused. The other two functions each allocate a new numpy array: one per series value, with NaN
 * at gaps when asked, and one column-major copy of a matrix made in a single memcpy.
 */
#include "python/SeriesConversion.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace vorel::python {

namespace {

// Formats a shape the way Python prints a tuple: shape (5) gives "(5,)", shape (3, 4) gives "(3,
// 4)" and a 0-d array gives "()".
std::string ShapeText(const py::array& a) {
  std::string text = "(";
  for (py::ssize_t d = 0; d < a.ndim(); ++d) {
    text += std::to_string(a.shape(d));
    if (a.ndim() == 1 || d + 1 < a.ndim()) text += a.ndim() == 1 ? "," : ", ";
  }
  return text + ")";
}

}  // namespace

MaskedSeries SeriesFromArray(py::handle x, const char* what) {
  const py::module_ numpy = py::module_::import("numpy");
  const py::object ma = numpy.attr("ma");
  py::object values = py::reinterpret_borrow<py::object>(x);
  py::object mask = py::none();
  if (py::isinstance(values, ma.attr("MaskedArray"))) {
    // getmaskarray yields a boolean array of full length even when nothing is masked, so the
    // per-element lookup below can always index it.
    mask = ma.attr("getmaskarray")(values);
    values = values.attr("data");
  }
  // asarray also accepts lists and other sequences; a plain scalar becomes a 0-d array and fails
  // the dimension check with shape "()".
  const py::array array = numpy.attr("asarray")(values);
  if (array.ndim() != 1) {
    throw py::value_error(std::string(what) + " must be one-dimensional, not of shape " +
                          ShapeText(array));
  }
  const char kind = array.dtype().kind();
  // Only signed, unsigned and floating kinds pass; bool ('b'), complex ('c'), object ('O') and
  // text kinds are refused here, before any conversion.
  if (kind != 'i' && kind != 'u' && kind != 'f') {
    throw py::type_error(std::string(what) + " must hold integers or reals (NaN marks a gap), not " +
                         py::str(array.dtype()).cast<std::string>() +
                         (kind == 'O' ? " (with pandas, give .to_numpy(dtype=float, "
                                        "na_value=numpy.nan))"
                                      : ""));
  }
  // Engine positions are int, so this bound keeps the cast to int below from overflowing.
  if (array.shape(0) > INT_MAX) {
    throw py::value_error(std::string(what) + " has more than " + std::to_string(INT_MAX) +
                          " values");
  }
  // Integers and other reals as float64, one contiguous copy when needed.
  const auto data = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(array);
  // ensure returns an empty object with the Python error already set when the conversion fails;
  // rethrowing passes that error on.
  if (!data) throw py::error_already_set();
  py::array_t<bool, py::array::c_style | py::array::forcecast> masked;
  if (!mask.is_none()) masked = py::array_t<bool, py::array::c_style | py::array::forcecast>(mask);

  const int n = static_cast<int>(array.shape(0));
  MaskedSeries series(n);
  const double* in = data.data();
  // The mask comes from the same array as the values, so it has n elements as well.
  const bool* gap = mask.is_none() ? nullptr : masked.data();
  for (int t = 0; t < n; ++t) {
    const double v = in[t];
    // The mask is tested first, so a masked element that holds an infinity becomes a gap instead
    // of raising.
    if ((gap != nullptr && gap[t]) || std::isnan(v)) {
      // Input index t goes to engine position t + 1: element 0 is position 1. A gap keeps the
      // value 0.0 with its flag cleared.
      series.set(t + 1, 0.0, false);
    } else if (std::isinf(v)) {
      throw py::value_error(std::string(what) + " holds an infinite value at index " +
                            std::to_string(t) + " (NaN marks a gap)");
    } else {
      series.set(t + 1, v, true);
    }
  }
  return series;
}

py::array_t<double> ArrayFromSeries(const MaskedSeries& s, bool nanWhereMissing) {
  const int n = s.length();
  py::array_t<double> out(n);
  double* o = out.mutable_data();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int t = 1; t <= n; ++t) {
    // Without nanWhereMissing, a gap gives whatever value the series stores there. For a series
    // from SeriesFromArray, that value is 0.0.
    o[t - 1] = nanWhereMissing && !s.isValid(t) ? nan : s.value(t);
  }
  return out;
}

py::array_t<double> ArrayFromMatrix(const Matrix& m) {
  // The array is Fortran-ordered so that its buffer takes m.data() in one copy, read column by
  // column.
  py::array_t<double, py::array::f_style> out({m.rows(), m.cols()});
  // An empty matrix skips the copy altogether, so its data pointer is never passed to memcpy.
  if (m.size() > 0) {
    std::memcpy(out.mutable_data(), m.data(), sizeof(double) * static_cast<size_t>(m.size()));
  }
  return out;
}

}  // namespace vorel::python
