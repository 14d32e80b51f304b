// The data-file reader on 10^7 lines: one column of numbers as the benchmark
// series prints them ("%.6f", 5% "nan"), under the decimal point and under the
// decimal comma with ';' between two columns. Reports the text's megabytes a
// second (both passes included) and the process's peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSeries.h"
#include "document/DataFileReader.h"

namespace vorel::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kLines = 10000000;

// A file of the series written once per process into the temporary folder,
// removed at exit.
class BenchFile {
 public:
  BenchFile(bool decimalComma) {
    path_ = fs::temp_directory_path() / ("vorel-reader-bench-" + std::to_string(::getpid()) +
                                         (decimalComma ? "-comma" : "") + ".txt");
    const MaskedSeries s = MakeGappySeries(kLines);
    std::ofstream out(path_, std::ios::binary);
    out << (decimalComma ? "x;y\n" : "x\n");
    std::vector<char> line(64);
    for (int t = 1; t <= s.length(); ++t) {
      if (!s.isValid(t)) {
        out << (decimalComma ? "nan;nan\n" : "nan\n");
        continue;
      }
      int n = std::snprintf(line.data(), line.size(), decimalComma ? "%.6f;%.6f\n" : "%.6f\n",
                            s.value(t), -s.value(t));
      if (decimalComma) {
        for (int i = 0; i < n; ++i) {
          if (line[i] == '.') line[i] = ',';
        }
      }
      out.write(line.data(), n);
    }
    bytes_ = static_cast<double>(out.tellp());
  }
  ~BenchFile() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  std::string path() const { return path_.string(); }
  double bytes() const { return bytes_; }

 private:
  fs::path path_;
  double bytes_ = 0.0;
};

void BM_ReadDataFile(benchmark::State& state, bool decimalComma) {
  static BenchFile point(false);
  static BenchFile comma(true);
  const BenchFile& file = decimalComma ? comma : point;
  InputFormat format;
  if (decimalComma) {
    format.decimal = kDecimalComma;
    format.delimSemicolon = true;
  }
  for (auto _ : state) {
    MaskedMatrix table;
    std::vector<std::string> names;
    ReadDataFile(file.path(), "nan", format, table, names);
    benchmark::DoNotOptimize(table.values().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(file.bytes()) * state.iterations());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["file_MB"] = file.bytes() / 1e6;
}
BENCHMARK_CAPTURE(BM_ReadDataFile, Point, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadDataFile, CommaTwoColumns, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace vorel::bench
