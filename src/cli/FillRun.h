#pragma once
// vorel-batch's gap-filling steps around the analysis: the automatic choices
// of method, window and eigentriples by cross-validation before it, the
// cross-validation table after it, and the JSON sections of both.

#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/FillOptions.h"
#include "engine/AbstractException.h"
#include "engine/AnalysisSettings.h"
#include "engine/FillChoice.h"
#include "engine/FillCrossValidation.h"
#include "engine/MaskedSeries.h"
#include "engine/SsaPipeline.h"

namespace vorel {

class FillRun {
 public:
  using Json = nlohmann::ordered_json;

  // Settles the automatic choices of options in settings (window, leading
  // eigentriples, method and residual fill), saying on err which fill was
  // chosen and by how much; settings carry the centring, residual fill,
  // tolerance and period given. Costs the cross-validation's fills.
  void Choose(SsaPipeline& analysis, const FillOptions& options, AnalysisSettings& settings,
              std::ostream& err);
  // The cross-validation of the settings' fill when options ask for it.
  void CrossValidate(SsaPipeline& analysis, const FillOptions& options,
                     const AnalysisSettings& settings);

  // The options that are not automatic, put into settings.
  static void Configure(const FillOptions& options, AnalysisSettings& settings);
  // "fill", "residual_fill" and, for the state-space fill, "state_space" of
  // the JSON, from the pipeline's reconstruction.
  static Json DetailsJson(const SsaPipeline& pipeline);
  // A table as JSON.
  static Json TableJson(const CrossValidationTable& table, const CrossValidationOptions& options);

  // "chosen" (the automatic choices with their table) and "cross_validation",
  // null when absent.
  const Json& chosen() const { return chosen_; }
  const Json& crossValidation() const { return crossValidation_; }

 private:
  Json chosen_;
  Json crossValidation_;
};

}  // namespace vorel
