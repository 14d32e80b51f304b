/*
 * Turns the argument vector of vorel-batch into a checked BatchOptions value. CLI11 only collects
 * each option as raw text into a local string and enforces which options exclude or need others.
 * ParseBatchOptions then converts each text with the helpers here (Trim, Split, Choose,
 * ChooseMethod, RequireInt) or the shared list readers, and rethrows every failure as
 * BatchUsageError. Checks that span several options run after the conversions, so the first
 * malformed value met decides the message: the input source, the standard streams and the output
 * names.
 */
#include "cli/BatchOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "document/OptionLists.h"
#include "document/dialogs/DataExchange.h"

namespace vorel {

// Thrown at the end of ParseBatchOptions when --json names the standard output and --output names
// no file.
const char* const kBothOnStandardOutput =
    "--output and --json cannot both go to the standard output; give --output FILE";

// The defaults this text states are set elsewhere: the space,tab delimiters and point decimal in
// ParseBatchOptions, the others in BatchOptions' initializers. A change to a default belongs both
// there and here.
const char* const kBatchUsage =
    "Usage: vorel-batch [OPTIONS] [DATAFILE]\n"
    "\n"
    "Fills the gaps of a time series by Singular Spectrum Analysis and writes the source\n"
    "series, its reconstruction and the residuals.\n"
    "\n"
    "Input, one of:\n"
    "  DATAFILE                   delimited text file holding the series; - reads the\n"
    "                             standard input (a file named - is ./-)\n"
    "  --simulate LIST            sum of components separated by ';': const:C,\n"
    "                             cosine:A,gamma,alpha,phi, uniform:S, normal:S\n"
    "  --length N                 length of the simulated series (default 100)\n"
    "\n"
    "Reading options (DATAFILE and --compare):\n"
    "  --column K                 column of the series, from 1 (default 1)\n"
    "  --column-name NAME         column of the series, by its header name\n"
    "  --mv CODE                  missing-value code (default nan)\n"
    "  --decimal point|comma      decimal separator (default point)\n"
    "  --delimiters LIST          subset of space,tab,comma,semicolon (default space,tab)\n"
    "\n"
    "Analysis:\n"
    "  --window L                 window length (default N/2 rounded up)\n"
    "  --threshold T              missing components a kept lagged vector may have (default 0)\n"
    "  --covariance svd|toeplitz  covariance method (default svd)\n"
    "  --eigentriples LIST        eigentriples of the signal, e.g. 1-3,5 (default 1)\n"
    "  --eigentriples-computed all|K\n"
    "                             eigentriples the covariance step computes: all (the full\n"
    "                             decomposition) or the leading K (default: all up to L = 1000,\n"
    "                             else the leading 50; more when --eigentriples reaches beyond)\n"
    "  --method pc|projection|iterative|state-space|linear|combined|auto\n"
    "                             reconstruction method (default projection); see Gap filling\n"
    "  --valid cnv|pi             method tried first for present entries (default cnv)\n"
    "  --priority LIST            order of the methods for missing entries: five codes 12..16\n"
    "                             or simultaneous,left,right,both-middle,both-average\n"
    "                             (default 12,13,14,15,16)\n"
    "  --compare FILE             deviations from the reference series in FILE (- reads the\n"
    "                             standard input, when DATAFILE does not)\n"
    "  --compare-column K         column of FILE (default 1)\n"
    "  --cadzow N                 N Cadzow iterations after the reconstruction\n"
    "  --cadzow-window LC         window length of the iterations (default L)\n"
    "  --wcorrelation K           w-correlation matrix of the leading K eigentriples in the\n"
    "                             JSON (default min(50, L, positive eigenvalues))\n"
    "\n"
    "Forecast:\n"
    "  --forecast M               continue the reconstruction M steps past the end\n"
    "  --forecast-method recurrent|vector\n"
    "                             formula of the forecast (default recurrent)\n"
    "  --forecast-backward        also M steps before the start\n"
    "  --interval LEVEL           prediction interval at LEVEL percent (e.g. 95), by bootstrap\n"
    "  --bootstrap B              bootstrap series of the interval (default 100)\n"
    "  --bootstrap-seed S         seed of the bootstrap series (default 1)\n"
    "  --forecast-rows            the forecast rows after the series text\n"
    "\n"
    "Gap filling:\n"
    "  --method iterative         iterative SSA fill: decompose the completed series, rebuild\n"
    "                             it from the eigentriples, replace the gaps, until they settle\n"
    "  --method state-space       structural model (level, trend, seasonal) by Kalman smoothing\n"
    "  --method linear            straight lines across the gaps\n"
    "  --method combined          the mean of the iterative and the state-space fills\n"
    "  --method auto              chosen by cross-validation: the combined fill unless its\n"
    "                             iterative part (window and eigentriples chosen) or its\n"
    "                             state-space part is clearly better\n"
    "  --window auto              window length of least cross-validated error\n"
    "  --eigentriples auto        leading eigentriples of least cross-validated error\n"
    "  --centre none|mean|line    taken out before the analysis, put back after (default\n"
    "                             none for pc and projection, mean for the other methods)\n"
    "  --residual none|linear|ar  fill of the residual added at the gaps (default ar for\n"
    "                             iterative, combined and auto, else none)\n"
    "  --tolerance T              iterative: stop below this change of a filled value relative\n"
    "                             to the range of the series (default 1e-6)\n"
    "  --max-iterations M         iterative: at most M iterations per eigentriple (default 100)\n"
    "  --period P                 state-space: seasonal period (default found; 0 for none)\n"
    "  --cross-validate           hide present values in runs like the gaps, fill them, and\n"
    "                             report the errors beside linear and state-space fills\n"
    "  --grid-windows LIST        window lengths of the cross-validation, e.g. 24,48\n"
    "  --grid-eigentriples LIST   numbers of leading eigentriples, e.g. 1-8\n"
    "  --seeds S                  hidden samples of the cross-validation (default 3)\n"
    "\n"
    "Output:\n"
    "  --output FILE              series text to FILE (default, and with -, the standard\n"
    "                             output)\n"
    "  --output-decimal point|comma    decimal separator of the text (default point)\n"
    "  --output-delimiter space|tab    column delimiter of the text (default space)\n"
    "  --points FROM-TO           write the points FROM..TO only\n"
    "  --json FILE                every result as JSON to FILE (- writes the standard output,\n"
    "                             when --output names a file)\n"
    "  --csv PREFIX               the results as CSV tables with a header row and an index\n"
    "                             column: PREFIX-singular-values.csv, PREFIX-eigenvectors.csv,\n"
    "                             PREFIX-reconstruction.csv, PREFIX-deviations.csv (with\n"
    "                             --compare or --cadzow)\n"
    "  -h, --help                 print this text and exit\n"
    "  --version                  print the version and exit\n"
    "\n"
    "Files are replaced only when the whole run succeeds. Output to the standard output\n"
    "that cannot be written (a closed pipe, a full device) is a failure (status 1).\n"
    "\n"
    "Exit status: 0 on success, 1 when the data or the analysis is refused (the reason is\n"
    "printed), 2 for a malformed command line.\n";

namespace {

// Strips only spaces and tabs from both ends; an empty or all-blank text gives an empty string.
// Example: "  5\t" has begin 2 and end 2, so substr(2, 1) gives "5".
std::string Trim(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  const auto end = s.find_last_not_of(" \t");
  return s.substr(begin, end - begin + 1);
}

// Every piece is trimmed and empty pieces are kept, so "a,,b" gives {"a", "", "b"}, "a," ends with
// an empty piece and "" gives {""}. Callers that accept gaps skip the empty items themselves.
std::vector<std::string> Split(const std::string& s, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto at = s.find(separator, start);
    // The piece's length is at - start; for the last piece npos takes the rest of the text.
    parts.push_back(
        Trim(s.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) return parts;
    // Resumes just past the separator, so two separators in a row yield an empty piece.
    start = at + 1;
  }
}

// The whole text as an integer or a finite number, or nothing, read as the
// dialogs' fields read them (blanks around, a leading '+', no second sign).
std::optional<int> ToInt(const std::string& text) { return ParseIntegerField(text); }
std::optional<double> ToDouble(const std::string& text) { return ParseRealField(text); }

// Converts the text or throws a BatchUsageError naming the option and the text, e.g. "--length:
// 'ten' is not an integer".
int RequireInt(const std::string& option, const std::string& text) {
  const auto value = ToInt(text);
  if (!value) throw BatchUsageError(option + ": '" + text + "' is not an integer");
  return *value;
}

// The index of text among choices, which map to codes.
int Choose(const std::string& option, const std::string& text,
           std::initializer_list<std::pair<const char*, int>> choices) {
  // The names are built up only for the error message. The loop returns on the first exact,
  // case-sensitive match, so Choose("--decimal", "Comma", ...) throws "--decimal: 'Comma' is not
  // one of point|comma".
  std::string names;
  for (const auto& [name, code] : choices) {
    if (text == name) return code;
    names += names.empty() ? name : std::string("|") + name;
  }
  throw BatchUsageError(option + ": '" + text + "' is not one of " + names);
}

// The method of one kind named by text, among the names of the kind.
template <class Method>
Method ChooseMethod(const std::string& option, const std::string& text) {
  std::string names;
  // Reads the same MethodCodes<Method>() table that gives each method its name, so the accepted
  // words and the message's list stay in step with that table.
  for (const MethodCode<Method>& row : MethodCodes<Method>()) {
    if (text == row.name) return row.method;
    names += (names.empty() ? "" : "|") + std::string(row.name);
  }
  throw BatchUsageError(option + ": '" + text + "' is not one of " + names);
}

// The method of --method, kIterative for "auto" (the fill it chooses among).
ReconstructionMethod ChooseMethodOrAuto(const std::string& text) {
  return text == "auto" ? ReconstructionMethod::kIterative
                        : ChooseMethod<ReconstructionMethod>("--method", text);
}

// All four delimiters start off, so only those named in the text are on, whatever InputFormat's
// own defaults are. The decimal code is stored alongside them.
InputFormat ParseDelimiters(const std::string& text, int decimal) {
  InputFormat format;
  format.decimal = decimal;
  format.delimComma = format.delimSemicolon = format.delimSpace = format.delimTab = false;
  // Split trims, so "tab, comma" turns on tab and comma. Empty items from ",," or a trailing comma
  // are skipped, and a repeated name just sets its flag again.
  for (const std::string& item : Split(text, ',')) {
    if (item == "space") {
      format.delimSpace = true;
    } else if (item == "tab") {
      format.delimTab = true;
    } else if (item == "comma") {
      format.delimComma = true;
    } else if (item == "semicolon") {
      format.delimSemicolon = true;
    } else if (!item.empty()) {
      throw BatchUsageError("--delimiters: '" + item +
                            "' is not one of space, tab, comma, semicolon");
    }
  }
  // A text made only of empty items, such as "" or ",", names no delimiter and is refused here.
  if (!format.delimComma && !format.delimSemicolon && !format.delimSpace && !format.delimTab) {
    throw BatchUsageError(
        "--delimiters: Attention!\nThere is no selected delimiter. Choose at least one delimiter");
  }
  return format;
}

// Refused: an empty code; a code holding any of the five symbols the reading options use as
// delimiters or as decimal separator; a code of 40 or more characters.
void CheckMissingValueCode(const std::string& code) {
  if (code.empty()) throw BatchUsageError("--mv: Enter some value, please.");
  if (code.find_first_of(" \t;,.") != std::string::npos) {
    throw BatchUsageError(
        "--mv: Attention!\nMissing value code can't include this five symbols:\nspace(' '), "
        "<tab>, semicolon (';'), comma (',') and point ('.').");
  }
  if (code.size() > 39) {
    throw BatchUsageError("--mv: the missing-value code may have at most 39 characters");
  }
}

}  // namespace

// Wraps ReadEigentripleList so its OptionListError comes out as a usage error that names the
// option and the whole text.
EigentripleRanges ParseEigentripleList(const std::string& text) {
  try {
    return ReadEigentripleList(text);
  } catch (const OptionListError& e) {
    throw BatchUsageError("--eigentriples: '" + text + "': " + e.what());
  }
}

MissingEntriesPriority ParsePriorityList(const std::string& text) {
  try {
    // The text is split and trimmed here. The pieces, empty ones included, go to ReadPriorityList,
    // which judges them.
    return ReadPriorityList(Split(text, ','));
  } catch (const OptionListError& e) {
    throw BatchUsageError("--priority: '" + text + "': " + e.what());
  }
}

// Each non-empty ';' entry must be KIND:numbers. The numbers are all read before the kind is
// looked at, so a bad number is reported ahead of an unknown kind. Example: "const:2;
// cosine:1,0,0.1,0" gives ConstComponent(2) and then CosineComponent(1, 0, 0.1, 0).
ComponentList ParseSimulationList(const std::string& text) {
  ComponentList list;
  for (const std::string& item : Split(text, ';')) {
    if (item.empty()) continue;
    const auto colon = item.find(':');
    // Builds the exception without throwing it, so each check reads "throw bad(...)" and every
    // message carries the whole entry.
    const auto bad = [&item](const std::string& why) {
      return BatchUsageError("--simulate: '" + item + "': " + why);
    };
    if (colon == std::string::npos) throw bad("expected KIND:PARAMETERS");
    // Only the kind is trimmed here; the numbers are trimmed by Split.
    const std::string kind = Trim(item.substr(0, colon));
    std::vector<double> p;
    for (const std::string& number : Split(item.substr(colon + 1), ',')) {
      const auto v = ToDouble(number);
      if (!v) throw bad("'" + number + "' is not a finite number");
      p.push_back(*v);
    }
    // Requires the exact count: "const:1,2" is refused with "const takes 1 number(s)".
    const auto expect = [&](size_t n) {
      if (p.size() != n) throw bad(kind + " takes " + std::to_string(n) + " number(s)");
    };
    if (kind == "const") {
      expect(1);
      list.push_back(std::make_unique<ConstComponent>(p[0]));
    } else if (kind == "cosine") {
      expect(4);
      list.push_back(std::make_unique<CosineComponent>(p[0], p[1], p[2], p[3]));
    } else if (kind == "uniform") {
      expect(1);
      list.push_back(std::make_unique<UniformNoiseComponent>(p[0]));
    } else if (kind == "normal") {
      expect(1);
      list.push_back(std::make_unique<GaussianNoiseComponent>(p[0]));
    } else {
      throw bad("the kind must be const, cosine, uniform or normal");
    }
  }
  return list;
}

// The trimmed text is split at its first dash. Both sides must be non-empty runs of digits, so
// signs, inner blanks and a second dash are refused. Example: " 3-10 " gives {3, 10}, while "3 -
// 10" fails because "3 " holds a blank.
std::pair<int, int> ParsePointRange(const std::string& text) {
  const std::string t = Trim(text);
  const auto dash = t.find('-');
  // Built once and thrown by copy from each failing check.
  const auto bad = BatchUsageError("--points: '" + text + "' is not FROM-TO");
  if (dash == std::string::npos || dash == 0) throw bad;
  const std::string a = t.substr(0, dash), b = t.substr(dash + 1);
  if (a.find_first_not_of("0123456789") != std::string::npos || b.empty() ||
      b.find_first_not_of("0123456789") != std::string::npos) {
    throw bad;
  }
  const auto from = ToInt(a), to = ToInt(b);
  // A text of digits that ToInt does not accept is refused as well.
  if (!from || !to) throw bad;
  return {*from, *to};
}

BatchOptions ParseBatchOptions(const std::vector<std::string>& args) {
  CLI::App app{"vorel-batch"};
  app.set_help_flag();  // the tool prints its own usage text

  bool help = false;
  bool version = false;
  // Every value option is caught as plain text, so its conversion and its error message come from
  // this file, not from CLI11.
  std::string dataFile, simulate, length, column, columnName, mv, decimal, delimiters, window,
      threshold, covariance, eigentriples, method, valid, priority, compare, compareColumn, cadzow,
      cadzowWindow, output, outputDecimal, outputDelimiter, points, json;

  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  auto* dataOpt = app.add_option("DATAFILE", dataFile);
  auto* simulateOpt = app.add_option("--simulate", simulate);
  auto* lengthOpt = app.add_option("--length", length);
  auto* columnOpt = app.add_option("--column", column);
  auto* columnNameOpt = app.add_option("--column-name", columnName);
  auto* mvOpt = app.add_option("--mv", mv);
  auto* decimalOpt = app.add_option("--decimal", decimal);
  auto* delimitersOpt = app.add_option("--delimiters", delimiters);
  auto* windowOpt = app.add_option("--window", window);
  auto* thresholdOpt = app.add_option("--threshold", threshold);
  auto* covarianceOpt = app.add_option("--covariance", covariance);
  auto* eigentriplesOpt = app.add_option("--eigentriples", eigentriples);
  std::string computed;
  auto* computedOpt = app.add_option("--eigentriples-computed", computed);
  auto* methodOpt = app.add_option("--method", method);
  auto* validOpt = app.add_option("--valid", valid);
  auto* priorityOpt = app.add_option("--priority", priority);
  auto* compareOpt = app.add_option("--compare", compare);
  auto* compareColumnOpt = app.add_option("--compare-column", compareColumn);
  auto* cadzowOpt = app.add_option("--cadzow", cadzow);
  auto* cadzowWindowOpt = app.add_option("--cadzow-window", cadzowWindow);
  auto* outputOpt = app.add_option("--output", output);
  auto* outputDecimalOpt = app.add_option("--output-decimal", outputDecimal);
  auto* outputDelimiterOpt = app.add_option("--output-delimiter", outputDelimiter);
  auto* pointsOpt = app.add_option("--points", points);
  auto* jsonOpt = app.add_option("--json", json);
  std::string centre, residual, tolerance, maxIterations, period, gridWindows, gridEigentriples,
      seeds;
  bool crossValidate = false;
  auto* centreOpt = app.add_option("--centre", centre);
  auto* residualOpt = app.add_option("--residual", residual);
  auto* toleranceOpt = app.add_option("--tolerance", tolerance);
  auto* maxIterationsOpt = app.add_option("--max-iterations", maxIterations);
  auto* periodOpt = app.add_option("--period", period);
  app.add_flag("--cross-validate", crossValidate);
  auto* gridWindowsOpt = app.add_option("--grid-windows", gridWindows);
  auto* gridEigentriplesOpt = app.add_option("--grid-eigentriples", gridEigentriples);
  auto* seedsOpt = app.add_option("--seeds", seeds);

  SignalOptionTexts signalTexts;
  AddSignalOptions(app, signalTexts);
  std::string csv;
  auto* csvOpt = app.add_option("--csv", csv);

  // CLI11 enforces these during parse and raises a ParseError, which becomes a BatchUsageError.
  // Example: --length without --simulate, or --column together with --column-name.
  dataOpt->excludes(simulateOpt);
  columnOpt->excludes(columnNameOpt);
  lengthOpt->needs(simulateOpt);
  compareColumnOpt->needs(compareOpt);
  cadzowWindowOpt->needs(cadzowOpt);

  // CLI11 takes its arguments in reverse order.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    // A ParseError covers unknown options and missing values, and so does a broken excludes or
    // needs rule.
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    throw BatchUsageError(e.what());
  }

  BatchOptions o;
  o.help = help;
  o.version = version;
  // Returns before any conversion, so --help or --version succeeds even without a DATAFILE. Errors
  // that CLI11 itself finds were already raised above.
  if (help || version) return o;

  if (*dataOpt) o.dataFile = dataFile;
  if (*simulateOpt) {
    o.simulateList = simulate;
    o.components = ParseSimulationList(simulate);
  }
  // Together with the excludes rule, this makes exactly one input source required.
  if (!o.dataFile && !o.simulateList) throw BatchUsageError("give a DATAFILE or --simulate LIST");
  // Without --length the default of 100 is kept. Only the integer form is checked here.
  if (*lengthOpt) o.length = RequireInt("--length", length);

  if (*columnOpt) {
    o.column = RequireInt("--column", column);
    // --column is counted from 1, so 0 or a negative number is refused.
    if (o.column < 1) throw BatchUsageError("--column: columns are numbered from 1");
  }
  if (*columnNameOpt) o.columnName = columnName;
  if (*mvOpt) {
    CheckMissingValueCode(mv);
    o.mvCode = mv;
  }
  // The decimal code is settled first because ParseDelimiters stores it in the same InputFormat.
  const int decimalCode = *decimalOpt ? Choose("--decimal", decimal,
                                               {{"point", kDecimalPoint}, {"comma", kDecimalComma}})
                                      : kDecimalPoint;
  // Without --delimiters, the default "space,tab" goes through the same parser as a given list.
  o.format = ParseDelimiters(*delimitersOpt ? delimiters : std::string("space,tab"), decimalCode);

  FillOptionTexts fillTexts;
  // Yields a value only when the option was given, so ParseFillOptions can tell an absent option
  // from an empty one.
  auto text = [](CLI::Option* opt, const std::string& value) {
    return *opt ? std::optional<std::string>(value) : std::nullopt;
  };
  fillTexts.centre = text(centreOpt, centre);
  fillTexts.residual = text(residualOpt, residual);
  fillTexts.tolerance = text(toleranceOpt, tolerance);
  fillTexts.maxIterations = text(maxIterationsOpt, maxIterations);
  fillTexts.period = text(periodOpt, period);
  fillTexts.gridWindows = text(gridWindowsOpt, gridWindows);
  fillTexts.gridEigentriples = text(gridEigentriplesOpt, gridEigentriples);
  fillTexts.seeds = text(seedsOpt, seeds);
  fillTexts.crossValidate = crossValidate;
  o.fill = ParseFillOptions(fillTexts);
  // The word "auto" for --window, --eigentriples or --method is kept as a flag and is never
  // converted. The steps below skip those options when their flag is set.
  o.fill.windowAuto = *windowOpt && window == "auto";
  o.fill.eigentriplesAuto = *eigentriplesOpt && eigentriples == "auto";
  o.fill.methodAuto = *methodOpt && method == "auto";
  if (o.fill.windowAuto || o.fill.eigentriplesAuto || o.fill.methodAuto) o.fill.any = true;
  // With --method auto the reconstruction method is set to kIterative, the same method
  // ChooseMethodOrAuto gives for "auto".
  if (o.fill.methodAuto) o.reconstructionMethod = ReconstructionMethod::kIterative;
  // Naming any method that FillsGaps reports true for also turns gap filling on. A malformed
  // --method throws here already, through ChooseMethod.
  if (*methodOpt && FillsGaps(ChooseMethodOrAuto(method))) o.fill.any = true;

  // The auto test keeps the word "auto" away from RequireInt.
  if (*windowOpt && !o.fill.windowAuto) o.window = RequireInt("--window", window);
  if (*thresholdOpt) o.threshold = RequireInt("--threshold", threshold);
  if (*covarianceOpt) {
    o.covarianceMethod = ChooseMethod<CovarianceMethod>("--covariance", covariance);
  }
  if (*eigentriplesOpt && !o.fill.eigentriplesAuto) o.eigentriples = ParseEigentripleList(eigentriples);
  if (*computedOpt) o.eigentriplesComputed = ParseEigentriplesComputed(computed);
  if (*methodOpt && !o.fill.methodAuto) o.reconstructionMethod = ChooseMethod<ReconstructionMethod>("--method", method);
  if (*validOpt) o.validEntriesMethod = ChooseMethod<ValidEntriesMethod>("--valid", valid);
  if (*priorityOpt) o.priority = ParsePriorityList(priority);
  if (*compareOpt) o.compareFile = compare;
  // Both optionals are compared with "-", and an empty optional compares unequal. The error is
  // raised only when both DATAFILE and --compare are given as "-".
  if (o.dataFile == kStandardStream && o.compareFile == kStandardStream) {
    throw BatchUsageError("DATAFILE and --compare cannot both read the standard input");
  }
  if (*compareColumnOpt) {
    o.compareColumn = RequireInt("--compare-column", compareColumn);
    // --compare-column is numbered from 1, like --column.
    if (o.compareColumn < 1) throw BatchUsageError("--compare-column: columns are numbered from 1");
  }
  // Only the integer form of the Cadzow counts is checked here.
  if (*cadzowOpt) o.cadzowIterations = RequireInt("--cadzow", cadzow);
  if (*cadzowWindowOpt) o.cadzowWindow = RequireInt("--cadzow-window", cadzowWindow);
  try {
    // The w-correlation and forecast texts collected by AddSignalOptions are converted here. Their
    // SignalOptionError is rethrown as a usage error.
    o.signal = ReadSignalOptions(signalTexts);
  } catch (const SignalOptionError& e) {
    throw BatchUsageError(e.what());
  }

  if (*outputOpt) {
    if (output.empty()) throw BatchUsageError("--output: empty file name");
    // "-" leaves outputFile unset, which means the standard output.
    if (output != kStandardStream) o.outputFile = output;
  }
  if (*outputDecimalOpt) {
    o.outputDecimal = Choose("--output-decimal", outputDecimal,
                             {{"point", kDecimalPoint}, {"comma", kDecimalComma}});
  }
  if (*outputDelimiterOpt) {
    o.outputDelimiter = Choose("--output-delimiter", outputDelimiter,
                               {{"space", kDelimiterSpace}, {"tab", kDelimiterTab}});
  }
  if (*pointsOpt) o.points = ParsePointRange(points);
  if (*jsonOpt) {
    if (json.empty()) throw BatchUsageError("--json: empty file name");
    // "-" sets a flag rather than a file name. Whether that is allowed depends on --output and is
    // checked below.
    if (json == kStandardStream) {
      o.jsonToStandardOutput = true;
    } else {
      o.jsonFile = json;
    }
  }
  if (*csvOpt) {
    // The prefix names files, so neither an empty text nor "-" is accepted.
    if (csv.empty() || csv == kStandardStream) throw BatchUsageError("--csv: give a file prefix");
    o.csvPrefix = csv;
  }
  // The series text and the JSON cannot share the standard output. --json - alone, or with
  // --output -, is refused, while --json - --output out.txt passes.
  if (o.jsonToStandardOutput && !o.outputFile) {
    throw BatchUsageError(kBothOnStandardOutput);
  }
  // The two names are compared as given text, and two equal names are refused.
  if (o.outputFile && o.jsonFile && *o.outputFile == *o.jsonFile) {
    throw BatchUsageError("--output and --json name the same file");
  }
  return o;
}

}  // namespace vorel
