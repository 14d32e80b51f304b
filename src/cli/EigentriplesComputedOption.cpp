// --eigentriples-computed all|K.

#include <charconv>
#include <string>

#include "cli/BatchOptions.h"

namespace vorel {

// Returns kComputeAll for the exact text "all". Otherwise the whole text must read as a decimal
// int of at least 1, so "0", "-2", "3x" and out-of-range numbers all throw BatchUsageError.
int ParseEigentriplesComputed(const std::string& text) {
  if (text == "all") return AnalysisSettings::kComputeAll;
  int k = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, k);
  if (text.empty() || ec != std::errc() || ptr != end || k < 1) {
    throw BatchUsageError("--eigentriples-computed: '" + text +
                          "': give all or a number of eigentriples from 1");
  }
  return k;
}

}  // namespace vorel
