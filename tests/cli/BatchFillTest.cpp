// The batch tool's gap-filling options: the iterative fill keeps the present
// values, reports its iterations and residual fill; the automatic choice of
// eigentriples by cross-validation; malformed options are refused.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "cli/BatchRun.h"

namespace vorel {
namespace {

// Each name carries the process id, so test processes running side by side do not share files,
// while the runs within one process reuse the same paths. Each call overwrites the previous run's
// file, and nothing here removes them.
std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("vorel-fill-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// Two sines with noise, a gap of 5 at 120..124 and single gaps.
std::string WriteSeries(std::vector<double>* values) {
  // A fixed seed gives the same noise, and so the same series and the same filled values, on every
  // run.
  std::mt19937 rng(8);
  std::normal_distribution<double> g(0.0, 0.4);
  const double pi = std::acos(-1.0);
  const std::string path = TempPath("series.txt");
  std::ofstream f(path);
  f << "x\n";
  for (int t = 1; t <= 300; ++t) {
    // Two sines, each of rank 2, give the rank 4 that the automatic choice in the second test is
    // expected to find under the noise.
    const double v = 2.0 * std::sin(2 * pi * t / 12.0) + 1.2 * std::cos(2 * pi * t / 5.3) + g(rng);
    // The block covers t = 120..124. The multiples of 41 add single gaps at 41, 82, 164, 205, 246
    // and 287, while 123 already lies inside the block. values[t - 1] holds point t.
    const bool gap = (t >= 120 && t < 125) || t % 41 == 0;
    values->push_back(gap ? NAN : v);
    if (gap) {
      f << "nan\n";
    } else {
      // Seventeen significant digits make the decimal text read back as the same double, which the
      // bitwise check of the first test relies on.
      f.precision(17);
      f << v << "\n";
    }
  }
  return path;
}

// The caller's arguments are extended with fixed output and JSON paths. A nonzero status returns
// an empty JSON object without reading the file, which may be absent or left over from an earlier
// run.
nlohmann::json RunTool(const std::vector<std::string>& args, int* status,
                       std::string* err = nullptr) {
  const std::string json = TempPath("out.json");
  std::vector<std::string> all = args;
  all.insert(all.end(), {"--output", TempPath("out.txt"), "--json", json});
  std::ostringstream out, errors;
  *status = RunBatch(all, out, errors);
  if (err) *err = errors.str();
  if (*status != 0) return {};
  std::ifstream f(json);
  return nlohmann::json::parse(f);
}

TEST(BatchFill, IterativeKeepsPresentValuesAndReportsItsWork) {
  std::vector<double> v;
  const std::string data = WriteSeries(&v);
  int status = 0;
  const nlohmann::json j =
      RunTool({data, "--method", "iterative", "--window", "48", "--eigentriples", "1-4"}, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(j["reconstruction_method"], "iterative");
  ASSERT_EQ(j["filled"].size(), v.size());
  for (size_t t = 0; t < v.size(); ++t) {
    if (std::isnan(v[t])) continue;
    // The text holds 17 digits: the value read back is the value written.
    const double filled = j["filled"][t].get<double>();
    // memcmp compares the bytes, so a present value must come back with every bit unchanged, not
    // merely compare equal.
    EXPECT_EQ(std::memcmp(&filled, &v[t], sizeof(double)), 0) << t;
  }
  EXPECT_GT(j["fill"]["iterations"].get<int>(), 0);
  EXPECT_LT(j["fill"]["last_change"].get<double>(), 1e-6 * 20.0);
  EXPECT_EQ(j["fill"]["centring"], "mean");
  EXPECT_EQ(j["residual_fill"]["method"], "ar");
  // The residual fill uses an autoregression, and its order may be 0.
  EXPECT_GE(j["residual_fill"]["ar_order"].get<int>(), 0);
}

TEST(BatchFill, EigentriplesAutoPicksTheRankOfTwoSines) {
  std::vector<double> v;
  const std::string data = WriteSeries(&v);
  int status = 0;
  std::string err;
  const nlohmann::json j =
      RunTool({data, "--method", "iterative", "--window", "48", "--eigentriples", "auto",
               "--grid-eigentriples", "1-8", "--cross-validate"},
              &status, &err);
  ASSERT_EQ(status, 0) << err;
  // Four eigentriples match the two sines, and the selection is then 1..4.
  EXPECT_EQ(j["chosen"]["eigentriples"], 4);
  EXPECT_EQ(j["selected"], nlohmann::json::array({1, 2, 3, 4}));
  EXPECT_NE(err.find("chose iterative L=48 r=4"), std::string::npos) << err;
  const nlohmann::json& cv = j["cross_validation"];
  // Three hidden sets are expected, and each row of the grid must show a positive error, since the
  // noise is never reproduced exactly.
  EXPECT_EQ(cv["hidden"].size(), 3u);
  ASSERT_GE(cv["rows"].size(), 3u);
  for (const auto& row : cv["rows"]) EXPECT_GT(row["rmse"].get<double>(), 0.0);
}

TEST(BatchFill, MalformedOptionsAreRefused) {
  std::vector<double> v;
  const std::string data = WriteSeries(&v);
  // Each bad option pair is appended alone after the data file, so only that pair can cause the
  // refusal.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--centre", "median"},
                                              {"--residual", "spline"},
                                              {"--tolerance", "0"},
                                              {"--tolerance", "x"},
                                              {"--max-iterations", "0"},
                                              {"--period", "1"},
                                              {"--seeds", "0"},
                                              {"--grid-windows", "a"},
                                              {"--method", "best"}}) {
    std::vector<std::string> args = {data};
    args.insert(args.end(), bad.begin(), bad.end());
    int status = 0;
    // Only the status matters here, and 2 is the usage refusal; the returned JSON is empty.
    RunTool(args, &status);
    EXPECT_EQ(status, 2) << bad[0] << " " << bad[1];
  }
}

}  // namespace
}  // namespace vorel
