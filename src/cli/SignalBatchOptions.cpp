// The options of the signal's tools on the batch tool's command line.

#include "cli/SignalBatchOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>

#include "document/dialogs/DataExchange.h"

namespace vorel {

namespace {

// Parses one option's text with ParseIntegerField; a failure throws SignalOptionError naming the
// option and the text, e.g. "--forecast: 'ten' is not an integer".
int Integer(const char* option, const std::string& text) {
  const std::optional<int> value = ParseIntegerField(text);
  if (!value) throw SignalOptionError(std::string(option) + ": '" + text + "' is not an integer");
  return *value;
}

}  // namespace

// The w-correlation count is always copied, as 0 when the option was absent. The step count is
// written only when --forecast was given; otherwise the settings keep their own value.
void SignalBatchOptions::ApplyTo(AnalysisSettings& s) const {
  s.wcorrelationCount = wcorrelationCount;
  if (forecastSteps) s.forecastSteps = *forecastSteps;
  s.forecastMethod = forecastMethod;
  s.forecastBackward = backward;
  // The interval is on exactly when a level was given, and the percent becomes a fraction:
  // --interval 95 gives 0.95.
  s.forecastInterval = intervalLevel.has_value();
  if (intervalLevel) s.forecastLevel = *intervalLevel / 100.0;
  s.forecastReplicates = bootstrap;
  s.forecastSeed = seed;
}

void AddSignalOptions(CLI::App& app, SignalOptionTexts& t) {
  t.wcorrelationOpt = app.add_option("--wcorrelation", t.wcorrelation);
  t.forecastOpt = app.add_option("--forecast", t.forecast);
  t.methodOpt = app.add_option("--forecast-method", t.method);
  t.backwardOpt = app.add_flag("--forecast-backward", t.backward);
  t.intervalOpt = app.add_option("--interval", t.interval);
  t.bootstrapOpt = app.add_option("--bootstrap", t.bootstrap);
  t.seedOpt = app.add_option("--bootstrap-seed", t.seed);
  t.rowsOpt = app.add_flag("--forecast-rows", t.rows);
  // CLI11 refuses these options unless --forecast is also given; the bootstrap count and the seed
  // in turn need --interval.
  for (CLI::Option* o : {t.methodOpt, t.backwardOpt, t.intervalOpt, t.rowsOpt}) {
    o->needs(t.forecastOpt);
  }
  t.bootstrapOpt->needs(t.intervalOpt);
  t.seedOpt->needs(t.intervalOpt);
}

SignalBatchOptions ReadSignalOptions(const SignalOptionTexts& t) {
  SignalBatchOptions o;
  // Each option tests true only when it appeared on the command line, so absent options leave the
  // struct's defaults.
  if (*t.wcorrelationOpt) {
    o.wcorrelationCount = Integer("--wcorrelation", t.wcorrelation);
    // Zero and negative counts are refused here; the upper bound depends on the window and is
    // checked by the engine.
    if (o.wcorrelationCount < 1) {
      throw SignalOptionError("--wcorrelation: give a number of eigentriples from 1");
    }
  }
  if (*t.forecastOpt) o.forecastSteps = Integer("--forecast", t.forecast);
  if (*t.methodOpt) {
    bool known = false;
    std::string names;
    // The loop runs over every row without stopping at a match, so names collects the full list,
    // joined by |, for the error message.
    for (const MethodCode<ForecastMethod>& row : MethodCodes<ForecastMethod>()) {
      if (t.method == row.name) {
        o.forecastMethod = row.method;
        known = true;
      }
      names += (names.empty() ? "" : "|") + std::string(row.name);
    }
    if (!known) {
      throw SignalOptionError("--forecast-method: '" + t.method + "' is not one of " + names);
    }
  }
  o.backward = t.backward;
  if (*t.intervalOpt) {
    const std::optional<double> level = ParseRealField(t.interval);
    if (!level) {
      throw SignalOptionError("--interval: '" + t.interval + "' is not a number");
    }
    o.intervalLevel = *level;
  }
  if (*t.bootstrapOpt) o.bootstrap = Integer("--bootstrap", t.bootstrap);
  if (*t.seedOpt) {
    std::uint64_t seed = 0;
    const char* end = t.seed.data() + t.seed.size();
    // Parsing into uint64_t accepts the whole unsigned 64-bit range. Requiring ptr == end rejects
    // trailing text such as 12x, and a sign, a space or an overflowing value fails with an error
    // code.
    const auto [ptr, ec] = std::from_chars(t.seed.data(), end, seed);
    if (t.seed.empty() || ec != std::errc() || ptr != end) {
      throw SignalOptionError("--bootstrap-seed: '" + t.seed +
                              "' is not a whole number from 0 to 18446744073709551615");
    }
    o.seed = seed;
  }
  o.forecastRows = t.rows;
  return o;
}

}  // namespace vorel
