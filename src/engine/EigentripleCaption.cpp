#include "engine/EigentripleCaption.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vorel {

namespace {

std::string Fixed(double value, int decimals) {
  char text[512];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("-");
}

}  // namespace

std::string ThreeSignificantDigits(double value) {
  if (!std::isfinite(value)) return "-";
  if (value == 0.0) return "0";
  // Rounded to three significant digits first, so that a carry into the next
  // power of ten (9.996 -> 10.0) sets the number of decimals.
  char text[64];
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 2);
  double rounded = value;
  std::from_chars(text, written.ptr, rounded, std::chars_format::scientific);
  // The exponent after 'e', written with its sign ("e+01", "e-03").
  const char* e = text;
  while (e < written.ptr && *e != 'e') ++e;
  int exponent = 0;
  if (e + 2 < written.ptr) {
    std::from_chars(e + 2, written.ptr, exponent);
    if (e[1] == '-') exponent = -exponent;
  }
  return Fixed(rounded, exponent < 2 ? 2 - exponent : 0);
}

std::string PeriodText(const std::optional<double>& period) {
  if (!period || !std::isfinite(*period)) return "-";
  return Fixed(*period, 1);
}

std::string EigentripleCaption(int index, double share, const std::optional<double>& period) {
  return std::to_string(index) + " (" + ThreeSignificantDigits(share) +
         " %, T = " + PeriodText(period) + ")";
}

}  // namespace vorel
