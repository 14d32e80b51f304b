#pragma once
// The batch tool's results of the signal's tools: the w-correlations and the
// periods in the JSON, the forecast in the JSON and in the series text.

#include <functional>
#include <string_view>

#include "cli/SignalBatchOptions.h"
#include "cli/StreamedJsonObject.h"
#include "document/SeriesExport.h"
#include "engine/AnalysisSettings.h"
#include "engine/SsaPipeline.h"

namespace vorel {

// Runs the steps the options ask for on an analysis that has its
// reconstruction: with json, the periods and the w-correlations (o's count,
// the default count without one); with --forecast, the forecast (its checks
// and refusals the engine's). settings: those of the run, into which the
// forecast's are written. Cost: the steps' own.
void RunSignalSteps(SsaPipeline& analysis, AnalysisSettings settings, const SignalBatchOptions& o,
                    bool json);

// The JSON members "wcorrelation" (k x k, signed), "periods" (one per
// eigentriple computed, null for none) and "forecast" (when made), of what
// RunSignalSteps computed. O(k^2 + M).
void WriteSignalJson(StreamedJsonObject& j, const SsaPipeline& analysis);

// The forecast rows after the series text: "$Forecast", the header
// "Point<d>Forecast" (with "<d>Lower<d>Upper" for an interval), then one line
// per forecast point, backward ones (points 1-M..0) first, then N+1..N+M,
// numbers written as the series text writes them. O(M).
void WriteForecastRows(const std::function<void(std::string_view)>& put,
                       const SsaPipeline& analysis, const SeriesExportOptions& options);

}  // namespace vorel
