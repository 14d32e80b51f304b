#pragma once

#include <string>
#include <utility>

#include "document/CheckFillingOptions.h"
#include "document/FileOptions.h"
#include "document/GraphOptions.h"
#include "engine/AnalysisSettings.h"

namespace vorel {

// The settings file "vorel.ini": the reading options of data files, the
// missing-value code, the writing options of exported series and the options
// of the graphs (the eight pages of the analysis, then the w-correlation,
// pairs and forecast pages; "LogScale:" in the singular values' section). A
// line-oriented text file; only the first word of a line (the key, with its
// colon) and the second (the value) count.
class SettingsFile {
 public:
  static constexpr const char* kFileName = "vorel.ini";

  // Where the file lives: in programFolder when that folder can be written,
  // else in the user's configuration folder ($XDG_CONFIG_HOME/vorel, or
  // ~/.config/vorel).
  static std::string Locate(const std::string& programFolder);

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // Reads the reading and writing options and the missing-value code into
  // options; keeps their values when the file cannot be read. A code longer
  // than FileOptions::kMaxMvCodeLength is refused (the code stays).
  void LoadInputSettings(FileOptions& options) const;
  // Reads the options of every graph; when the file cannot be read,
  // writes the default file instead and leaves the options as they are.
  void LoadGraphSettings(GraphOptionsSet& graphs) const;
  // Creates the file with the default content (the eight sections of the
  // analysis' pages). Silent on failure.
  void WriteDefaultSettings() const;
  // Rewrites the whole file from the file options, the graphs, the entries of
  // "Check the filling..." and, when analysis is given, the section "FILL"
  // after them: the reconstruction method and the gap-filling options
  // (FillSettingsSection.h). Silent on failure; a failed write leaves the
  // former file as it was.
  void SaveAllSettings(const FileOptions& options, const GraphOptionsSet& graphs,
                       const CheckFillingOptions& check = {},
                       const AnalysisSettings* analysis = nullptr) const;
  // Reads the last entries of "Check the filling..." (section CHECK_FILLING);
  // a key that is absent or whose value is refused by the dialog's checks
  // keeps its value.
  void LoadCheckFilling(CheckFillingOptions& check) const;

  // Reads the section "FILL" into analysis; keeps its values when the file
  // cannot be read or holds no such keys.
  void LoadFillSettings(AnalysisSettings& analysis) const;

  // The texts written by WriteDefaultSettings and SaveAllSettings.
  static std::string DefaultContent();
  static std::string Content(const FileOptions& options, const GraphOptionsSet& graphs,
                             const CheckFillingOptions& check = {});

 private:
  std::string path_;
};

}  // namespace vorel
