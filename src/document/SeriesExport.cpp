/*
 * Builds the "Save series" text and hands it on in pieces. WriteSeriesExport checks the lengths,
 * picks the range of points from the options, writes the two header lines and then one line per
 * point, passing its buffer to put each time it grows to kPiece bytes. FormatSeriesExport joins
 * those pieces into one string, which ExportSeries passes to WriteFileSafely. AppendNumber formats
 * every number that is written.
 */
#include "document/SeriesExport.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "document/SafeFileWriter.h"

namespace vorel {

namespace {

// "%.6e", with the first '.' replaced by ',' when comma is set. std::to_chars
// writes what printf writes for that format, without the locale and several
// times faster, which counts for a million lines.
void AppendNumber(std::string& out, double v, bool comma) {
  char buffer[64];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 6);
  const int n = static_cast<int>(written.ptr - buffer);
  if (comma) {
    // Scientific output holds one '.' before the exponent, so 1.234567e+00 becomes 1,234567e+00;
    // "inf" and "nan" have none and stay as they are.
    for (int k = 0; k < n; ++k) {
      if (buffer[k] == '.') {
        buffer[k] = ',';
        break;
      }
    }
  }
  out.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace

void WriteSeriesExport(const std::function<void(std::string_view)>& put,
                       const MaskedSeries& series, const MaskedSeries& reconstructed,
                       const MaskedSeries* residuals, const SeriesExportOptions& options) {
  const int N = series.length();
  if (reconstructed.length() != N || (residuals != nullptr && residuals->length() != N)) {
    throw std::invalid_argument("series, reconstruction and residuals differ in length");
  }
  const char d = options.delimiter == kDelimiterTab ? '\t' : ' ';
  const bool comma = options.decimal == kDecimalComma;

  // An unusable range falls back to every point: with autoX off, bounds 5..3, or 2..10 when N is
  // 8, give 1..N, and the header then reads "$Points from 1 to N".
  int first = 1, last = N;
  if (!options.autoX && 1 <= options.xLeftBound && options.xLeftBound < options.xRightBound &&
      options.xRightBound <= N) {
    first = options.xLeftBound;
    last = options.xRightBound;
  }

  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::string out;
  // About 48 bytes per line (three numbers of some 13 characters and their separators), capped at
  // one piece, plus room for the two header lines.
  out.reserve(std::min<std::size_t>(static_cast<std::size_t>(last - first + 1) * 48, kPiece) +
              256);
  if (options.autoX) {
    out += "$All series points\n";
  } else {
    char line[80];
    std::snprintf(line, sizeof line, "$Points from %d to %d\n", first, last);
    out += line;
  }
  out += "Source_series";
  out += d;
  out += "Reconstructed_series";
  out += d;
  out += "Residuals\n";

  for (int i = first; i <= last; ++i) {
    if (series.isValid(i)) {
      const double residual =
          residuals != nullptr ? residuals->value(i) : series.value(i) - reconstructed.value(i);
      AppendNumber(out, series.value(i), comma);
      out += d;
      AppendNumber(out, reconstructed.value(i), comma);
      out += d;
      AppendNumber(out, residual, comma);
    } else {
      out += "nan";
      out += d;
      AppendNumber(out, reconstructed.value(i), comma);
      out += d;
      out += "nan";
    }
    out += '\n';
    // A piece may pass kPiece by at most one line, since the check comes only after a whole line.
    if (out.size() >= kPiece) {
      put(out);
      out.clear();
    }
  }
  if (!out.empty()) put(out);
}

std::string FormatSeriesExport(const MaskedSeries& series, const MaskedSeries& reconstructed,
                               const MaskedSeries& residuals, const SeriesExportOptions& options) {
  std::string text;
  // The residuals are always passed, so the series minus reconstruction path serves only callers
  // of WriteSeriesExport that pass nullptr.
  WriteSeriesExport([&](std::string_view piece) { text.append(piece); }, series, reconstructed,
                    &residuals, options);
  return text;
}

void ExportSeries(const std::string& path, const MaskedSeries& series,
                  const MaskedSeries& reconstructed, const MaskedSeries& residuals,
                  const SeriesExportOptions& options) {
  // The whole text is built in memory first and only then staged and committed as one file.
  WriteFileSafely(path, FormatSeriesExport(series, reconstructed, residuals, options));
}

}  // namespace vorel
