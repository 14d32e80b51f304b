// Reads one data file with the data-file reader and prints its shape, the
// wall time and the rate, for timing and for the reader's own peak memory:
//
//   /usr/bin/time -v build/bench/vorel_read_driver FILE [comma]
//
// "comma" reads with the decimal comma and ';' active; otherwise the decimal
// point with comma, space and tab active. The missing-value code is "nan".

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "document/DataFileReader.h"
#include "engine/AbstractException.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [comma]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  vorel::InputFormat format;
  if (argc > 2 && std::string(argv[2]) == "comma") {
    format.decimal = vorel::kDecimalComma;
    format.delimSemicolon = true;
  }
  vorel::MaskedMatrix table;
  std::vector<std::string> names;
  const auto start = std::chrono::steady_clock::now();
  try {
    vorel::ReadDataFile(path, "nan", format, table, names);
  } catch (const vorel::AbstractException& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::printf("%d rows x %d columns, %.1f MB in %.3f s: %.1f MB/s\n", table.rows(), table.cols(),
              megabytes, seconds, megabytes / seconds);
  return 0;
}
