#pragma once
// The texts that name an eigentriple in lists and titles: its number, its
// share and its period, as "3 (0.00184 %, T = 12.0)".

#include <optional>
#include <string>

namespace vorel {

// value with three significant digits in fixed notation, so that different
// shares read differently: 97.3, 12.5, 1.50, 0.00184, 100; "0" for 0, "-"
// for a value that is not finite. Independent of the locale. O(1).
std::string ThreeSignificantDigits(double value);

// The period with one decimal ("12.0"), or "-" when there is none (a
// trend-like eigenvector). Independent of the locale. O(1).
std::string PeriodText(const std::optional<double>& period);

// "<index> (<share> %, T = <period>)": the share (in percent) by
// ThreeSignificantDigits, the period by PeriodText.
std::string EigentripleCaption(int index, double share, const std::optional<double>& period);

}  // namespace vorel
