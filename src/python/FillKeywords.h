#pragma once
// The gap-filling keywords of vorel.fill and vorel.Analysis (centre, residual,
// tolerance, max_iterations, period, as vorel-batch's options), the fill's
// details and the cross-validation table as dicts.

#include <pybind11/pybind11.h>

#include "engine/AnalysisSettings.h"
#include "engine/FillCrossValidation.h"
#include "engine/SsaPipeline.h"

namespace vorel::python {

namespace py = pybind11;

// Puts the keywords that are not None into settings: centre "none" | "mean"
// | "line", residual "none" | "linear" | "ar", tolerance > 0, max_iterations
// >= 1, period (0: no seasonal, P >= 2). TypeError / ValueError otherwise.
void ApplyFillKeywords(AnalysisSettings& settings, py::handle centre, py::handle residual,
                       py::handle tolerance, py::handle maxIterations, py::handle period);
// {"centring", "iterations", "last_change", "converged", "residual",
// "ar_order", "model", "period"} of the current reconstruction.
py::dict FillDetailsDict(const FillDetails& details, ReconstructionMethod method);
// The cross-validation options from keywords (windows, eigentriples: None or
// iterables of ints; seeds >= 1; fraction in (0, 0.5]; seed >= 0).
CrossValidationOptions CrossValidationKeywords(py::handle windows, py::handle eigentriples,
                                               py::handle seeds, py::handle fraction,
                                               py::handle seed);
// {"rows": [{"label", "method", "window", "eigentriples", "residual", "rmse",
// "rmse_spread", "mae", "mae_spread", "refused"}], "hidden", "best"}.
py::dict TableDict(const CrossValidationTable& table);

}  // namespace vorel::python
