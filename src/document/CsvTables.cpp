/*
 * Writes the analysis' results as CSV text. CsvTables lists the four tables in menu order, and
 * HasCsvTable tells whether the pipeline step behind one has run. WriteCsvTable builds the rows of
 * one table in a Rows buffer that hands text to put in pieces. ExportCsvTable gives WriteCsvTable
 * to a StagedFile and then commits it. Callers check HasCsvTable first, because WriteCsvTable
 * reads the results without checking them.
 */
#include "document/CsvTables.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "document/SafeFileWriter.h"
#include "engine/SsaPipeline.h"

namespace vorel {
namespace {

constexpr std::array<CsvTableInfo, 4> kTables{{
    {CsvTable::kSingularValues, "Singular values and shares...", "singular-values"},
    {CsvTable::kEigenvectors, "Chosen eigenvectors...", "eigenvectors"},
    {CsvTable::kReconstruction, "Reconstruction and residuals...", "reconstruction"},
    {CsvTable::kDeviations, "Deviations...", "deviations"},
}};

// Rows written in pieces: the text is handed on whenever it passes a megabyte.
class Rows {
 public:
  explicit Rows(const std::function<void(std::string_view)>& put) : put_(put) {}
  ~Rows() = default;
  void Text(std::string_view s) { out_ += s; }
  void Number(double v) {
    char buffer[40];
    // %.17g keeps 17 significant digits, so a double reads back exactly; 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    out_ += buffer;
  }
  void Index(int i) { out_ += std::to_string(i); }
  // The comma comes before the value, so an absent value leaves an empty cell between commas. Each
  // row opens with Index or Text, so no row starts with a comma.
  void Cell(bool present, double v) {
    out_ += ',';
    if (present) Number(v);
  }
  void End() {
    out_ += '\n';
    // The buffer is handed on only at a row's end, once it holds at least 1 << 20 = 1048576 bytes,
    // so every piece ends on a line break.
    if (out_.size() >= (std::size_t{1} << 20)) Flush();
  }
  void Flush() {
    if (!out_.empty()) put_(out_);
    out_.clear();
  }

 private:
  // Only a reference is held: the function passed in must outlive the Rows, as it does inside
  // WriteCsvTable.
  const std::function<void(std::string_view)>& put_;
  std::string out_;
};

}  // namespace

std::span<const CsvTableInfo> CsvTables() { return kTables; }

bool HasCsvTable(const SsaPipeline& a, CsvTable table) {
  switch (table) {
    case CsvTable::kSingularValues:
      return a.hasDecomposition();
    case CsvTable::kEigenvectors:
      return a.hasChoice();
    case CsvTable::kReconstruction:
      return a.hasReconstruction();
    case CsvTable::kDeviations:
      return a.hasDeviations();
  }
  // Reached only by a value outside the four enumerators.
  return false;
}

void WriteCsvTable(const std::function<void(std::string_view)>& put, const SsaPipeline& a,
                   CsvTable table) {
  Rows rows(put);
  switch (table) {
    case CsvTable::kSingularValues: {
      const MaskedSeries& eigenvalues = a.eigenvalues();
      const MaskedSeries& shares = a.shares();
      rows.Text("index,singular_value,eigenvalue,share_percent,chosen");
      rows.End();
      for (int i = 1; i <= eigenvalues.length(); ++i) {
        const double lambda = eigenvalues.value(i);
        rows.Index(i);
        // The singular value is the square root of the eigenvalue: 4 gives 2. A negative
        // eigenvalue leaves the cell empty.
        rows.Cell(lambda >= 0, lambda >= 0 ? std::sqrt(lambda) : 0.0);
        rows.Cell(true, lambda);
        rows.Cell(i <= shares.length(), i <= shares.length() ? shares.value(i) : 0.0);
        // The chosen flag is the eigenvalue's validity flag, so 1 marks a chosen eigentriple.
        rows.Text(eigenvalues.isValid(i) ? ",1" : ",0");
        rows.End();
      }
      break;
    }
    case CsvTable::kEigenvectors: {
      // The chosen eigentriples' numbers, in increasing order as the columns of U.
      std::vector<int> chosen;
      const MaskedSeries& eigenvalues = a.eigenvalues();
      for (int i = 1; i <= eigenvalues.length(); ++i) {
        // The chosen numbers are collected in increasing order to name the columns of U. The
        // header has one name per chosen eigentriple, while the rows write u.cols() cells.
        if (eigenvalues.isValid(i)) chosen.push_back(i);
      }
      const MaskedMatrix& u = a.selectedEigenvectors();
      rows.Text("component");
      for (int j : chosen) rows.Text(",eigenvector_" + std::to_string(j));
      rows.End();
      for (int i = 1; i <= u.rows(); ++i) {
        rows.Index(i);
        for (int c = 1; c <= u.cols(); ++c) rows.Cell(true, u.value(i, c));
        rows.End();
      }
      break;
    }
    case CsvTable::kReconstruction: {
      const MaskedSeries& x = a.series();
      const MaskedSeries& r = a.reconstructed();
      rows.Text("index,initial,reconstructed,residual");
      rows.End();
      for (int t = 1; t <= x.length(); ++t) {
        rows.Index(t);
        rows.Cell(x.isValid(t), x.value(t));
        rows.Cell(true, r.value(t));
        // The residual is initial minus reconstructed: 5 and 4.5 give 0.5. It is empty where the
        // initial value is missing.
        rows.Cell(x.isValid(t), x.value(t) - r.value(t));
        rows.End();
      }
      break;
    }
    case CsvTable::kDeviations: {
      const MaskedSeries& total = a.cadzowDeviationValid();
      const MaskedSeries& missing = a.cadzowDeviationMissing();
      rows.Text("iteration,total_deviation,missing_deviation");
      rows.End();
      for (int k = 1; k <= total.length(); ++k) {
        // Every iteration has both deviations (the page draws them all).
        rows.Index(k);
        rows.Cell(true, total.value(k));
        // Iterations beyond the length of the missing-value deviations get an empty cell.
        rows.Cell(k <= missing.length(), k <= missing.length() ? missing.value(k) : 0.0);
        rows.End();
      }
      break;
    }
  }
  // Hands on the last piece, which is usually under a megabyte.
  rows.Flush();
}

void ExportCsvTable(const std::string& path, const SsaPipeline& a, CsvTable table) {
  StagedFile file(path, [&](const StagedFile::Put& put) { WriteCsvTable(put, a, table); });
  file.Commit();
}

}  // namespace vorel
