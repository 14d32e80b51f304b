/*
 * Reads and writes the settings file: lines "key: value" grouped under lines that name a section.
 * Locate picks where the file lives. Each Load method reads the whole file again through ReadLines
 * and takes only the keys it knows; a member whose key is absent or whose value is not accepted
 * keeps its value. Content and DefaultContent build the text, and WriteSilently puts it in place
 * through WriteFileSafely, first creating the parent folders. LoadGraphSettings writes the default
 * file when the file cannot be opened.
 */
#include "document/SettingsFile.h"

#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "document/FillSettingsSection.h"
#include "document/SafeFileWriter.h"
#include "document/SettingsWords.h"
#include "document/dialogs/CDialogCheckFilling.h"

namespace vorel {
namespace {

namespace fs = std::filesystem;

// The position of a name is the index of its options in GraphOptionsSet, so EIGENVALUES at index 2
// is kLogScaleSection; Content writes all kGraphCount sections, DefaultContent only the first
// eight.
constexpr std::array<const char*, kGraphCount> kSectionNames{
    "ADD_INFO",  "SERIES",     "EIGENVALUES",  "EIGENVECTORS", "REC_SERIES", "I_R_SERIES",
    "RESIDUALS", "DEVIATIONS", "WCORRELATION", "PAIRS",        "FORECAST",   "CHECK_FILLING_PAGE"};
// The sections of the default file: those of the analysis' eight pages. The
// later ones (and the key of the logarithmic scale) are written by "Save all
// settings"; a file without them leaves their options at the defaults.
constexpr size_t kDefaultSections = 8;
// The section whose graph offers the logarithmic scale (the singular values).
constexpr size_t kLogScaleSection = 2;

// The decimal real a value begins with; 0 when it does not begin with one (or
// the number is not finite).
double LeadingReal(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes no leading '+', so a single one is skipped; "++1" and "+-1" give 0.
  if (first != last && *first == '+') {
    ++first;
    if (first != last && (*first == '+' || *first == '-')) return 0.0;
  }
  double value = 0.0;
  // Parsing stops at the first character that is not part of the number, so "12abc" gives 12; "",
  // "1e999" (out of range), "inf" and "nan" all give 0.
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

// The leading real truncated toward zero, kept within the range of int.
int LeadingInteger(const std::string& text) {
  // Examples: "-7.9" gives -7 and "3e10" gives INT_MAX.
  const double v = std::trunc(LeadingReal(text));
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(v);
}

std::vector<std::string> ReadLines(const std::string& path, bool& ok) {
  std::vector<std::string> lines;
  // Read in binary mode, so the '\r' of a CRLF line stays at the end of that line.
  std::ifstream in(path, std::ios::binary);
  // ok reports only whether the file opened; a read error later just ends the list early.
  ok = static_cast<bool>(in);
  std::string line;
  while (ok && std::getline(in, line)) lines.push_back(line);
  return lines;
}

const char* YN(bool value) { return value ? "Y" : "N"; }

std::string FormatReal(double value) {
  char buffer[64];
  // %g keeps six significant digits, so 0.1 is written "0.1" and 123456789 is written
  // "1.23457e+08"; LeadingReal reads both forms back.
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

void WriteSilently(const std::string& path, const std::string& content) {
  try {
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    // The folder, for example ~/.config/vorel, may not exist yet; a failure here is ignored
    // because WriteFileSafely then fails on its own.
    if (!parent.empty()) fs::create_directories(parent, ec);
    WriteFileSafely(path, content);
  } catch (const std::exception&) {
    // A settings file that cannot be written is not reported.
  }
}

}  // namespace

std::string SettingsFile::Locate(const std::string& programFolder) {
  // The program folder wins only when it is writable. Otherwise an absolute $XDG_CONFIG_HOME is
  // used, or else $HOME/.config; a relative XDG value such as "cfg" is ignored, and with HOME
  // unset the path becomes relative: .config/vorel/<name>.
  if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0) {
    return (fs::path(programFolder) / kFileName).string();
  }
  fs::path config;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    config = fs::path(home != nullptr ? home : "") / ".config";
  }
  return (config / "vorel" / kFileName).string();
}

void SettingsFile::LoadInputSettings(FileOptions& doc) const {
  bool ok = false;
  const std::vector<std::string> lines = ReadLines(path_, ok);
  if (!ok) return;
  // Sections are not looked at, so these keys count wherever they stand, and a later line
  // overrides an earlier one.
  for (const std::string& line : lines) {
    const auto [key, value] = FirstTwoWords(line);
    if (key == "Input_DecSeparator:" || key == "Output_DecSeparator:") {
      // The first letter tells the input key from the output key.
      int& member = key[0] == 'I' ? doc.input.decimal : doc.outputDecimal;
      if (value == "POINT") member = kDecimalPoint;
      if (value == "COMMA") member = kDecimalComma;
    } else if (key == "Input_DelComma:") {
      // Any value other than "Y", including a missing one, turns the delimiter off.
      doc.input.delimComma = value == "Y";
    } else if (key == "Input_DelSemicolon:") {
      doc.input.delimSemicolon = value == "Y";
    } else if (key == "Input_DelSpace:") {
      doc.input.delimSpace = value == "Y";
    } else if (key == "Input_DelTab:") {
      doc.input.delimTab = value == "Y";
    } else if (key == "Output_Del:") {
      if (value == "TAB") doc.outputDelimiter = kDelimiterTab;
      if (value == "SPACE") doc.outputDelimiter = kDelimiterSpace;
    } else if (key == "MV_code:") {
      // A code longer than the limit is ignored, so the previous code stays.
      if (value.size() <= FileOptions::kMaxMvCodeLength) doc.mvCode = value;
    }
  }
}

void SettingsFile::LoadGraphSettings(GraphOptionsSet& graphs) const {
  bool ok = false;
  const std::vector<std::string> lines = ReadLines(path_, ok);
  if (!ok) {
    WriteDefaultSettings();
    return;
  }
  // Lines before the first section name go to index 0. The DATA_OPEN lines and those under
  // CHECK_FILLING (which is not in kSectionNames and so leaves the last graph section current)
  // fall into a graph section but match none of its keys.
  size_t section = 0;
  for (const std::string& line : lines) {
    const auto [key, value] = FirstTwoWords(line);
    bool isSection = false;
    for (size_t i = 0; i < kSectionNames.size(); ++i) {
      if (key == kSectionNames[i]) {
        section = i;
        isSection = true;
      }
    }
    if (isSection) continue;
    GraphOptions& g = graphs[section];
    // Only "Y" counts as yes; any other value turns the flag off.
    const bool yes = value == "Y";
    if (key == "ShowMV:") {
      g.ShowMV = yes;
    } else if (key == "ShowGrid:") {
      g.ShowGrid = yes;
    } else if (key == "ShowLegends:") {
      g.ShowLegends = yes;
    } else if (key == "Monochrome:") {
      g.Monochrome = yes;
    } else if (key == "ShowPoints:") {
      g.ShowPoints = yes;
    } else if (key == "ShowScale:") {
      g.ShowScale = yes;
    } else if (key == "AutoX:") {
      g.AutoX = yes;
    } else if (key == "AutoY:") {
      g.AutoY = yes;
    } else if (key == "FontHeight:") {
      g.SetFontHeight(LeadingInteger(value));
    } else if (key == "XLeftBound:") {
      g.XLeftBound = LeadingInteger(value);
    } else if (key == "XRightBound:") {
      g.XRightBound = LeadingInteger(value);
    } else if (key == "Precision:") {
      g.Precision = LeadingInteger(value);
    } else if (key == "YLowerBound:") {
      g.YLowerBound = LeadingReal(value);
    } else if (key == "YUpperBound:") {
      g.YUpperBound = LeadingReal(value);
    } else if (key == "LogScale:") {
      g.LogScale = yes;
    }
  }
}

std::string SettingsFile::DefaultContent() {
  std::string s =
      "DATA_OPEN\n"
      "Input_DecSeparator: POINT\n"
      "Input_DelComma: N\n"
      "Input_DelSemicolon: N\n"
      "Input_DelSpace: Y\n"
      "Input_DelTab: Y\n"
      "Output_DecSeparator: POINT\n"
      "Output_Del: SPACE\n"
      "MV_code: nan\n";
  // No LogScale and no CHECK_FILLING section here, so reading this file leaves those options at
  // their defaults.
  for (size_t i = 0; i < kDefaultSections; ++i) {
    s += kSectionNames[i];
    s += "\n"
         "FontHeight: 10\n"
         "ShowGrid: Y\n"
         "ShowLegends: N\n"
         "Monochrome: N\n"
         "ShowMV: Y\n"
         "AutoX: Y\n"
         "AutoY: Y\n"
         "XLeftBound: 1\n"
         "XRightBound: 100\n"
         "YLowerBound: 0.\n"
         "YUpperBound: 100.\n"
         "ShowPoints: Y\n"
         "ShowScale: Y\n"
         "Precision: 1\n";
  }
  return s;
}

// A grid as one word: its text without blanks ("24,36,48").
static std::string GridWord(const std::string& text) {
  std::string word;
  for (char c : text) {
    if (!IsSettingsBlank(c)) word += c;
  }
  return word;
}

void SettingsFile::LoadCheckFilling(CheckFillingOptions& check) const {
  bool ok = false;
  const std::vector<std::string> lines = ReadLines(path_, ok);
  if (!ok) return;
  bool inSection = false;
  for (const std::string& line : lines) {
    const auto [key, value] = FirstTwoWords(line);
    // Any word without a trailing ':' names a section, so DATA_OPEN and every graph section end
    // CHECK_FILLING; only keys between CHECK_FILLING and the next section name are taken.
    if (!key.empty() && key.back() != ':') {
      inSection = key == "CHECK_FILLING";
      continue;
    }
    if (!inSection) continue;
    if (key == "HiddenPercent:") {
      const double p = LeadingReal(value);
      // Out-of-range values, and 0 from unreadable text, are dropped, so the current value stays.
      if (p > 0.0 && p <= CDialogCheckFilling::kMaxPercent) check.hiddenPercent = p;
    } else if (key == "Seeds:") {
      const int n = LeadingInteger(value);
      if (n >= 1 && n <= CDialogCheckFilling::kMaxSeeds) check.seeds = n;
    } else if (key == "GridWindows:" || key == "GridEigentriples:") {
      // The grid text is kept as written, but only when ParseGrid accepts it.
      if (CDialogCheckFilling::ParseGrid(value)) {
        (key == "GridWindows:" ? check.windows : check.ranks) = value;
      }
    } else if (key == "EveryKind:") {
      check.everyKind = value == "Y";
    }
  }
}

std::string SettingsFile::Content(const FileOptions& doc, const GraphOptionsSet& graphs,
                                  const CheckFillingOptions& check) {
  std::string s = "DATA_OPEN\n";
  s += std::string("Input_DecSeparator: ") +
       (doc.input.decimal == kDecimalPoint ? "POINT" : "COMMA") + "\n";
  s += std::string("Input_DelComma: ") + YN(doc.input.delimComma) + "\n";
  s += std::string("Input_DelSemicolon: ") + YN(doc.input.delimSemicolon) + "\n";
  s += std::string("Input_DelSpace: ") + YN(doc.input.delimSpace) + "\n";
  s += std::string("Input_DelTab: ") + YN(doc.input.delimTab) + "\n";
  s += std::string("Output_DecSeparator: ") +
       (doc.outputDecimal == kDecimalPoint ? "POINT" : "COMMA") + "\n";
  s +=
      std::string("Output_Del: ") + (doc.outputDelimiter == kDelimiterTab ? "TAB" : "SPACE") + "\n";
  s += "MV_code: " + doc.mvCode + "\n";
  for (size_t i = 0; i < kSectionNames.size(); ++i) {
    const GraphOptions& g = graphs[i];
    s += std::string(kSectionNames[i]) + "\n";
    s += "FontHeight: " + std::to_string(g.FontHeight) + "\n";
    s += std::string("ShowGrid: ") + YN(g.ShowGrid) + "\n";
    s += std::string("ShowLegends: ") + YN(g.ShowLegends) + "\n";
    s += std::string("Monochrome: ") + YN(g.Monochrome) + "\n";
    s += std::string("ShowMV: ") + YN(g.ShowMV) + "\n";
    s += std::string("AutoX: ") + YN(g.AutoX) + "\n";
    s += std::string("AutoY: ") + YN(g.AutoY) + "\n";
    s += "XLeftBound: " + std::to_string(g.XLeftBound) + "\n";
    s += "XRightBound: " + std::to_string(g.XRightBound) + "\n";
    s += "YLowerBound: " + FormatReal(g.YLowerBound) + "\n";
    s += "YUpperBound: " + FormatReal(g.YUpperBound) + "\n";
    s += std::string("ShowPoints: ") + YN(g.ShowPoints) + "\n";
    s += std::string("ShowScale: ") + YN(g.ShowScale) + "\n";
    s += "Precision: " + std::to_string(g.Precision) + "\n";
    // Only the singular-value graph gets the key, matching the one graph that offers the scale.
    if (i == kLogScaleSection) s += std::string("LogScale: ") + YN(g.LogScale) + "\n";
  }
  s += "CHECK_FILLING\n";
  s += "HiddenPercent: " + FormatReal(check.hiddenPercent) + "\n";
  s += "Seeds: " + std::to_string(check.seeds) + "\n";
  // Blanks are removed so that the grid stays one word on its line, for example "24, 36" becomes
  // "24,36".
  s += "GridWindows: " + GridWord(check.windows) + "\n";
  s += "GridEigentriples: " + GridWord(check.ranks) + "\n";
  s += std::string("EveryKind: ") + YN(check.everyKind) + "\n";
  return s;
}

void SettingsFile::WriteDefaultSettings() const { WriteSilently(path_, DefaultContent()); }

void SettingsFile::SaveAllSettings(const FileOptions& doc, const GraphOptionsSet& graphs,
                                   const CheckFillingOptions& check,
                                   const AnalysisSettings* analysis) const {
  std::string content = Content(doc, graphs, check);
  // The file is replaced as a whole, so without analysis any fill section it held before is not
  // kept.
  if (analysis != nullptr) content += FillSettingsSection(*analysis);
  WriteSilently(path_, content);
}

void SettingsFile::LoadFillSettings(AnalysisSettings& analysis) const {
  bool ok = false;
  const std::vector<std::string> lines = ReadLines(path_, ok);
  // A file that cannot be opened leaves analysis unchanged.
  if (ok) ReadFillSettings(lines, analysis);
}

}  // namespace vorel
