/*
 * Parses the option lists typed by the user. A comma-separated list of eigentriple numbers and
 * ranges becomes sorted, non-overlapping ranges, which EigentripleFlags checks against L and turns
 * into per-eigentriple flags. A list of five missing-entry methods, given by name or code, becomes
 * a priority order in which each method must appear once. Bad input throws OptionListError, and
 * eigentriples beyond L throw ExceptionEigentripleOutOfRange.
 */
#include "document/OptionLists.h"

#include <algorithm>
#include <optional>

#include "document/dialogs/DataExchange.h"
#include "engine/Exceptions.h"

namespace vorel {

namespace {

// Strips only spaces and tabs, at both ends; an all-blank string gives an empty one.
std::string Trim(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  const auto end = s.find_last_not_of(" \t");
  return s.substr(begin, end - begin + 1);
}

}  // namespace

// Each separator ends one part, so "1,,3" gives "1", "", "3", a trailing comma gives a last empty
// part, and empty text gives one empty part.
std::vector<std::string> SplitOptionList(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto at = text.find(separator, start);
    parts.push_back(
        Trim(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

EigentripleRanges ReadEigentripleList(const std::string& text) {
  EigentripleRanges ranges;
  for (const std::string& item : SplitOptionList(text, ',')) {
    if (item.empty()) throw OptionListError("empty entry");
    // Searching from index 1 keeps a leading '-' with the number instead of taking it as the
    // range's dash.
    const auto dash = item.find('-', 1);
    int from = 0, to = 0;
    if (dash == std::string::npos) {
      const auto v = ParseIntegerField(item);
      if (!v) throw OptionListError("'" + item + "' is not a number or a range");
      from = to = *v;
    } else {
      const auto a = ParseIntegerField(item.substr(0, dash));
      const auto b = ParseIntegerField(item.substr(dash + 1));
      if (!a || !b) throw OptionListError("'" + item + "' is not a number or a range");
      from = *a;
      to = *b;
      if (from > to) throw OptionListError("the range '" + item + "' is reversed");
    }
    // Only from is checked, since from <= to already holds here.
    if (from < 1) throw OptionListError("eigentriples are numbered from 1");
    ranges.emplace_back(from, to);
  }
  return MergeEigentripleRanges(std::move(ranges));
}

EigentripleRanges MergeEigentripleRanges(EigentripleRanges ranges) {
  // Checks each pair again, as the function also takes ranges from callers other than
  // ReadEigentripleList.
  for (const auto& [from, to] : ranges) {
    if (from > to) {
      throw OptionListError("the range '" + std::to_string(from) + "-" + std::to_string(to) +
                            "' is reversed");
    }
    if (from < 1) throw OptionListError("eigentriples are numbered from 1");
  }
  std::sort(ranges.begin(), ranges.end());
  EigentripleRanges merged;
  for (const auto& [from, to] : ranges) {
    // Sorted by start, a range joins the previous one when it overlaps or touches it: 1-3 and 4-6
    // give 1-6, 2-5 and 3-4 give 2-5, while 1-2 and 4-5 stay apart. long long keeps the + 1 from
    // overflowing when the previous end is the largest int.
    if (!merged.empty() && static_cast<long long>(from) <= merged.back().second + 1LL) {
      merged.back().second = std::max(merged.back().second, to);
    } else {
      merged.emplace_back(from, to);
    }
  }
  return merged;
}

std::vector<unsigned char> EigentripleFlags(const EigentripleRanges& ranges, int L) {
  int first = 0;  // the first eigentriple beyond L, 0 when there is none
  // Finds the smallest eigentriple above L over all ranges: with L = 10 and ranges 3-12 and 15-20
  // the candidates are 11 and 15, and 11 is reported.
  for (const auto& [from, to] : ranges) {
    if (to > L) {
      const int beyond = std::max(from, L + 1);
      if (first == 0 || beyond < first) first = beyond;
    }
  }
  if (first != 0) throw ExceptionEigentripleOutOfRange(first, L);
  AnalysisSettings chosen;
  // The flags are those of a default AnalysisSettings after each range has been chosen in turn.
  for (const auto& [from, to] : ranges) chosen.ChooseEigentriples(from, to);
  return chosen.eigentriples;
}

MissingEntriesPriority ReadPriorityList(const std::vector<std::string>& items) {
  if (items.size() != 5) throw OptionListError("five methods are needed");
  MissingEntriesPriority priority{};
  for (size_t k = 0; k < 5; ++k) {
    const std::string item = Trim(items[k]);
    std::optional<MissingEntriesMethod> m = MethodOfName<MissingEntriesMethod>(item);
    if (!m) {
      // A number read from the item is looked up as a method's code when no name matches.
      if (const auto code = ParseIntegerField(item)) m = MethodOfCode<MissingEntriesMethod>(*code);
    }
    if (!m) throw OptionListError("'" + item + "' is not a method");
    priority[k] = *m;
  }
  std::array<int, 5> sorted = CodesOf(priority);
  std::sort(sorted.begin(), sorted.end());
  // The sorted codes must be exactly 12 to 16, so a repeated method, which leaves another code
  // out, throws.
  if (sorted != std::array<int, 5>{12, 13, 14, 15, 16}) {
    throw OptionListError("each method must appear once");
  }
  return priority;
}

}  // namespace vorel
