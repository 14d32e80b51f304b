#include "python/FillKeywords.h"

#include <cmath>
#include <string>

#include "python/Keywords.h"

namespace vorel::python {

namespace {

template <class Method>
Method Named(py::handle value, const char* name) {
  std::string names;
  for (const MethodCode<Method>& row : MethodCodes<Method>()) {
    if (!names.empty()) names += '|';
    names += row.name;
  }
  if (!py::isinstance<py::str>(value)) {
    throw py::type_error(std::string(name) + " must be one of " + names);
  }
  const std::string text = value.cast<std::string>();
  if (const auto m = MethodOfName<Method>(text)) return *m;
  throw py::value_error(std::string(name) + ": '" + text + "' is not one of " + names);
}

double Real(py::handle value, const char* name) {
  if (py::isinstance<py::bool_>(value) || !PyNumber_Check(value.ptr()) ||
      py::isinstance<py::str>(value)) {
    throw py::type_error(std::string(name) + " must be a number");
  }
  return py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
}

std::vector<int> Integers(py::handle value, const char* name) {
  std::vector<int> out;
  if (value.is_none()) return out;
  if (!py::isinstance<py::iterable>(value) || py::isinstance<py::str>(value)) {
    throw py::type_error(std::string(name) + " must be an iterable of ints or None");
  }
  for (const py::handle item : value) {
    const int v = IntegerKeyword(item, name);
    if (v < 1) throw py::value_error(std::string(name) + ": values are from 1");
    out.push_back(v);
  }
  if (out.empty()) throw py::value_error(std::string(name) + ": give at least one value");
  return out;
}

}  // namespace

void ApplyFillKeywords(AnalysisSettings& s, py::handle centre, py::handle residual,
                       py::handle tolerance, py::handle maxIterations, py::handle period) {
  if (!centre.is_none()) s.centring = Named<CentringMethod>(centre, "centre");
  if (!residual.is_none()) s.residualFill = Named<ResidualFillMethod>(residual, "residual");
  if (!tolerance.is_none()) {
    const double t = Real(tolerance, "tolerance");
    if (!std::isfinite(t) || t <= 0.0) throw py::value_error("tolerance must be above 0");
    s.iterativeTolerance = t;
  }
  if (!maxIterations.is_none()) {
    const int m = IntegerKeyword(maxIterations, "max_iterations");
    if (m < 1) throw py::value_error("max_iterations must be at least 1");
    s.iterativeMaxIterations = m;
  }
  if (!period.is_none()) {
    const int p = IntegerKeyword(period, "period");
    if (p < 0 || p == 1) throw py::value_error("period: 0 for none, else at least 2");
    s.stateSpacePeriod = p == 0 ? -1 : p;
  }
}

py::dict FillDetailsDict(const FillDetails& d, ReconstructionMethod method) {
  py::dict out;
  out["method"] = std::string(NameOf(method));
  out["centring"] = std::string(NameOf(d.centring));
  out["iterations"] = d.iterations;
  out["last_change"] = d.lastChange;
  out["converged"] = d.converged;
  out["residual"] = std::string(NameOf(d.residual));
  out["ar_order"] = d.arOrder;
  out["model"] = d.model;
  out["period"] = d.period;
  return out;
}

CrossValidationOptions CrossValidationKeywords(py::handle windows, py::handle eigentriples,
                                               py::handle seeds, py::handle fraction,
                                               py::handle seed) {
  CrossValidationOptions o;
  o.windows = Integers(windows, "windows");
  o.ranks = Integers(eigentriples, "eigentriples");
  o.seeds = IntegerKeyword(seeds, "seeds");
  if (o.seeds < 1 || o.seeds > 100) throw py::value_error("seeds must be within 1..100");
  o.fraction = Real(fraction, "fraction");
  if (!(o.fraction > 0.0 && o.fraction <= 0.5)) {
    throw py::value_error("fraction must be within (0, 0.5]");
  }
  const int s = IntegerKeyword(seed, "seed");
  if (s < 0) throw py::value_error("seed must be at least 0");
  o.seed = static_cast<std::uint64_t>(s);
  return o;
}

py::dict TableDict(const CrossValidationTable& t) {
  py::list rows;
  for (const CrossValidationRow& r : t.rows) {
    py::dict row;
    row["label"] = r.Label();
    row["method"] = std::string(NameOf(r.method));
    row["window"] = r.window;
    row["eigentriples"] = r.rank;
    row["residual"] = std::string(NameOf(r.residual));
    row["rmse"] = r.rmse;
    row["rmse_spread"] = r.rmseSpread;
    row["mae"] = r.mae;
    row["mae_spread"] = r.maeSpread;
    row["refused"] = r.refused;
    rows.append(row);
  }
  py::dict out;
  out["rows"] = rows;
  py::list hidden;
  for (int h : t.hidden) hidden.append(h);
  out["hidden"] = hidden;
  out["best"] = t.best >= 0 ? py::object(py::str(t.rows[static_cast<size_t>(t.best)].Label()))
                            : py::object(py::none());
  return out;
}

}  // namespace vorel::python
