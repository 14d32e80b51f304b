/*
 * Connects the batch tool's signal options to its outputs. RunSignalSteps writes the options into
 * a copy of the run's settings and asks the SsaPipeline for periods, w-correlations and the
 * forecast. The two writers then read back only what the pipeline holds. WriteSignalJson adds each
 * member only when its result exists, in the order wcorrelation, periods, forecast.
 * WriteForecastRows renders the forecast as a text block in the export's decimal and delimiter
 * choices.
 */
#include "cli/SignalBatchResults.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/ForecastStep.h"
#include "engine/ProgressSink.h"

namespace vorel {

namespace {

using Json = nlohmann::ordered_json;

// Copies an Eigen vector into a JSON array in index order; an empty vector gives [].
Json Values(const Vector& v) {
  Json array = Json::array();
  for (Eigen::Index i = 0; i < v.size(); ++i) array.push_back(v(i));
  return array;
}

// Gives six digits after the point in exponent form, e.g. 1234.5 becomes 1.234500e+03, or
// 1,234500e+03 with the comma choice.
std::string Number(double value, int decimal) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6e", value);
  std::string text = buffer;
  if (decimal == kDecimalComma) {
    const auto dot = text.find('.');
    if (dot != std::string::npos) text[dot] = ',';
  }
  return text;
}

}  // namespace

// settings is a copy, so what ApplyTo writes reaches the pipeline only through the calls below,
// never the caller.
void RunSignalSteps(SsaPipeline& a, AnalysisSettings s, const SignalBatchOptions& o, bool json) {
  o.ApplyTo(s);
  NullProgress progress;
  if (json) {
    // Periods and w-correlations feed only the JSON, so a run without JSON skips their cost.
    a.ComputePeriods();
    // A count beyond this window's length is refused with the engine's message.
    a.ComputeWCorrelations(s, progress);
  }
  // Other forecast options have no effect without a step count from --forecast.
  if (o.forecastSteps) a.Forecast(s, progress);
}

void WriteSignalJson(StreamedJsonObject& j, const SsaPipeline& a) {
  if (a.hasWCorrelations()) {
    const Matrix& w = a.wcorrelations();
    Json rows = Json::array();
    for (Eigen::Index i = 0; i < w.rows(); ++i) {
      Json row = Json::array();
      for (Eigen::Index k = 0; k < w.cols(); ++k) row.push_back(w(i, k));
      rows.push_back(std::move(row));
    }
    j.Member("wcorrelation", rows);
  }
  if (a.hasPeriods()) {
    Json periods = Json::array();
    // An eigentriple without a period becomes null, so each position still matches its
    // eigentriple.
    for (const std::optional<double>& T : a.periods()) {
      if (T) {
        periods.push_back(*T);
      } else {
        periods.push_back(nullptr);
      }
    }
    j.Member("periods", periods);
  }
  if (a.hasForecast()) {
    const ForecastResult& f = a.forecast();
    const AnalysisSettings& s = a.settings();
    Json forecast = Json::object();
    forecast["method"] = std::string(NameOf(s.forecastMethod));
    forecast["steps"] = f.forward.size();
    // Forward points continue the series: for a series of length 100, the first forecast value is
    // point 101.
    forecast["first_point"] = a.length() + 1;
    forecast["values"] = Values(f.forward);
    if (f.hasInterval()) {
      forecast["level"] = s.forecastLevel * 100.0;
      forecast["bootstrap"] = s.forecastReplicates;
      forecast["seed"] = s.forecastSeed;
      forecast["residual_scale"] = f.residualScale;
      forecast["lower"] = Values(f.lower);
      forecast["upper"] = Values(f.upper);
    }
    if (f.hasBackward()) {
      Json backward = Json::object();
      // Backward points end at 0: with 5 backward values, the first is point -4.
      backward["first_point"] = 1 - f.backward.size();
      backward["values"] = Values(f.backward);
      if (f.hasInterval()) {
        backward["lower"] = Values(f.backwardLower);
        backward["upper"] = Values(f.backwardUpper);
      }
      forecast["backward"] = backward;
    }
    j.Member("forecast", forecast);
  }
}

void WriteForecastRows(const std::function<void(std::string_view)>& put, const SsaPipeline& a,
                       const SeriesExportOptions& options) {
  if (!a.hasForecast()) return;
  const ForecastResult& f = a.forecast();
  // Any delimiter other than tab is written as a space.
  const std::string d = options.delimiter == kDelimiterTab ? "\t" : " ";
  const bool band = f.hasInterval();
  std::string text =
      "$Forecast\nPoint" + d + "Forecast" + (band ? d + "Lower" + d + "Upper" : "") + "\n";
  // Without an interval, lower and upper are placeholders that are never written.
  const auto row = [&](long long point, double value, double lower, double upper) {
    text += std::to_string(point) + d + Number(value, options.decimal);
    if (band) text += d + Number(lower, options.decimal) + d + Number(upper, options.decimal);
    text += '\n';
  };
  const Eigen::Index M = f.backward.size();
  for (Eigen::Index h = 0; h < M; ++h) {
    // Backward rows come first: with M = 3 they are points -2, -1 and 0, and then the forward rows
    // start at N+1.
    row(1 - M + h, f.backward(h), band ? f.backwardLower(h) : 0.0, band ? f.backwardUpper(h) : 0.0);
  }
  for (Eigen::Index h = 0; h < f.forward.size(); ++h) {
    row(a.length() + 1 + h, f.forward(h), band ? f.lower(h) : 0.0, band ? f.upper(h) : 0.0);
  }
  // The whole block is built in memory and handed over in a single put call.
  put(text);
}

}  // namespace vorel
