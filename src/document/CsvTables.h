#pragma once
// The analysis' results as CSV tables, one writer for the window's
// Data > Export and for vorel-batch --csv: a header row, then one row per
// index with the index first; a missing value is an empty cell; numbers with
// 17 significant digits, which read back to the same double.

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vorel {

class SsaPipeline;

enum class CsvTable {
  kSingularValues,  // index, singular_value, eigenvalue, share_percent, chosen
  kEigenvectors,    // component, eigenvector_<j> for each chosen j
  kReconstruction,  // index, initial, reconstructed, residual
  kDeviations,      // iteration, total_deviation, missing_deviation
};

struct CsvTableInfo {
  CsvTable table;
  const char* menuText;  // "Singular values and shares..."
  const char* fileStem;  // "singular-values": vorel-batch's PREFIX-singular-values.csv
};

// The four tables in menu order.
std::span<const CsvTableInfo> CsvTables();

// Whether the analysis holds the results of the table (its step has run).
bool HasCsvTable(const SsaPipeline& analysis, CsvTable table);

// The table handed to put in pieces of about a megabyte. The analysis must
// hold it (HasCsvTable). O(rows x columns).
void WriteCsvTable(const std::function<void(std::string_view)>& put, const SsaPipeline& analysis,
                   CsvTable table);

// Writes the table to path so that a failure leaves no half-written file
// (ExceptionFileNotWritten).
void ExportCsvTable(const std::string& path, const SsaPipeline& analysis, CsvTable table);

}  // namespace vorel
