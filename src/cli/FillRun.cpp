/*
 * Runs the batch tool's gap-filling steps around an SsaPipeline and turns their results into JSON.
 * Choose copies the fixed fill options into the settings. When method, window or eigentriples is
 * automatic, it also runs the pipeline's cross-validation, takes the chosen settings and keeps a
 * "chosen" object. CrossValidate, run with the settings the analysis used, keeps a table of
 * errors. chosen_ and crossValidation_ stay null until their step runs, so a caller can test them
 * before writing either section.
 */
#include "cli/FillRun.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/Exceptions.h"

namespace vorel {

namespace {

// Only the seed count and the two grids are carried over. Other fields, such as the fraction
// TableJson prints, keep the defaults of CrossValidationOptions.
CrossValidationOptions CvOptions(const FillOptions& o) {
  CrossValidationOptions cv;
  cv.seeds = o.seeds;
  cv.windows = o.gridWindows;
  cv.ranks = o.gridEigentriples;
  return cv;
}

}  // namespace

// Only the options that were given overwrite settings; absent ones leave the settings' values as
// they are.
void FillRun::Configure(const FillOptions& o, AnalysisSettings& s) {
  if (o.centring) s.centring = *o.centring;
  if (o.residual) s.residualFill = *o.residual;
  if (o.tolerance) s.iterativeTolerance = *o.tolerance;
  if (o.maxIterations) s.iterativeMaxIterations = *o.maxIterations;
  if (o.period) s.stateSpacePeriod = *o.period;
}

void FillRun::Choose(SsaPipeline& analysis, const FillOptions& o, AnalysisSettings& s,
                     std::ostream& err) {
  Configure(o, s);
  // With no automatic choice, no cross-validation runs and chosen_ stays null.
  if (!o.methodAuto && !o.windowAuto && !o.eigentriplesAuto) return;
  FillChoiceRequest request;
  request.method = o.methodAuto;
  request.window = o.windowAuto;
  request.eigentriples = o.eigentriplesAuto;
  request.residual = o.residual;
  request.options = CvOptions(o);
  NullProgress quiet;
  analysis.CrossValidate(s, request, quiet);
  const FillChoiceResult& result = analysis.crossValidation();
  // The settings are replaced whole by the ones the cross-validation chose.
  s = result.settings;
  const CrossValidationRow& best = result.table.rows[static_cast<size_t>(result.chosen)];
  chosen_ = Json::object();
  chosen_["label"] = best.Label();
  chosen_["method"] = std::string(NameOf(best.method));
  // The window and the rank are written only when positive.
  if (best.window > 0) chosen_["window_length"] = best.window;
  if (best.rank > 0) chosen_["eigentriples"] = best.rank;
  chosen_["residual"] = std::string(NameOf(best.residual));
  chosen_["rmse"] = best.rmse;
  if (result.runnerUp >= 0) {
    const CrossValidationRow& r = result.table.rows[static_cast<size_t>(result.runnerUp)];
    chosen_["next"] = r.Label();
    chosen_["next_rmse"] = r.rmse;
    // Worked example: a best rmse of 0.8 against a runner-up of 1.0 gives 100 * (1 - 0.8) = 20
    // percent lower. A runner-up rmse of 0 gives 0 instead of dividing.
    chosen_["lower_by_percent"] = r.rmse > 0.0 ? 100.0 * (1.0 - best.rmse / r.rmse) : 0.0;
  }
  err << "vorel-batch: chose " << result.Summary() << "\n";
  chosen_["table"] = TableJson(result.table, result.options);
}

void FillRun::CrossValidate(SsaPipeline& analysis, const FillOptions& o,
                            const AnalysisSettings& s) {
  // Without --cross-validate, crossValidation_ stays null.
  if (!o.crossValidate) return;
  FillChoiceRequest request;
  request.options = CvOptions(o);
  NullProgress quiet;
  analysis.CrossValidate(s, request, quiet);
  crossValidation_ = TableJson(analysis.crossValidation().table, request.options);
}

FillRun::Json FillRun::DetailsJson(const SsaPipeline& p) {
  const FillDetails& d = p.fillDetails();
  Json out = Json::object();
  Json fill = Json::object();
  fill["centring"] = std::string(NameOf(d.centring));
  const ReconstructionMethod method = p.settings().reconstructionMethod;
  // Iteration details appear only for the iterative and combined methods. The state-space section
  // below appears only for the state-space and combined methods.
  if (method == ReconstructionMethod::kIterative || method == ReconstructionMethod::kCombined) {
    fill["iterations"] = d.iterations;
    fill["last_change"] = d.lastChange;
    fill["converged"] = d.converged;
    fill["tolerance"] = p.settings().iterativeTolerance;
    fill["max_iterations"] = p.settings().iterativeMaxIterations;
  }
  out["fill"] = fill;
  Json residual = Json::object();
  residual["method"] = std::string(NameOf(d.residual));
  residual["ar_order"] = d.arOrder;
  out["residual_fill"] = residual;
  if (method == ReconstructionMethod::kStateSpace || method == ReconstructionMethod::kCombined) {
    Json ss = Json::object();
    ss["model"] = d.model;
    ss["period"] = d.period;
    ss["log_likelihood"] = d.logLikelihood;
    out["state_space"] = ss;
  }
  return out;
}

FillRun::Json FillRun::TableJson(const CrossValidationTable& t, const CrossValidationOptions& o) {
  Json out = Json::object();
  out["seeds"] = o.seeds;
  out["fraction"] = o.fraction;
  out["hidden"] = t.hidden;
  Json rows = Json::array();
  for (const CrossValidationRow& r : t.rows) {
    Json row = Json::object();
    row["label"] = r.Label();
    row["method"] = std::string(NameOf(r.method));
    row["window_length"] = r.window;
    row["eigentriples"] = r.rank;
    row["residual"] = std::string(NameOf(r.residual));
    // Errors are written only when at least one seed was not refused. For example, 3 seeds with 3
    // refused give null rmse, mae and spreads.
    const bool any = r.refused < o.seeds;
    row["rmse"] = any ? Json(r.rmse) : Json();
    row["rmse_spread"] = any ? Json(r.rmseSpread) : Json();
    row["mae"] = any ? Json(r.mae) : Json();
    row["mae_spread"] = any ? Json(r.maeSpread) : Json();
    row["refused"] = r.refused;
    rows.push_back(row);
  }
  out["rows"] = rows;
  // best is null when the table has no best row (a negative index).
  out["best"] = t.best >= 0 ? Json(t.rows[static_cast<size_t>(t.best)].Label()) : Json();
  return out;
}

}  // namespace vorel
