#pragma once
// The lists among the options of an analysis, read from text as the batch
// tool's command line and the Python module take them: eigentriples
// ("1-3,5") and the priority of the missing-entries methods.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/AnalysisSettings.h"

namespace vorel {

// Eigentriples as inclusive ranges FROM..TO (1-based), increasing, neither
// overlapping nor adjoining.
using EigentripleRanges = std::vector<std::pair<int, int>>;

// A list that cannot be read; what() says why, without naming the option.
class OptionListError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The items of text between separators, each without the blanks around it.
// O(length of text).
std::vector<std::string> SplitOptionList(const std::string& text, char separator);

// "1-3,5,4" -> {1..5}: numbers and ranges from 1 on, sorted, with overlapping
// and adjoining ranges merged. The ranges are never expanded, so a list costs
// what its text costs however long its ranges are. OptionListError for an
// empty entry, an entry that is no number or range, a reversed range and a
// number below 1.
EigentripleRanges ReadEigentripleList(const std::string& text);
// Ranges in any order, sorted and merged as ReadEigentripleList does;
// OptionListError for a reversed range and a number below 1.
// O(n log n) for n ranges.
EigentripleRanges MergeEigentripleRanges(EigentripleRanges ranges);

// The flags of AnalysisSettings::eigentriples that choose ranges at window
// length L, made only once every range lies within 1..L: a range beyond L
// raises ExceptionEigentripleOutOfRange naming the first eigentriple beyond.
// O(L + n) for n ranges, whatever their lengths.
std::vector<unsigned char> EigentripleFlags(const EigentripleRanges& ranges, int L);

// Five missing-entries methods, each a name (simultaneous, left, right,
// both-middle, both-average) or a code 12..16, in priority order, each method
// once; OptionListError otherwise.
MissingEntriesPriority ReadPriorityList(const std::vector<std::string>& items);

}  // namespace vorel
