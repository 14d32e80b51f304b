// Reads one structural-model case as JSON (standard input or a file) and
// prints what the engine computes for it as JSON, for the comparison with
// statsmodels in test_statespace.py.
//
// Input: {"y": [numbers or null], "trend": bool, "seasonal": "none" | "dummy" |
// "trig", "period": P, "harmonics": h, "variances": {"irregular", "level",
// "slope", "seasonal"}, "fit": bool, "auto": bool, "auto_period": P}
// Output: {"loglike", "signal", "level", "diffuse_steps"} at the given
// variances, and with "fit": true also {"fit": {"variances", "loglike",
// "signal", "evaluations"}} of the maximum-likelihood fit, and with "auto":
// true {"auto": {"trend", "seasonal", "period", "variances", "loglike", "aic",
// "filled", "evaluations"}} of the model chosen among the candidates
// (auto_period as FitAuto's period, default 0: found).

#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/AbstractException.h"
#include "engine/StructuralFit.h"
#include "engine/StructuralModel.h"

namespace {

using nlohmann::json;
using namespace vorel;

json VariancesJson(const StructuralVariances& v) {
  return {
      {"irregular", v.irregular}, {"level", v.level}, {"slope", v.slope}, {"seasonal", v.seasonal}};
}

json VectorJson(const Vector& x) {
  json out = json::array();
  for (Eigen::Index i = 0; i < x.size(); ++i) out.push_back(x(i));
  return out;
}

int Run(const json& in) {
  const json& ys = in.at("y");
  MaskedSeries y(static_cast<int>(ys.size()));
  for (int t = 1; t <= y.length(); ++t) {
    const json& v = ys[static_cast<size_t>(t - 1)];
    if (v.is_null()) {
      y.set(t, 0.0, false);
    } else {
      y.set(t, v.get<double>(), true);
    }
  }
  StructuralComponents components;
  components.trend = in.value("trend", false);
  const std::string seasonal = in.value("seasonal", std::string("none"));
  components.seasonal = seasonal == "dummy"  ? SeasonalForm::Dummy
                  : seasonal == "trig" ? SeasonalForm::Trigonometric
                                       : SeasonalForm::None;
  components.period = in.value("period", 0);
  components.harmonics = in.value("harmonics", 0);

  json out;
  const StructuralModel model(components);
  if (in.contains("variances")) {
    const json& v = in.at("variances");
    StructuralVariances var;
    var.irregular = v.value("irregular", 0.0);
    var.level = v.value("level", 0.0);
    var.slope = v.value("slope", 0.0);
    var.seasonal = v.value("seasonal", 0.0);
    const StructuralSmoothing s = model.Smooth(y, var);
    out["loglike"] = s.logLikelihood;
    out["loglike_filter_only"] = model.LogLikelihood(y, var);
    out["signal"] = VectorJson(s.signal);
    out["level"] = VectorJson(s.level);
    out["diffuse_steps"] = s.diffuseSteps;
  }
  if (in.value("fit", false)) {
    const StructuralFitResult fit = StructuralFit::Fit(y, components);
    out["fit"] = {{"variances", VariancesJson(fit.variances)},
                  {"loglike", fit.logLikelihood},
                  {"signal", VectorJson(fit.signal)},
                  {"evaluations", fit.evaluations}};
  }
  if (in.value("auto", false)) {
    const StructuralFitResult fit = StructuralFit::FitAuto(y, in.value("auto_period", 0));
    const char* form = fit.components.seasonal == SeasonalForm::Dummy           ? "dummy"
                       : fit.components.seasonal == SeasonalForm::Trigonometric ? "trig"
                                                                                : "none";
    out["auto"] = {{"trend", fit.components.trend},    {"seasonal", form},
                   {"period", fit.components.period},  {"variances", VariancesJson(fit.variances)},
                   {"loglike", fit.logLikelihood},     {"aic", fit.aic},
                   {"filled", VectorJson(fit.filled)}, {"evaluations", fit.evaluations}};
  }
  std::cout << out.dump() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    json in;
    if (argc > 1) {
      std::ifstream file(argv[1]);
      in = json::parse(file);
    } else {
      in = json::parse(std::cin);
    }
    return Run(in);
  } catch (const vorel::AbstractException& e) {
    std::cout << json{{"error", e.message()}}.dump() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "statespace_check: " << e.what() << "\n";
    return 1;
  }
}
