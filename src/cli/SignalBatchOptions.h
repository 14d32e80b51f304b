#pragma once
// The batch tool's options of the signal's tools: the w-correlation count,
// the forecast and its interval, and the forecast rows of the series text.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/AnalysisSettings.h"
#include "engine/ForecastMethod.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace vorel {

// A malformed option of the signal's tools; the parser of the command line
// reports it as any malformed command line (BatchUsageError).
class SignalOptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SignalBatchOptions {
  // --wcorrelation K: the w-correlation matrix of the leading K eigentriples in
  // the JSON (default: WCorrelation::DefaultCount).
  int wcorrelationCount = 0;
  // --forecast M: continue the reconstruction M steps; nothing without it.
  std::optional<int> forecastSteps;
  ForecastMethod forecastMethod = ForecastMethod::kRecurrent;  // --forecast-method
  bool backward = false;                                       // --forecast-backward
  std::optional<double> intervalLevel;                         // --interval LEVEL (percent)
  int bootstrap = 100;                                         // --bootstrap B
  std::uint64_t seed = 1;                                      // --bootstrap-seed S
  bool forecastRows = false;                                   // --forecast-rows

  // Writes the forecast options into the settings (steps, method, backward,
  // interval with level, B and seed); the w-correlation count too.
  void ApplyTo(AnalysisSettings& settings) const;
};

// The raw texts of the options while CLI11 parses them.
struct SignalOptionTexts {
  std::string wcorrelation, forecast, method, interval, bootstrap, seed;
  CLI::Option* wcorrelationOpt = nullptr;
  CLI::Option* forecastOpt = nullptr;
  CLI::Option* methodOpt = nullptr;
  CLI::Option* backwardOpt = nullptr;
  CLI::Option* intervalOpt = nullptr;
  CLI::Option* bootstrapOpt = nullptr;
  CLI::Option* seedOpt = nullptr;
  CLI::Option* rowsOpt = nullptr;
  bool backward = false;
  bool rows = false;
};

// Declares the options on app (texts must outlive the parse).
void AddSignalOptions(CLI::App& app, SignalOptionTexts& texts);
// Checks the parsed texts for their form (SignalOptionError) and returns the
// options. The forecast's own checks (steps, level, B) are the engine's, made
// by the run with its messages.
SignalBatchOptions ReadSignalOptions(const SignalOptionTexts& texts);

}  // namespace vorel
