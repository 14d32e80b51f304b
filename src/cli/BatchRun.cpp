#include "cli/BatchRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "cli/BatchOptions.h"
#include "cli/FillRun.h"
#include "cli/ShortestJson.h"
#include "cli/SignalBatchResults.h"
#include "cli/StreamedJsonObject.h"
#include "document/CsvTables.h"
#include "document/DataFileReader.h"
#include "document/SafeFileWriter.h"
#include "document/SeriesExport.h"
#include "engine/AnalysisSettings.h"
#include "engine/Exceptions.h"
#include "engine/FiniteResults.h"
#include "engine/MemoryBudget.h"
#include "engine/MethodApplicability.h"
#include "engine/ProgressSink.h"
#include "engine/RandomGenerators.h"
#include "engine/SsaPipeline.h"
#include "vorel/Version.h"

namespace vorel {

namespace {

using Json = nlohmann::ordered_json;

// The refusals of the batch tool's own, with their messages; the analysis'
// refusals are the engine's exceptions.
class BatchRefusal : public AbstractException {
 public:
  using AbstractException::AbstractException;
};

constexpr const char* kSimulationNotFinite =
    "Attention!\nThe simulated series holds values beyond the range of numbers (a component is "
    "too large).\nEnter other parameters, please.";
constexpr const char* kStandardOutputFailed = "Attention!\nThe standard output cannot be written.";
// Said in the JSON when only the leading eigentriples were computed.
constexpr const char* kSharesOfTraceNote = "shares relative to the trace";

// The line numbers of a notice: "line 4" or "lines 4, 7, 9, ..." (the dots when
// there are more than those listed).
std::string LineList(const DataFileNotes::Numberless& n) {
  std::string text = n.count == 1 ? "line " : "lines ";
  for (size_t k = 0; k < n.firstLines.size(); ++k) {
    if (k > 0) text += ", ";
    text += std::to_string(n.firstLines[k]);
  }
  if (n.count > static_cast<long long>(n.firstLines.size())) text += ", ...";
  return text;
}

// Reads a data file ("-": the standard input) and returns its column 'column'
// (1-based) or the column named columnName. Fields of that column without a
// number (they read as 0) are told on err.
MaskedSeries ReadColumn(const std::string& path, const BatchOptions& o, int column,
                        const std::optional<std::string>& columnName, const char* option,
                        std::ostream& err) {
  MaskedMatrix table;
  std::vector<std::string> names;
  DataFileNotes notes;
  const bool standardInput = path == kStandardStream;
  const int F = standardInput
                    ? ReadDataFromStandardInput(o.mvCode, o.format, table, names, &notes)
                    : ReadDataFile(path, o.mvCode, o.format, table, names, &notes);
  const std::string name = standardInput ? "the standard input" : path;
  int chosen = 0;
  if (columnName) {
    for (int c = 1; c <= F && c <= static_cast<int>(names.size()); ++c) {
      if (names[static_cast<size_t>(c - 1)] == *columnName) {
        chosen = c;
        break;
      }
    }
    if (chosen == 0) {
      throw BatchUsageError(std::string(option) + ": " + name + " has no column named '" +
                            *columnName + "'");
    }
  } else if (column > F) {
    throw BatchUsageError(std::string(option) + ": " + name + " has " + std::to_string(F) +
                          (F == 1 ? " column" : " columns"));
  } else {
    chosen = column;
  }
  if (!notes.numberless.empty()) {
    const DataFileNotes::Numberless& n = notes.numberless[static_cast<size_t>(chosen - 1)];
    if (n.count > 0) {
      err << "vorel-batch: note: " << name << ", column " << chosen << ": " << n.count
          << (n.count == 1 ? " field holds" : " fields hold") << " no number and read"
          << (n.count == 1 ? "s" : "") << " as 0 (" << LineList(n) << ").\n";
    }
  }
  return table.Column(chosen);
}

Json Values(const MaskedSeries& s, bool nullWhereMissing) {
  Json array = Json::array();
  for (int t = 1; t <= s.length(); ++t) {
    if (nullWhereMissing && !s.isValid(t)) {
      array.push_back(nullptr);
    } else {
      array.push_back(s.value(t));
    }
  }
  return array;
}

Json ApplicabilityJson(const SeriesApplicability& a) {
  Json j = Json::object();
  j["principal_components"] = a.principalComponents;
  j["pi_projector"] = a.piProjector;
  j["cnv_both_sides"] = a.cnvBothSides;
  j["cnv_left"] = a.cnvLeft;
  j["cnv_right"] = a.cnvRight;
  j["simultaneous"] = a.simultaneous;
  j["sequential_both_sides"] = a.sequentialBothSides;
  j["sequential_left"] = a.sequentialLeft;
  j["sequential_right"] = a.sequentialRight;
  j["valid_entries_covered"] = a.validEntriesCovered;
  j["missing_entries_covered"] = a.missingEntriesCovered;
  j["both_covered"] = a.bothCovered;
  return j;
}

// True when a and b name the same file, however they are spelled: two
// existing names of one file (links included) share device and inode; names
// of files not there yet are compared made absolute, with their existing
// folders resolved and "." and ".." taken out.
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {}, sb {};
  const bool aExists = ::stat(a.c_str(), &sa) == 0;
  const bool bExists = ::stat(b.c_str(), &sb) == 0;
  if (aExists && bExists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ea), ea);
  const fs::path cb = fs::weakly_canonical(fs::absolute(b, eb), eb);
  return !ea && !eb && ca == cb;
}

// True when the file at path is the one the standard output goes to.
bool IsStandardOutput(const std::string& path) {
  struct stat file {}, output {};
  return ::stat(path.c_str(), &file) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
         file.st_dev == output.st_dev && file.st_ino == output.st_ino;
}

// The whole run after the command line has been parsed. Throws what refuses it.
int RunAnalysis(BatchOptions& o, std::ostream& out, std::ostream& err) {
  // Two outputs never go to one file, nor both to the standard output (the
  // series text goes there unless --output names a file).
  if (o.outputFile && o.jsonFile && SameFile(*o.outputFile, *o.jsonFile)) {
    throw BatchUsageError("--output and --json name the same file");
  }
  if (o.jsonFile && !o.outputFile && IsStandardOutput(*o.jsonFile)) {
    throw BatchUsageError(kBothOnStandardOutput);
  }
  if (o.outputFile && o.jsonToStandardOutput && IsStandardOutput(*o.outputFile)) {
    throw BatchUsageError(kBothOnStandardOutput);
  }

  SsaPipeline a;

  // The series: the chosen column of the data file, or the simulation.
  if (o.dataFile) {
    MaskedSeries column = ReadColumn(*o.dataFile, o, o.column, o.columnName,
                                     o.columnName ? "--column-name" : "--column", err);
    SsaPipeline::CheckSeriesLength(column.length());
    a.SetSeries(std::move(column));
  } else {
    CheckSimulation(o.components, o.length);
    // The series is not drawn when the analysis could not fit anyway.
    const bool windowFits = o.window && *o.window >= 2 && *o.window <= o.length - 1;
    AnalysisSettings planned;
    planned.threshold = o.threshold;
    planned.covarianceMethod = o.covarianceMethod;
    planned.eigentriplesComputed = o.eigentriplesComputed;
    planned.reconstructionMethod = o.reconstructionMethod;
    SsaPipeline::CheckMemory(o.length,
                             windowFits ? *o.window : SsaPipeline::DefaultWindowLength(o.length),
                             planned, true, 0, AvailableMemoryBytes());
    MaskedSeries simulated = SampleComponents(o.components, o.length);
    if (!simulated.values().allFinite()) throw BatchRefusal(kSimulationNotFinite);
    a.SetSeries(std::move(simulated));
  }
  const int N = a.length();

  // The settings, as the dialogs would hold them: the window length of a new
  // series unless one is given, the Cadzow window length following it.
  AnalysisSettings s;
  s.SetWindowLength(o.window ? *o.window : SsaPipeline::DefaultWindowLength(N));
  s.threshold = o.threshold;
  s.covarianceMethod = o.covarianceMethod;
  s.eigentriplesComputed = o.eigentriplesComputed;
  s.reconstructionMethod = o.reconstructionMethod;
  s.validEntriesMethod = o.validEntriesMethod;
  s.missingEntriesPriority = o.priority;
  if (o.cadzowWindow) s.cadzowWindowLength = *o.cadzowWindow;
  if (o.cadzowIterations) s.cadzowIterations = *o.cadzowIterations;
  // The gap-filling options, and the automatic choices by cross-validation.
  FillRun fill;
  if (o.fill.eigentriplesAuto) {
    s.eigentriples.clear();
  } else if (o.fill.windowAuto) {
    s.eigentriples = EigentripleFlags(o.eigentriples, N);
  }
  fill.Choose(a, o.fill, s, err);

  // The covariance step, the choice of eigentriples and the reconstruction,
  // with the checks of their dialogs; the eigentriples asked for must exist at
  // this window length, which is told (as a fault of the command line) before
  // the covariance is computed, and before their flags are made (a range may
  // run to the largest int), after the checks of the series and the window
  // length that come first.
  const int L = s.windowLength;
  try {
    a.CheckPresentValues();
    a.CheckWindowLength(L);
    const bool chosen = (o.fill.eigentriplesAuto || o.fill.methodAuto) && !s.eigentriples.empty();
    if (!chosen) s.eigentriples = EigentripleFlags(o.eigentriples, L);
    a.Run(s);
  } catch (const ExceptionEigentripleOutOfRange& e) {
    throw BatchUsageError("--eigentriples: eigentriple " + std::to_string(e.eigentriple()) +
                          " is outside 1.." + std::to_string(L) + " (the window length)");
  }
  a.ComputeThresholdCurves(L);
  fill.CrossValidate(a, o.fill, a.settings());
  const SeriesApplicability applicability = a.applicability();

  // Comparison and Cadzow iterations.
  std::optional<MaskedSeries> comparison;
  if (o.compareFile) {
    comparison = ReadColumn(*o.compareFile, o, o.compareColumn, std::nullopt, "--compare-column",
                            err);
    a.CheckComparisonLength(comparison->length());
  }
  Json deviations;
  Json cadzow;
  if (o.cadzowIterations) {
    // The checks of the Cadzow dialog's OK, in its order, then the memory.
    NullProgress progress;
    const std::optional<std::string> failure =
        a.RunCadzowIterations(s, progress, comparison ? &*comparison : nullptr);
    // The desktop program shows the message and keeps the iterations done so
    // far; a script gets the refusal instead of a result it cannot tell apart.
    if (failure) throw BatchRefusal(*failure);
    cadzow = Json::object();
    cadzow["window_length"] = a.settings().cadzowWindowLength;
    cadzow["iterations"] = a.settings().cadzowIterations;
  } else if (comparison) {
    a.Compare(*comparison);
  }
  if (comparison) {
    deviations = Json::object();
    deviations["total"] = Values(a.cadzowDeviationValid(), false);
    deviations["missing"] = Values(a.cadzowDeviationMissing(), false);
  }
  // The w-correlations and periods for the JSON, the forecast when asked.
  RunSignalSteps(a, s, o.signal, o.jsonFile || o.jsonToStandardOutput);
  const MaskedSeries& eigenvalues = a.eigenvalues();
  const MaskedSeries& shares = a.shares();

  // Nothing beyond the range of doubles may leave as a result (the JSON would
  // show it as null, the text as inf or nan), but for the eigenvalues of a
  // series whose squares overflow: they are beyond the largest double by
  // nature, the rest of the analysis is that of the series at scale 1, and the
  // JSON writes them as null (said on the standard error).
  CheckFiniteResults(a, comparison.has_value());
  if ((o.jsonFile || o.jsonToStandardOutput) && !eigenvalues.values().allFinite()) {
    err << "vorel-batch: note: eigenvalues beyond the largest double (the squares of the "
           "series overflow) are written as null in the JSON.\n";
  }

  // The series text and the JSON, each written piece by piece where it goes
  // (a long series' text is never held whole).
  SeriesExportOptions exportOptions;
  exportOptions.decimal = o.outputDecimal;
  exportOptions.delimiter = o.outputDelimiter;
  if (o.points) {
    exportOptions.autoX = false;
    exportOptions.xLeftBound = o.points->first;
    exportOptions.xRightBound = o.points->second;
  }
  using Put = StagedFile::Put;
  const StagedFile::Writer text = [&](const Put& put) {
    WriteSeriesExport(put, a.series(), a.reconstructed(), nullptr, exportOptions);
    if (o.signal.forecastRows) WriteForecastRows(put, a, exportOptions);
  };
  const StagedFile::Writer json = [&](const Put& put) {
    StreamedJsonObject j(put);
    const MaskedSeries& x = a.series();
    const MaskedSeries& r = a.reconstructed();
    j.Member("length", N);
    j.Member("window_length", a.settings().windowLength);
    j.Member("threshold", a.settings().threshold);
    j.Member("covariance_method", std::string(NameOf(a.settings().covarianceMethod)));
    j.Member("reconstruction_method", std::string(NameOf(a.settings().reconstructionMethod)));
    j.NumberArray("series", N, [&](int t) -> std::optional<double> {
      if (!x.isValid(t)) return std::nullopt;
      return x.value(t);
    });
    j.Member("eigenvalues", Values(eigenvalues, false));
    // How many of the L eigentriples were computed (the leading ones).
    j.Member("computed", a.computedCount());
    if (a.sharesRelativeToTrace()) j.Member("shares_note", kSharesOfTraceNote);
    j.Member("shares", Values(shares, false));
    Json selected = Json::array();
    for (int i = 1; i <= eigenvalues.length(); ++i) {
      if (eigenvalues.isValid(i)) selected.push_back(i);
    }
    j.Member("selected", selected);
    j.Member("applicability", ApplicabilityJson(applicability));
    j.Member("columns_after_deletion", Values(a.columnsAfterDeletion(), false));
    j.Member("distorted_ratio", Values(a.distortedRatio(), false));
    j.NumberArray("reconstructed", N, [&](int t) -> std::optional<double> { return r.value(t); });
    j.NumberArray("residuals", N, [&](int t) -> std::optional<double> {
      if (!x.isValid(t)) return std::nullopt;
      return x.value(t) - r.value(t);
    });
    if (o.fill.any) {
      j.NumberArray("filled", N, [&](int t) -> std::optional<double> {
        return x.isValid(t) ? x.value(t) : r.value(t);
      });
      const FillRun::Json details = FillRun::DetailsJson(a);
      for (auto it = details.begin(); it != details.end(); ++it) j.Member(it.key(), it.value());
      if (!fill.chosen().is_null()) j.Member("chosen", fill.chosen());
      if (!fill.crossValidation().is_null()) j.Member("cross_validation", fill.crossValidation());
    }
    if (!cadzow.is_null()) j.Member("cadzow", cadzow);
    if (!deviations.is_null()) j.Member("deviations", deviations);
    WriteSignalJson(j, a);
    j.End();
  };

  // Output files are staged first and put in place together.
  std::unique_ptr<StagedFile> jsonFile, outputFile;
  if (o.jsonFile) jsonFile = std::make_unique<StagedFile>(*o.jsonFile, json);
  if (o.outputFile) outputFile = std::make_unique<StagedFile>(*o.outputFile, text);
  // The CSV tables of the results there are, by the window's writer.
  std::vector<std::unique_ptr<StagedFile>> csvFiles;
  if (o.csvPrefix) {
    for (const CsvTableInfo& info : CsvTables()) {
      if (!HasCsvTable(a, info.table)) continue;
      const CsvTable table = info.table;
      csvFiles.push_back(std::make_unique<StagedFile>(
          *o.csvPrefix + "-" + info.fileStem + ".csv",
          [&a, table](const Put& put) { WriteCsvTable(put, a, table); }));
    }
  }
  // The standard output first (the text, or the JSON when the text goes to a
  // file): when it cannot be written, no file is put in place. Then the files
  // written in place (a device or a pipe), whose failure leaves nothing to
  // undo, and last the renames, which hardly fail.
  if (!outputFile || o.jsonToStandardOutput) {
    const Put toOut = [&](std::string_view piece) {
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      if (!out) throw BatchRefusal(kStandardOutputFailed);
    };
    (outputFile ? json : text)(toOut);
    out.flush();
    if (!out) throw BatchRefusal(kStandardOutputFailed);
  }
  std::vector<StagedFile*> files;
  for (StagedFile* f : {outputFile.get(), jsonFile.get()}) {
    if (f != nullptr) files.push_back(f);
  }
  for (const auto& f : csvFiles) files.push_back(f.get());
  for (StagedFile* f : files) {
    if (f->writesInPlace()) f->Commit();
  }
  // The renames as one group: a signal that ends the tool now waits for them.
  const StagedCommitGroup group;
  for (StagedFile* f : files) {
    if (!f->writesInPlace()) f->Commit();
  }
  return kBatchOk;
}

void PrintUsageError(std::ostream& err, const std::string& why) {
  err << "vorel-batch: " << why << "\n\n" << kBatchUsage;
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SeedRandomGenerators(11);
  try {
    BatchOptions options = ParseBatchOptions(args);
    if (options.help) {
      out << kBatchUsage;
      return kBatchOk;
    }
    if (options.version) {
      out << "vorel-batch " << kVersion << '\n';
      return kBatchOk;
    }
    return RunAnalysis(options, out, err);
  } catch (const BatchUsageError& e) {
    PrintUsageError(err, e.what());
    return kBatchMalformed;
  } catch (const AbstractException& e) {
    err << e.message() << '\n';
    return kBatchRefused;
  } catch (const std::bad_alloc&) {
    err << "Attention!\nNot enough memory for this analysis.\n";
    return kBatchRefused;
  } catch (const std::exception& e) {
    err << "Attention!\n" << e.what() << '\n';
    return kBatchRefused;
  }
}

}  // namespace vorel
