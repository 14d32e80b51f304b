#include "python/Keywords.h"

#include <climits>
#include <string>
#include <vector>

namespace vorel::python {

namespace {

std::string TypeName(py::handle value) {
  return py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>();
}

template <class Method>
Method NamedMethod(py::handle value, const char* name) {
  std::string names;
  for (const MethodCode<Method>& row : MethodCodes<Method>()) {
    if (!names.empty()) names += '|';
    names += row.name;
  }
  if (!py::isinstance<py::str>(value)) {
    throw py::type_error(std::string(name) + " must be one of " + names + ", not " +
                         TypeName(value));
  }
  const std::string text = value.cast<std::string>();
  if (const auto method = MethodOfName<Method>(text)) return *method;
  throw py::value_error(std::string(name) + ": '" + text + "' is not one of " + names);
}

}  // namespace

int IntegerKeyword(py::handle value, const char* name) {
  if (py::isinstance<py::bool_>(value) || !PyIndex_Check(value.ptr())) {
    throw py::type_error(std::string(name) + " must be an integer, not " + TypeName(value));
  }
  const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
  if (!number) throw py::error_already_set();
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (overflow != 0 || v < INT_MIN || v > INT_MAX) {
    throw py::value_error(std::string(name) + ": " + py::repr(number).cast<std::string>() +
                          " is beyond the range of a 32-bit integer");
  }
  return static_cast<int>(v);
}

CovarianceMethod CovarianceKeyword(py::handle value) {
  return NamedMethod<CovarianceMethod>(value, "covariance");
}
ReconstructionMethod MethodKeyword(py::handle value) {
  return NamedMethod<ReconstructionMethod>(value, "method");
}
ValidEntriesMethod ValidKeyword(py::handle value) {
  return NamedMethod<ValidEntriesMethod>(value, "valid");
}
ForecastMethod ForecastMethodKeyword(py::handle value) {
  return NamedMethod<ForecastMethod>(value, "method");
}

int ComputedKeyword(py::handle value) {
  if (value.is_none()) return AnalysisSettings::kComputedByDefault;
  if (py::isinstance<py::str>(value)) {
    if (value.cast<std::string>() == "all") return AnalysisSettings::kComputeAll;
    throw py::value_error("eigentriples_computed: '" + value.cast<std::string>() +
                          "' is not all (or give a number of eigentriples from 1)");
  }
  const int k = IntegerKeyword(value, "eigentriples_computed");
  if (k < 1) {
    throw py::value_error("eigentriples_computed: " + std::to_string(k) +
                          " is not a number of eigentriples from 1");
  }
  return k;
}

EigentripleRanges EigentriplesKeyword(py::handle value) {
  try {
    if (value.is_none()) return {};
    if (py::isinstance<py::str>(value)) return ReadEigentripleList(value.cast<std::string>());
    if (!py::isinstance<py::iterable>(value)) {
      if (PyIndex_Check(value.ptr()) && !py::isinstance<py::bool_>(value)) {
        const int e = IntegerKeyword(value, "eigentriples");
        return MergeEigentripleRanges({{e, e}});
      }
      throw py::type_error("eigentriples must be an int, an iterable of ints or a text as '1-3,5', "
                           "not " +
                           TypeName(value));
    }
    EigentripleRanges ranges;
    for (const py::handle item : value) {
      const int e = IntegerKeyword(item, "eigentriples");
      ranges.emplace_back(e, e);
    }
    return MergeEigentripleRanges(std::move(ranges));
  } catch (const OptionListError& e) {
    throw py::value_error(std::string("eigentriples: ") + e.what());
  }
}

MissingEntriesPriority PriorityKeyword(py::handle value) {
  std::vector<std::string> items;
  if (py::isinstance<py::str>(value)) {
    items = SplitOptionList(value.cast<std::string>(), ',');
  } else if (py::isinstance<py::iterable>(value)) {
    for (const py::handle item : value) {
      if (py::isinstance<py::str>(item)) {
        items.push_back(item.cast<std::string>());
      } else {
        items.push_back(std::to_string(IntegerKeyword(item, "priority")));
      }
    }
  } else {
    throw py::type_error("priority must be a text or an iterable of five methods, not " +
                         TypeName(value));
  }
  try {
    return ReadPriorityList(items);
  } catch (const OptionListError& e) {
    throw py::value_error(std::string("priority: ") + e.what());
  }
}

std::string EigentripleText(const EigentripleRanges& ranges) {
  std::string text;
  for (const auto& [from, to] : ranges) {
    if (!text.empty()) text += ',';
    text += std::to_string(from);
    if (to > from) text += '-' + std::to_string(to);
  }
  return text;
}

py::dict OptionsDict(const Options& o, int windowLength) {
  const AnalysisSettings& s = o.settings;
  py::list priority;
  for (const MissingEntriesMethod m : s.missingEntriesPriority) {
    priority.append(std::string(NameOf(m)));
  }
  py::dict d;
  d["window"] = s.windowLength;
  d["threshold"] = s.threshold;
  d["covariance"] = std::string(NameOf(s.covarianceMethod));
  if (s.eigentriplesComputed == AnalysisSettings::kComputeAll) {
    d["eigentriples_computed"] = "all";
  } else if (s.eigentriplesComputed == AnalysisSettings::kComputedByDefault) {
    d["eigentriples_computed"] = py::none();
  } else {
    d["eigentriples_computed"] = s.eigentriplesComputed;
  }
  d["eigentriples"] = EigentripleText(o.eigentriples);
  d["method"] = std::string(NameOf(s.reconstructionMethod));
  d["valid"] = std::string(NameOf(s.validEntriesMethod));
  d["priority"] = priority;
  d["cadzow"] = s.cadzowIterations;
  d["cadzow_window"] = o.cadzowWindow.value_or(windowLength);
  return d;
}

}  // namespace vorel::python
