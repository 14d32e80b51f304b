#pragma once
// The words of a line of the settings file.

#include <array>
#include <string>

namespace vorel {

// The blanks between the words of a line.
inline bool IsSettingsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The first two blank-separated words of a line, a key and its value (empty
// when absent). O(length).
inline std::array<std::string, 2> FirstTwoWords(const std::string& line) {
  std::array<std::string, 2> words;
  size_t pos = 0;
  for (std::string& word : words) {
    while (pos < line.size() && IsSettingsBlank(line[pos])) ++pos;
    const size_t begin = pos;
    while (pos < line.size() && !IsSettingsBlank(line[pos])) ++pos;
    word = line.substr(begin, pos - begin);
  }
  return words;
}

}  // namespace vorel
