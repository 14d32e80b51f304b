// The batch tool's w-correlations, periods and forecast: options, JSON and the
// forecast rows of the series text.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/BatchRun.h"
#include "engine/Exceptions.h"

namespace vorel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A run's exit status together with what it wrote to the captured output and error streams.
struct Result {
  int status;
  std::string out, err;
};

// RunBatch runs inside the test process, with string streams standing in for standard output and
// standard error.
Result Batch(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunBatch(args, out, err);
  return {status, out.str(), err.str()};
}

// getline drops each newline, so a text that ends in "\n" yields no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each test gets a fresh folder from mkdtemp, and TearDown removes it with everything the runs
// wrote.
class BatchSignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vorel-signal-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the writable buffer of the string, so pattern holds the
    // created folder's name.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The status is checked with EXPECT, not ASSERT, so a failed run returns an empty JSON object.
  // The caller's later checks then fail on the missing keys.
  json RunJson(std::vector<std::string> args, const std::string& name = "out.json") {
    const std::string path = Path(name);
    args.insert(args.end(), {"--json", path});
    const Result r = Batch(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in(path);
    return r.status == 0 ? json::parse(in) : json();
  }
  fs::path dir_;
};

constexpr double kPi = 3.14159265358979323846;
// 3 + 2 cos(2 pi (n / 12 + 0.1)) + 0.5 exp(0.01 n), as the simulation writes it (n = t - 1).
const char* const kSignal = "const:3;cosine:2,0,0.08333333333333333,0.1;cosine:0.5,0.01,0,0";
// n = t - 1 puts t = 1 at n = 0. Points before the series work too: t = -29 gives n = -30 for the
// backward forecast.
double Truth(int t) {
  const double n = t - 1;
  return 3.0 + 2.0 * std::cos(2 * kPi * (0.08333333333333333 * n + 0.1)) + 0.5 * std::exp(0.01 * n);
}

TEST_F(BatchSignalTest, WCorrelationsAndPeriodsOfAHarmonicAndATrend) {
  const json j = RunJson(
      {"--simulate", kSignal, "--length", "120", "--window", "36", "--eigentriples", "1-4"});
  ASSERT_TRUE(j.contains("wcorrelation"));
  ASSERT_TRUE(j.contains("periods"));
  const json& w = j["wcorrelation"];
  // The default count: the positive eigenvalues, at most 50 and L.
  ASSERT_GE(w.size(), 3u);
  ASSERT_LE(w.size(), 36u);
  for (size_t a = 0; a < w.size(); ++a) {
    ASSERT_EQ(w[a].size(), w.size());
    EXPECT_NEAR(w[a][a].get<double>(), 1.0, 1e-9);
    for (size_t b = 0; b < w.size(); ++b) {
      // The matrix must be exactly symmetric, not only within a tolerance.
      EXPECT_EQ(w[a][b].get<double>(), w[b][a].get<double>());
      EXPECT_LE(std::abs(w[a][b].get<double>()), 1.0 + 1e-12);
    }
  }
  // One period per eigentriple; the harmonic pair reads 12, the trend none,
  // and the harmonic pair's components are one another's (|rho| near 1) and
  // apart from the trend's.
  ASSERT_EQ(j["periods"].size(), j["eigenvalues"].size());
  std::vector<size_t> harmonic, trend;
  // Only the first three eigentriples are sorted into harmonic and trend. The test expects the
  // harmonic pair among them, which leaves one trend component.
  for (size_t i = 0; i < 3; ++i) {
    const json& T = j["periods"][i];
    if (T.is_null()) {
      trend.push_back(i);
    } else {
      EXPECT_NEAR(T.get<double>(), 12.0, 0.1) << i;
      harmonic.push_back(i);
    }
  }
  ASSERT_EQ(harmonic.size(), 2u);
  ASSERT_FALSE(trend.empty());
  // The two halves of the harmonic pair are strongly w-correlated with each other and nearly
  // separable from the trend.
  EXPECT_GT(std::abs(w[harmonic[0]][harmonic[1]].get<double>()), 0.9);
  for (size_t h : harmonic) EXPECT_LT(std::abs(w[h][trend[0]].get<double>()), 0.1);

  // A count asked for is taken; beyond L it is the engine's refusal.
  const json four =
      RunJson({"--simulate", kSignal, "--length", "120", "--window", "36", "--wcorrelation", "4"});
  EXPECT_EQ(four["wcorrelation"].size(), 4u);
  const Result beyond = Batch({"--simulate", kSignal, "--length", "120", "--window", "36",
                               "--wcorrelation", "37", "--json", Path("x.json")});
  // A status of 1 marks the engine's refusal, as opposed to 2 for a malformed command line. No
  // JSON is left behind.
  EXPECT_EQ(beyond.status, 1);
  EXPECT_NE(beyond.err.find(ExceptionWCorrelationCount::kMessage), std::string::npos) << beyond.err;
  EXPECT_FALSE(fs::exists(Path("x.json")));
  // No forecast key appears unless --forecast is given.
  EXPECT_FALSE(four.contains("forecast"));
}

TEST_F(BatchSignalTest, ForecastsOfASignalOfRankFourByBothFormulas) {
  // Constant (1) + harmonic (2) + exponential (1): rank 4; the analysis takes
  // the four leading eigentriples and both formulas continue the signal
  // forwards and backwards.
  for (const char* method : {"recurrent", "vector"}) {
    const json j = RunJson({"--simulate", kSignal, "--length", "120", "--window", "36",
                            "--eigentriples", "1-4", "--method", "pc", "--forecast", "30",
                            "--forecast-method", method, "--forecast-backward"});
    const json& f = j["forecast"];
    EXPECT_EQ(f["method"], method);
    EXPECT_EQ(f["steps"], 30);
    // The forward forecast starts right after the 120 points, at 121.
    EXPECT_EQ(f["first_point"], 121);
    ASSERT_EQ(f["values"].size(), 30u);
    for (int h = 0; h < 30; ++h) {
      const double truth = Truth(121 + h);
      // The tolerance is relative to the true value, so the exponential's growth does not loosen
      // the check.
      EXPECT_NEAR(f["values"][h].get<double>(), truth, 1e-8 * std::abs(truth)) << method << h;
    }
    // No interval bounds are written without --interval.
    EXPECT_FALSE(f.contains("lower"));
    const json& b = f["backward"];
    // Thirty backward steps end just before the first point: -29 through 0.
    EXPECT_EQ(b["first_point"], -29);
    ASSERT_EQ(b["values"].size(), 30u);
    for (int h = 0; h < 30; ++h) {
      const double truth = Truth(-29 + h);
      EXPECT_NEAR(b["values"][h].get<double>(), truth, 1e-8 * std::abs(truth)) << method << h;
    }
  }
}

TEST_F(BatchSignalTest, IntervalIsSeededAndHoldsTheForecast) {
  const std::vector<std::string> base = {"--simulate",     std::string(kSignal) + ";normal:0.3",
                                         "--length",       "96",
                                         "--window",       "24",
                                         "--eigentriples", "1-4",
                                         "--forecast",     "12",
                                         "--interval",     "90",
                                         "--bootstrap",    "12"};
  const json a = RunJson(base, "a.json");
  const json again = RunJson(base, "b.json");
  std::vector<std::string> other = base;
  other.insert(other.end(), {"--bootstrap-seed", "7"});
  const json c = RunJson(other, "c.json");
  const json& f = a["forecast"];
  EXPECT_EQ(f["level"].get<double>(), 90.0);
  EXPECT_EQ(f["bootstrap"], 12);
  // Without --bootstrap-seed, the reported seed is 1.
  EXPECT_EQ(f["seed"], 1);
  EXPECT_GE(f["residual_scale"].get<double>(), 1.0);
  ASSERT_EQ(f["lower"].size(), 12u);
  ASSERT_EQ(f["upper"].size(), 12u);
  for (int h = 0; h < 12; ++h) {
    EXPECT_LT(f["lower"][h].get<double>(), f["upper"][h].get<double>());
    // The half-unit slack allows the point forecast to sit slightly outside the bootstrap bounds.
    EXPECT_LE(f["lower"][h].get<double>(), f["values"][h].get<double>() + 0.5);
    EXPECT_GE(f["upper"][h].get<double>(), f["values"][h].get<double>() - 0.5);
  }
  EXPECT_EQ(again["forecast"], f);  // the same seed draws the same series
  EXPECT_EQ(c["forecast"]["seed"], 7);
  // Another seed draws other bounds, but the point forecast stays the same.
  EXPECT_NE(c["forecast"]["lower"], f["lower"]);
  EXPECT_EQ(c["forecast"]["values"], f["values"]);  // the point forecast has no draws
}

TEST_F(BatchSignalTest, ForecastRowsFollowTheSeriesText) {
  const json j = RunJson({"--simulate", kSignal, "--length", "40", "--eigentriples", "1-4",
                          "--forecast", "3", "--forecast-backward", "--interval", "95",
                          "--bootstrap", "10", "--forecast-rows", "--output", Path("s.txt")});
  std::ifstream in(Path("s.txt"));
  std::stringstream text;
  text << in.rdbuf();
  const auto lines = Lines(text.str());
  // 2 header lines and 40 points, then "$Forecast", its header and 6 rows.
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines[42], "$Forecast");
  EXPECT_EQ(lines[43], "Point Forecast Lower Upper");
  const std::vector<int> points = {-2, -1, 0, 41, 42, 43};
  for (size_t k = 0; k < points.size(); ++k) {
    std::istringstream row(lines[44 + k]);
    int point = 0;
    double value = 0, lower = 0, upper = 0;
    row >> point >> value >> lower >> upper;
    ASSERT_TRUE(row) << lines[44 + k];
    EXPECT_EQ(point, points[k]);
    // The first three rows belong to the backward part and the last three to the forward part. h =
    // k % 3 indexes within each part, so k = 4 reads forward value 1, point 42.
    const json& part = k < 3 ? j["forecast"]["backward"] : j["forecast"];
    const size_t h = k % 3;
    EXPECT_NEAR(value, part["values"][h].get<double>(), 1e-6 * std::abs(value));
    // The added 1e-12 keeps the check meaningful when a bound is near zero.
    EXPECT_NEAR(lower, part["lower"][h].get<double>(), 1e-6 * std::abs(lower) + 1e-12);
    EXPECT_NEAR(upper, part["upper"][h].get<double>(), 1e-6 * std::abs(upper) + 1e-12);
  }
  // Without --forecast-rows the text is the series alone.
  const Result plain =
      Batch({"--simulate", kSignal, "--length", "40", "--eigentriples", "1-4", "--forecast", "3"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Without --output the text goes to standard output: 2 header lines and 40 points.
  EXPECT_EQ(Lines(plain.out).size(), 42u);
}

TEST_F(BatchSignalTest, MalformedAndRefusedForecasts) {
  struct Case {
    std::vector<std::string> extra;
    int status;
    std::string said;
  };
  // Status 1 cases are refusals by the engine, and status 2 cases are malformed or inconsistent
  // options. said only needs to appear somewhere in standard error.
  const std::vector<Case> cases = {
      {{"--forecast", "0"}, 1, ExceptionForecastSteps::kMessage},
      {{"--forecast", "100001"}, 1, ExceptionForecastTooManySteps::kMessage},
      {{"--forecast", "5", "--interval", "100"}, 1, ExceptionIntervalLevel::kMessage},
      {{"--forecast", "5", "--interval", "0"}, 1, ExceptionIntervalLevel::kMessage},
      {{"--forecast", "5", "--interval", "95", "--bootstrap", "1"},
       1,
       ExceptionBootstrapCount::kMessage},
      {{"--forecast", "5000", "--interval", "95", "--bootstrap", "10000"},
       1,
       ExceptionBootstrapTooLarge::kMessage},
      {{"--forecast", "x"}, 2, "--forecast: 'x' is not an integer"},
      {{"--forecast", "5", "--forecast-method", "linear"},
       2,
       "--forecast-method: 'linear' is not one of recurrent|vector"},
      {{"--forecast", "5", "--interval", "ninety"}, 2, "--interval: 'ninety' is not a number"},
      {{"--forecast", "5", "--interval", "95", "--bootstrap-seed", "-1"}, 2, "--bootstrap-seed"},
      {{"--interval", "95"}, 2, "--forecast"},
      {{"--forecast-rows"}, 2, "--forecast"},
      {{"--forecast", "5", "--bootstrap", "10"}, 2, "--interval"},
      {{"--wcorrelation", "0"}, 2, "--wcorrelation: give a number of eigentriples from 1"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--simulate",     kSignal, "--length", "40",
                                     "--eigentriples", "1-4",   "--output", Path("s.txt")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Result r = Batch(args);
    EXPECT_EQ(r.status, c.status) << c.extra[0] << " " << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    // Whatever the refusal, the text output must not be created.
    EXPECT_FALSE(fs::exists(Path("s.txt"))) << c.extra[0];
  }
  // A recurrence that grows beyond the range of doubles is refused, not
  // written as inf: exp(n / 2) continued far.
  const Result huge = Batch({"--simulate", "cosine:1,0.5,0,0", "--length", "40", "--forecast",
                             "5000", "--output", Path("s.txt")});
  EXPECT_EQ(huge.status, 1);
  EXPECT_NE(huge.err.find(ExceptionForecastNotFinite::kMessage), std::string::npos) << huge.err;
}

}  // namespace
}  // namespace vorel
