/*
 * A dialog that picks one series column from a data file. ReadFile loads the file into the
 * document's table during a long-work run and records the path, short name and column names, with
 * the first column selected. Refresh copies these members into the controls. The delimiter and
 * missing-value-code sub-dialogs change the reading options and read the file again, keeping the
 * selected column when it still exists. Each action first takes the user's list selection, so a
 * refill does not lose it. OK copies the selected column into `chosen` and checks its length
 * before closing.
 */
#include "document/dialogs/CDialogFileChoice.h"

#include <cstdio>

#include "document/DataFileReader.h"
#include "document/dialogs/CDialogMVCode.h"
#include "document/dialogs/CDialogSetDelimiter.h"
#include "engine/AbstractException.h"
#include "engine/SsaPipeline.h"

namespace vorel {

// Separators at the end are skipped, for example "C:\data\x.txt" gives "x.txt" and "dir/sub//"
// gives "sub"; a path of separators alone gives an empty string.
std::string LastPathComponent(const std::string& path) {
  std::string last;
  std::string current;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!current.empty()) last = current;
      current.clear();
    } else {
      current += c;
    }
  }
  return current.empty() ? last : current;
}

std::string QuotedMvCode(const std::string& code) { return "\"" + code + "\""; }

CDialogFileChoice::CDialogFileChoice(UiHost& host, Context context)
    : Dialog(host, "Load data from file"), context_(context) {
  BindStatic(kIdFullPath, filePath);
  BindStatic(kIdShortName, shortName);
  BindStatic(kIdMvCode, mvCodeDisplay);
}

CDialogFileChoice::~CDialogFileChoice() = default;

void CDialogFileChoice::Clear() {
  filePath.clear();
  shortName.clear();
  names.clear();
  selectedName = -1;
  columnChosen = false;
}

void CDialogFileChoice::ReadFile(const std::string& path) {
  names.clear();
  try {
    // A file of a million rows takes a while to read.
    host().RunLongWork([&] { ReadDataFile(path, context_.mvCode, format, context_.table, names); });
  } catch (...) {
    Clear();
    throw;
  }
  filePath = path;
  shortName = LastPathComponent(path);
  // Selects -1 when the file yields no columns.
  selectedName = names.empty() ? -1 : 0;
}

std::vector<std::string> CDialogFileChoice::ContentsLines(int column) const {
  std::vector<std::string> lines;
  const MaskedMatrix& table = context_.table;
  // Column 0, as passed when selectedName is -1, gives no lines.
  if (column < 1 || column > table.cols()) return lines;
  // Room for the widest "%.3lf" of a double (309 digits before the point).
  char buffer[400];
  for (int i = 1; i <= table.rows(); ++i) {
    if (table.isValid(i, column)) {
      // For example, "(3)  1.250" for a valid row and "(4)  MV" for a missing one.
      std::snprintf(buffer, sizeof buffer, "(%d)  %.3lf", i, table.value(i, column));
    } else {
      std::snprintf(buffer, sizeof buffer, "(%d)  MV", i);
    }
    lines.emplace_back(buffer);
  }
  return lines;
}

void CDialogFileChoice::Refresh() {
  // Does nothing before the dialog has controls, so ReadFile and the handlers can call it at any
  // time.
  if (!attached()) return;
  controls().SetLines(kIdNames, names);
  if (selectedName >= 0) controls().SetSelection(kIdNames, {selectedName});
  controls().SetLines(
      kIdContents, filePath.empty() ? std::vector<std::string>() : ContentsLines(selectedName + 1));
  UpdateData(false);
}

void CDialogFileChoice::TakeSelection() {
  const std::vector<int> rows = controls().Selection(kIdNames);
  if (!rows.empty()) selectedName = rows.front();
}

void CDialogFileChoice::OnInitDialog() { Refresh(); }

void CDialogFileChoice::OnActivate(bool active) {
  if (!active || filePath.empty()) return;
  // Keep the row the user selected before the window lost the focus.
  TakeSelection();
  Refresh();
}

void CDialogFileChoice::OnDoubleClick(int listId) {
  if (listId != kIdNames) return;
  // Shows the double-clicked column's contents without refilling the names list, so the selection
  // stays as clicked.
  const std::vector<int> rows = controls().Selection(kIdNames);
  if (rows.empty()) return;
  selectedName = rows.front();
  controls().SetLines(kIdContents, ContentsLines(selectedName + 1));
}

void CDialogFileChoice::OnButton(int id) {
  switch (id) {
    case kIdOpenFile:
      OnOpenFile();
      break;
    case kIdDelimiters:
      OnDelimiters();
      break;
    case kIdChangeMvCode:
      OnChangeMvCode();
      break;
    default:
      break;
  }
}

void CDialogFileChoice::OnOpenFile() {
  FileDialogRequest request;
  request.title = "Select input file";
  // Every kind of data file at once first; "*" also lists names without a dot.
  request.filters = {{"Data files", "*.txt *.csv *.dat *.vrl"},
                     {"VRL files *.vrl", "*.vrl"},
                     {"TXT files *.txt", "*.txt"},
                     {"DATA files *.dat", "*.dat"},
                     {"All files", "*"}};
  // Only the first file dialog starts in the examples folder. The flag is cleared before the
  // dialog is shown and restored on cancel, so a cancelled first attempt still starts there next
  // time.
  const bool tookExamplesPath = context_.examplesPathPending;
  if (tookExamplesPath) {
    request.initialDirectory = host().ExamplesPath(context_.registryProductName);
    context_.examplesPathPending = false;
  }
  const std::optional<std::string> path = host().OpenFileDialog(request);
  if (!path) {
    columnChosen = false;
    if (tookExamplesPath) context_.examplesPathPending = true;
    return;
  }
  try {
    ReadFile(*path);
  } catch (const AbstractException& e) {
    // A file that vanished since it was chosen is reported like one that
    // cannot be read.
    Refresh();
    host().MessageBox(e.message());
    return;
  }
  columnChosen = true;
  Refresh();
}

void CDialogFileChoice::Reread() {
  if (filePath.empty()) return;
  const int keep = selectedName;
  try {
    ReadFile(filePath);
  } catch (const AbstractException& e) {
    Refresh();
    host().MessageBox(e.message());
    return;
  }
  // The column the user had is kept when the file still has that many columns; otherwise
  // ReadFile's choice of the first column stands.
  if (keep >= 0 && keep < static_cast<int>(names.size())) selectedName = keep;
  Refresh();
}

void CDialogFileChoice::OnDelimiters() {
  // The selection is taken before the sub-dialog, because Reread restores it by index.
  TakeSelection();
  CDialogSetDelimiter delimiters(host());
  delimiters.SetFormat(format);
  if (host().RunModal(delimiters) != DialogResult::Ok) return;
  format = delimiters.format();
  Reread();
}

void CDialogFileChoice::OnChangeMvCode() {
  TakeSelection();
  CDialogMVCode codeDialog(host());
  codeDialog.code = context_.mvCode;
  if (host().RunModal(codeDialog) != DialogResult::Ok) return;
  // Writes the code through the context into the document at once, even if the reread that follows
  // fails.
  context_.mvCode = codeDialog.code;
  mvCodeDisplay = QuotedMvCode(context_.mvCode);
  if (filePath.empty()) {
    UpdateData(false);
    return;
  }
  Reread();
}

void CDialogFileChoice::OnOK() {
  TakeSelection();
  // With no file, a column chosen earlier (columnChosen set) lets OK check and keep the series
  // already in `chosen`.
  if (filePath.empty() && !columnChosen) {
    host().MessageBox(kMessageNoFile);
    return;
  }
  if (!filePath.empty()) {
    // With no row selected the column shown last is taken.
    if (selectedName < 0 || selectedName >= static_cast<int>(names.size())) selectedName = 0;
    columnChosen = true;
    // `chosen` and columnChosen are set before the length check, so a refused length leaves them
    // set while the dialog stays open.
    chosen = context_.table.Column(selectedName + 1);
    seriesName = names.empty() ? std::string() : names[static_cast<size_t>(selectedName)];
  }
  try {
    SsaPipeline::CheckSeriesLength(chosen.length());
  } catch (const AbstractException& e) {
    host().MessageBox(e.message());
    return;
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace vorel
