#include "python/DataFiles.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "document/DataFileReader.h"
#include "document/OptionLists.h"
#include "document/dialogs/CDialogMVCode.h"
#include "document/dialogs/CDialogSetDelimiter.h"
#include "engine/AbstractException.h"
#include "python/Errors.h"
#include "python/SeriesConversion.h"

namespace vorel::python {

namespace {

struct Table {
  MaskedMatrix cells;
  std::vector<std::string> names;
  DataFileNotes notes;
};

InputFormat FormatOf(py::handle decimal, py::handle delimiters) {
  InputFormat format;
  const std::string d = py::str(decimal).cast<std::string>();
  if (!py::isinstance<py::str>(decimal) || (d != "point" && d != "comma")) {
    throw py::value_error("decimal: '" + d + "' is not one of point|comma");
  }
  format.decimal = d == "point" ? kDecimalPoint : kDecimalComma;
  std::vector<std::string> items;
  if (py::isinstance<py::str>(delimiters)) {
    items = SplitOptionList(delimiters.cast<std::string>(), ',');
  } else {
    for (const py::handle item : delimiters) items.push_back(py::str(item).cast<std::string>());
  }
  format.delimComma = format.delimSemicolon = format.delimSpace = format.delimTab = false;
  for (const std::string& item : items) {
    if (item == "space") {
      format.delimSpace = true;
    } else if (item == "tab") {
      format.delimTab = true;
    } else if (item == "comma") {
      format.delimComma = true;
    } else if (item == "semicolon") {
      format.delimSemicolon = true;
    } else if (!item.empty()) {
      throw py::value_error("delimiters: '" + item +
                            "' is not one of space, tab, comma, semicolon");
    }
  }
  if (!format.delimComma && !format.delimSemicolon && !format.delimSpace && !format.delimTab) {
    throw py::value_error(std::string("delimiters: ") + CDialogSetDelimiter::kMessageNoDelimiter);
  }
  return format;
}

std::string MissingValueCode(py::handle mv) {
  if (!py::isinstance<py::str>(mv)) throw py::type_error("mv must be a text");
  const std::string code = mv.cast<std::string>();
  try {
    CDialogMVCode::CheckCode(code);
  } catch (const AbstractException& e) {
    throw py::value_error("mv: " + e.message());
  }
  return code;
}

Table Read(const std::string& path, py::handle mv, py::handle decimal, py::handle delimiters) {
  const std::string code = MissingValueCode(mv);
  const InputFormat format = FormatOf(decimal, delimiters);
  Table t;
  py::gil_scoped_release release;
  ReadDataFile(path, code, format, t.cells, t.names, &t.notes);
  return t;
}

// The fields of column c (1-based) that read as 0, told as a DataFileWarning.
void WarnNumberless(const std::string& path, const Table& t, int c) {
  if (t.notes.numberless.empty()) return;
  const DataFileNotes::Numberless& n = t.notes.numberless[static_cast<size_t>(c - 1)];
  if (n.count == 0) return;
  std::string lines = n.count == 1 ? "line " : "lines ";
  for (size_t k = 0; k < n.firstLines.size(); ++k) {
    lines += (k > 0 ? ", " : "") + std::to_string(n.firstLines[k]);
  }
  if (n.count > static_cast<long long>(n.firstLines.size())) lines += ", ...";
  const std::string text = path + ", column " + std::to_string(c) + ": " +
                           std::to_string(n.count) +
                           (n.count == 1 ? " field holds" : " fields hold") +
                           " no number and read" + (n.count == 1 ? "s" : "") + " as 0 (" + lines +
                           ").";
  if (PyErr_WarnEx(DataFileWarningClass().ptr(), text.c_str(), 2) != 0) {
    throw py::error_already_set();
  }
}

std::string PathOf(py::handle path) {
  return py::str(py::module_::import("os").attr("fsdecode")(path)).cast<std::string>();
}

}  // namespace

void BindDataFiles(py::module_& m) {
  m.def(
      "read_data_file",
      [](py::handle file, py::handle mv, py::handle decimal, py::handle delimiters) {
        const std::string path = PathOf(file);
        const Table t = Read(path, mv, decimal, delimiters);
        const int R = t.cells.rows(), F = t.cells.cols();
        py::array_t<double> cells({R, F});
        auto out = cells.mutable_unchecked<2>();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (int i = 1; i <= R; ++i) {
          for (int c = 1; c <= F; ++c) {
            out(i - 1, c - 1) = t.cells.isValid(i, c) ? t.cells.value(i, c) : nan;
          }
        }
        for (int c = 1; c <= F; ++c) WarnNumberless(path, t, c);
        return std::make_pair(t.names, cells);
      },
      py::arg("path"), py::kw_only(), py::arg("mv") = "nan", py::arg("decimal") = "point",
      py::arg("delimiters") = "space,tab",
      R"(Reads every column of a delimited text file as the program reads its data
files: returns (names, table), the column names (the header's, or "Series #1",
... when the first line is data) and a float64 array of R rows by F columns with
NaN at the fields equal to the missing-value code `mv`.

decimal is "point" or "comma"; delimiters a subset of space, tab, comma and
semicolon, as a text separated by commas or a list. Fields without a number
read as 0 and are told by a vorel.DataFileWarning. Raises NoFileError,
DataReadingError, NotPlainTextError, FileTooLargeError (subclasses of
vorel.DataFileError) with the program's message.)");

  m.def(
      "read_series",
      [](py::handle file, py::handle column, py::handle mv, py::handle decimal,
         py::handle delimiters) {
        const std::string path = PathOf(file);
        const bool byName = py::isinstance<py::str>(column);
        int number = 0;
        if (!byName) {
          if (py::isinstance<py::bool_>(column) || !PyIndex_Check(column.ptr())) {
            throw py::type_error("column must be a number (from 1) or a column name");
          }
          number = column.cast<int>();
          if (number < 1) throw py::value_error("column: columns are numbered from 1");
        }
        const Table t = Read(path, mv, decimal, delimiters);
        const int F = t.cells.cols();
        if (byName) {
          const std::string name = column.cast<std::string>();
          for (int c = 1; c <= F && c <= static_cast<int>(t.names.size()); ++c) {
            if (t.names[static_cast<size_t>(c - 1)] == name) {
              number = c;
              break;
            }
          }
          if (number == 0) {
            throw py::value_error("column: " + path + " has no column named '" + name + "'");
          }
        } else if (number > F) {
          throw py::value_error("column: " + path + " has " + std::to_string(F) +
                                (F == 1 ? " column" : " columns"));
        }
        WarnNumberless(path, t, number);
        return ArrayFromSeries(t.cells.Column(number), true);
      },
      py::arg("path"), py::arg("column") = 1, py::kw_only(), py::arg("mv") = "nan",
      py::arg("decimal") = "point", py::arg("delimiters") = "space,tab",
      R"(One column of a data file as a series: column is its number (from 1) or its
name in the header. NaN marks the gaps. The other options and the refusals are
those of read_data_file.)");
}

}  // namespace vorel::python
