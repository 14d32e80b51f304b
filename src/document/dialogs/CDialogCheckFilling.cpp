/*
 * Checks the entries of "Check the filling" and turns them into a FillChoiceRequest. ParseGrid
 * reads the window and rank grids, and LeadingChoice tells whether the chosen eigentriples are the
 * leading run 1..r, which the rank hint names. OK builds the request and writes the entered texts
 * back to the options only after every check has passed.
 */
#include "document/dialogs/CDialogCheckFilling.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>

#include "engine/FillCrossValidation.h"

namespace vorel {

namespace {

// A dash is not a separator; ParseGrid reads it as the joint of a range.
bool IsSeparator(char c) {
  return c == ',' || c == ';' || std::isspace(static_cast<unsigned char>(c));
}

// The whole number at text[pos..] (digits only), advancing pos; nullopt when
// there is none or it is beyond int.
std::optional<int> ReadNumber(const std::string& text, size_t& pos) {
  const size_t begin = pos;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
  if (pos == begin) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data() + begin, text.data() + pos, value);
  // Digits beyond int make from_chars report an error, e.g. "99999999999", so the number is
  // refused instead of wrapping.
  if (ec != std::errc() || end != text.data() + pos) return std::nullopt;
  return value;
}

std::string RangeText(int first, int last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

}  // namespace

std::optional<std::vector<int>> CDialogCheckFilling::ParseGrid(const std::string& text) {
  std::set<int> values;
  size_t pos = 0;
  for (;;) {
    while (pos < text.size() && IsSeparator(text[pos])) ++pos;
    if (pos == text.size()) break;
    const std::optional<int> first = ReadNumber(text, pos);
    if (!first) return std::nullopt;
    int last = *first;
    size_t dash = pos;
    while (dash < text.size() && std::isspace(static_cast<unsigned char>(text[dash]))) ++dash;
    if (dash < text.size() && text[dash] == '-') {
      pos = dash + 1;
      while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
      const std::optional<int> to = ReadNumber(text, pos);
      if (!to || *to < *first) return std::nullopt;
      last = *to;
    }
    // After a value or range only a separator or the end may follow, so "12a" and "1-2-3" are
    // refused.
    if (pos < text.size() && !IsSeparator(text[pos])) return std::nullopt;
    // The width is taken in long long so "1-2147483647" cannot overflow. The set check below
    // catches several ranges whose distinct values together pass the limit, e.g. "1-30, 31-60".
    if (*first < 1 || static_cast<long long>(last) - *first + 1 > kMaxGridValues) {
      return std::nullopt;
    }
    for (int v = *first; v <= last; ++v) {
      values.insert(v);
      if (static_cast<int>(values.size()) > kMaxGridValues) return std::nullopt;
    }
  }
  // The set sorts and drops duplicates: "5, 1-3, 2" gives 1, 2, 3, 5.
  return std::vector<int>(values.begin(), values.end());
}

int CDialogCheckFilling::LeadingChoice(const AnalysisSettings& settings) {
  const std::vector<unsigned char>& flags = settings.eigentriples;
  int r = 0;
  while (static_cast<size_t>(r) < flags.size() && flags[static_cast<size_t>(r)] != 0) ++r;
  for (size_t i = static_cast<size_t>(r); i < flags.size(); ++i) {
    if (flags[i] != 0) return 0;
  }
  return r;
}

CDialogCheckFilling::CDialogCheckFilling(UiHost& host, CheckFillingOptions& options,
                                         Context context)
    : Dialog(host, "Check the filling"),
      hiddenPercent(options.hiddenPercent),
      seeds(options.seeds),
      windows(options.windows),
      ranks(options.ranks),
      everyKind(options.everyKind),
      options_(options),
      seriesLength_(context.seriesLength),
      settings_(context.settings) {
  windowsHint = "Empty: L = " + std::to_string(settings_.windowLength) +
                " (every kind: N/2, N/3, N/4 and twice a seasonal period).";
  const bool anyChosen = std::any_of(settings_.eigentriples.begin(), settings_.eigentriples.end(),
                                     [](unsigned char f) { return f != 0; });
  const int leading = LeadingChoice(settings_);
  // With flags 1,1,0 the hint reads "Empty: the chosen eigentriples (1-2) (every kind: 1-12).".
  ranksHint = anyChosen ? "Empty: the chosen eigentriples" +
                              (leading > 0 ? " (" + RangeText(1, leading) + ")" : std::string()) +
                              " (every kind: 1-12)."
                        : "Empty: 1-12 (nothing is chosen yet).";
  BindReal(kIdPercent, hiddenPercent);
  BindInteger(kIdSeeds, seeds);
  BindText(kIdWindows, windows);
  BindText(kIdRanks, ranks);
  BindCheck(kIdEveryKind, everyKind);
  BindStatic(kIdWindowsHint, windowsHint);
  BindStatic(kIdRanksHint, ranksHint);
}

void CDialogCheckFilling::OnOK() {
  if (!UpdateData(true)) return;
  if (!(hiddenPercent > 0.0 && hiddenPercent <= kMaxPercent)) {
    host().MessageBox(kBadPercent);
    return;
  }
  if (seeds < 1 || seeds > kMaxSeeds) {
    host().MessageBox(kBadSeeds);
    return;
  }
  const std::optional<std::vector<int>> windowGrid = ParseGrid(windows);
  const std::optional<std::vector<int>> rankGrid = ParseGrid(ranks);
  if (!windowGrid || !rankGrid) {
    host().MessageBox(kBadGrid);
    return;
  }
  for (int L : *windowGrid) {
    if (L < 2 || L > seriesLength_ - 1) {
      host().MessageBox("Each window length must be from 2 to N - 1 = " +
                        std::to_string(seriesLength_ - 1) + ".");
      return;
    }
  }
  // The smallest window the grid of eigentriples meets (the automatic
  // choice's own windows are not known here: a number too large for one of
  // them leaves its cells refused on the page).
  int smallest = 0;
  // The grid is sorted, so its first value is the smallest. An empty grid of one kind falls back
  // to the settings' L, and every kind leaves 0, which skips the check. Windows "24, 36" with
  // ranks "1-30" are refused, since 30 > 23.
  if (!windowGrid->empty()) {
    smallest = windowGrid->front();
  } else if (!everyKind) {
    smallest = settings_.windowLength;
  }
  if (smallest > 0 && !rankGrid->empty() && rankGrid->back() > smallest - 1) {
    host().MessageBox("Each number of eigentriples must be below the smallest window length, " +
                      std::to_string(smallest) + ".");
    return;
  }

  FillChoiceRequest r;
  r.method = everyKind;
  r.options.fraction = hiddenPercent / 100.0;
  r.options.seeds = seeds;
  r.options.windows = *windowGrid;
  r.options.ranks = *rankGrid;
  const bool anyChosen = std::any_of(settings_.eigentriples.begin(), settings_.eigentriples.end(),
                                     [](unsigned char f) { return f != 0; });
  if (!everyKind && r.options.ranks.empty() && !anyChosen) {
    // Nothing chosen yet: the leading ranks the automatic choice would try.
    const int top = std::min(FillCrossValidation::kAutoRanks, smallest - 1);
    for (int k = 1; k <= top; ++k) r.options.ranks.push_back(k);
  }
  request = r;
  // The options keep the grid texts as typed, not the parsed lists, so the next opening shows them
  // as entered.
  options_.hiddenPercent = hiddenPercent;
  options_.seeds = seeds;
  options_.windows = windows;
  options_.ranks = ranks;
  options_.everyKind = everyKind;
  EndDialog(DialogResult::Ok);
}

}  // namespace vorel
