// The gap-filling options of the command line, checked and converted.

#include <charconv>
#include <cmath>

#include "cli/BatchOptions.h"
#include "cli/FillOptions.h"

namespace vorel {

namespace {

// The whole text must be a decimal int no lower than lowest. Text that is empty, has trailing
// characters (e.g. "12x", where ptr stops at x) or lies outside int throws a usage error naming
// the option.
int Integer(const std::string& option, const std::string& text, int lowest) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end || v < lowest) {
    throw BatchUsageError(option + ": '" + text + "' is not an integer from " +
                          std::to_string(lowest));
  }
  return v;
}

template <class Method>
Method Named(const std::string& option, const std::string& text) {
  // An unknown name throws with every accepted name from MethodCodes, joined by '|', so the
  // message lists the choices.
  if (const auto m = MethodOfName<Method>(text)) return *m;
  std::string names;
  for (const MethodCode<Method>& row : MethodCodes<Method>()) {
    if (!names.empty()) names += '|';
    names += row.name;
  }
  throw BatchUsageError(option + ": '" + text + "' is not one of " + names);
}

std::vector<int> List(const std::string& option, const std::string& text) {
  std::vector<int> out;
  try {
    for (const auto& [first, last] : ParseEigentripleList(text)) {
      // Each range may hold at most 100001 values, so a range reaching toward the largest int is
      // refused before its values are pushed.
      if (last - first > 100000) throw BatchUsageError(option + ": too many values");
      for (int v = first; v <= last; ++v) out.push_back(v);
    }
  } catch (const BatchUsageError& e) {
    throw BatchUsageError(option + ": '" + text + "': give numbers from 1 and ranges, e.g. 2-6,12");
  }
  if (out.empty()) throw BatchUsageError(option + ": give at least one value");
  return out;
}

}  // namespace

FillOptions ParseFillOptions(const FillOptionTexts& t) {
  FillOptions o;
  if (t.centre) o.centring = Named<CentringMethod>("--centre", *t.centre);
  if (t.residual) o.residual = Named<ResidualFillMethod>("--residual", *t.residual);
  if (t.tolerance) {
    char* end = nullptr;
    // The end check makes strtod's parse cover the whole text, and isfinite refuses "inf" and
    // "nan". With v <= 0 also refused, only finite values above zero pass.
    const double v = std::strtod(t.tolerance->c_str(), &end);
    if (t.tolerance->empty() || end != t.tolerance->c_str() + t.tolerance->size() ||
        !std::isfinite(v) || v <= 0.0) {
      throw BatchUsageError("--tolerance: '" + *t.tolerance + "' is not a number above 0");
    }
    o.tolerance = v;
  }
  if (t.maxIterations) o.maxIterations = Integer("--max-iterations", *t.maxIterations, 1);
  if (t.period) {
    // A period of 0 means none and is stored as -1. A period of 1 is refused, so any period kept
    // is at least 2.
    const int p = Integer("--period", *t.period, 0);
    if (p == 1) throw BatchUsageError("--period: a seasonal period is at least 2 (0 for none)");
    o.period = p == 0 ? -1 : p;
  }
  if (t.gridWindows) o.gridWindows = List("--grid-windows", *t.gridWindows);
  if (t.gridEigentriples) o.gridEigentriples = List("--grid-eigentriples", *t.gridEigentriples);
  if (t.seeds) {
    // The count of seeds must lie in 1..100.
    o.seeds = Integer("--seeds", *t.seeds, 1);
    if (o.seeds > 100) throw BatchUsageError("--seeds: at most 100");
  }
  o.crossValidate = t.crossValidate;
  // any is true when even one fill option text is given, --cross-validate alone included.
  o.any = t.centre || t.residual || t.tolerance || t.maxIterations || t.period || t.gridWindows ||
          t.gridEigentriples || t.seeds || t.crossValidate;
  return o;
}

}  // namespace vorel
