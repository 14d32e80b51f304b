#include "cli/FillRun.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/Exceptions.h"

namespace vorel {

namespace {

std::string Number(double v) {
  std::ostringstream s;
  s.precision(4);
  s << v;
  return s.str();
}

CrossValidationOptions CvOptions(const FillOptions& o) {
  CrossValidationOptions cv;
  cv.seeds = o.seeds;
  cv.windows = o.gridWindows;
  cv.ranks = o.gridEigentriples;
  return cv;
}

}  // namespace

void FillRun::Configure(const FillOptions& o, AnalysisSettings& s) {
  if (o.centring) s.centring = *o.centring;
  if (o.residual) s.residualFill = *o.residual;
  if (o.tolerance) s.iterativeTolerance = *o.tolerance;
  if (o.maxIterations) s.iterativeMaxIterations = *o.maxIterations;
  if (o.period) s.stateSpacePeriod = *o.period;
}

void FillRun::Choose(const MaskedSeries& series, const FillOptions& o, AnalysisSettings& s,
                     std::ostream& err) {
  Configure(o, s);
  if (!o.methodAuto && !o.windowAuto && !o.eigentriplesAuto) return;
  if (series.CountValid() < 3) throw ExceptionNoConvenientWindowLength();
  CrossValidationOptions cv = CvOptions(o);
  CrossValidationTable table;
  int pick = -1;
  if (o.methodAuto) {
    if (!o.windowAuto && cv.windows.empty() && !o.gridWindows.empty()) cv.windows = o.gridWindows;
    table = FillCrossValidation::Auto(series, s, cv);
    // The residual fill given narrows the candidates to it.
    pick = table.best;
    if (o.residual) {
      pick = -1;
      for (size_t i = 0; i < table.rows.size(); ++i) {
        const CrossValidationRow& r = table.rows[i];
        if (r.refused != 0) continue;
        if (r.method == ReconstructionMethod::kIterative && r.residual != *o.residual) continue;
        if (pick < 0 || r.rmse < table.rows[static_cast<size_t>(pick)].rmse)
          pick = static_cast<int>(i);
      }
    }
  } else {
    if (o.windowAuto && cv.windows.empty()) cv.windows = FillCrossValidation::WindowGrid(series);
    if (o.eigentriplesAuto && cv.ranks.empty()) {
      const int top = cv.windows.empty() ? s.windowLength
                                         : *std::max_element(cv.windows.begin(), cv.windows.end());
      for (int r = 1; r <= std::min(FillCrossValidation::kAutoRanks, top - 1); ++r) {
        cv.ranks.push_back(r);
      }
    }
    if (!o.eigentriplesAuto) cv.ranks.clear();
    table = FillCrossValidation::Run(series, s, cv);
    pick = FillCrossValidation::BestOf(table, s.reconstructionMethod);
  }
  if (pick < 0) {
    throw BatchChoiceRefusal(
        "Attention!\nNo fill could be cross-validated on this series (every candidate was "
        "refused).");
  }
  const CrossValidationRow& best = table.rows[static_cast<size_t>(pick)];
  s = FillCrossValidation::Apply(best, s);
  if (!o.methodAuto && !o.residual) s.residualFill.reset();  // the method's own default
  chosen_ = Json::object();
  chosen_["label"] = best.Label();
  chosen_["method"] = std::string(NameOf(best.method));
  if (best.window > 0) chosen_["window_length"] = best.window;
  if (best.rank > 0) chosen_["eigentriples"] = best.rank;
  chosen_["residual"] = std::string(NameOf(best.residual));
  chosen_["rmse"] = best.rmse;
  // The runner-up of another kind of fill, and how much better the choice is.
  int second = -1;
  for (size_t i = 0; i < table.rows.size(); ++i) {
    const CrossValidationRow& r = table.rows[i];
    if (static_cast<int>(i) == pick || r.refused != 0) continue;
    if (o.methodAuto && r.method == best.method && r.method == ReconstructionMethod::kIterative)
      continue;
    if (second < 0 || r.rmse < table.rows[static_cast<size_t>(second)].rmse)
      second = static_cast<int>(i);
  }
  std::string message =
      "vorel-batch: chose " + best.Label() + ": cross-validated RMSE " + Number(best.rmse);
  if (second >= 0) {
    const CrossValidationRow& r = table.rows[static_cast<size_t>(second)];
    const double gain = r.rmse > 0.0 ? 100.0 * (1.0 - best.rmse / r.rmse) : 0.0;
    chosen_["next"] = r.Label();
    chosen_["next_rmse"] = r.rmse;
    chosen_["lower_by_percent"] = gain;
    message += ", " + Number(std::abs(gain)) + (gain >= 0.0 ? " % below " : " % above ") +
               r.Label() + " (" + Number(r.rmse) + ")";
  }
  err << message << "\n";
  chosen_["table"] = TableJson(table, cv);
}

void FillRun::CrossValidate(const MaskedSeries& series, const FillOptions& o,
                            const AnalysisSettings& s) {
  if (!o.crossValidate) return;
  const CrossValidationOptions cv = CvOptions(o);
  crossValidation_ = TableJson(FillCrossValidation::Run(series, s, cv), cv);
}

FillRun::Json FillRun::DetailsJson(const SsaPipeline& p) {
  const FillDetails& d = p.fillDetails();
  Json out = Json::object();
  Json fill = Json::object();
  fill["centring"] = std::string(NameOf(d.centring));
  if (p.settings().reconstructionMethod == ReconstructionMethod::kIterative) {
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
  if (p.settings().reconstructionMethod == ReconstructionMethod::kStateSpace) {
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
    const bool any = r.refused < o.seeds;
    row["rmse"] = any ? Json(r.rmse) : Json();
    row["rmse_spread"] = any ? Json(r.rmseSpread) : Json();
    row["mae"] = any ? Json(r.mae) : Json();
    row["mae_spread"] = any ? Json(r.maeSpread) : Json();
    row["refused"] = r.refused;
    rows.push_back(row);
  }
  out["rows"] = rows;
  out["best"] = t.best >= 0 ? Json(t.rows[static_cast<size_t>(t.best)].Label()) : Json();
  return out;
}

}  // namespace vorel
