/*
 * Translates between the typed method settings and the zero-based positions of the dialogs' radio
 * groups and combo boxes, in both directions. Each pair has a forward function (the IndexOf names)
 * that gives the index to show and a reverse function (the At names) that reads the chosen index
 * back. The reverse functions never fail: any index they do not know becomes a fixed default
 * choice. The two optional fill settings reuse the row order of the code tables from
 * AnalysisSettings and keep position 0 for "nothing set".
 */
#include "document/dialogs/DialogChoices.h"

#include "document/InputFormat.h"

namespace vorel {

// Toeplitz is 1 and SVD 0; the reverse below treats every index other than 1 as SVD.
int RadioIndexOf(CovarianceMethod method) { return method == CovarianceMethod::kToeplitz ? 1 : 0; }

CovarianceMethod CovarianceMethodAt(int radioIndex) {
  return radioIndex == 1 ? CovarianceMethod::kToeplitz : CovarianceMethod::kSvd;
}

// The gap-filling methods follow the two radios of the design documents, in
// the order of their enumeration.
int RadioIndexOf(ReconstructionMethod method) {
  switch (method) {
    case ReconstructionMethod::kPrincipalComponents:
      return 0;
    case ReconstructionMethod::kProjection:
      return 1;
    case ReconstructionMethod::kIterative:
      return 2;
    case ReconstructionMethod::kStateSpace:
      return 3;
    case ReconstructionMethod::kLinear:
      return 4;
    case ReconstructionMethod::kCombined:
      return 5;
  }
  // Reached only for a value outside the enumerators, which is then shown as the projection's
  // index.
  return 1;
}

ReconstructionMethod ReconstructionMethodAt(int radioIndex) {
  switch (radioIndex) {
    case 1:
      return ReconstructionMethod::kProjection;
    case 2:
      return ReconstructionMethod::kIterative;
    case 3:
      return ReconstructionMethod::kStateSpace;
    case 4:
      return ReconstructionMethod::kLinear;
    case 5:
      return ReconstructionMethod::kCombined;
    // Index 0, a negative index or one above 5 all give principal components.
    default:
      return ReconstructionMethod::kPrincipalComponents;
  }
}

// The index follows the enumeration order (CNV 0, PI projector 1), not the numeric codes, where
// CNV is 11 and PI 10.
int ChoiceIndexOf(ValidEntriesMethod method) { return method == ValidEntriesMethod::kCnv ? 0 : 1; }

ValidEntriesMethod ValidEntriesMethodAt(int choiceIndex) {
  return choiceIndex == 1 ? ValidEntriesMethod::kPiProjector : ValidEntriesMethod::kCnv;
}

int RadioIndexOf(ForecastMethod method) { return method == ForecastMethod::kVector ? 1 : 0; }

ForecastMethod ForecastMethodAt(int radioIndex) {
  return radioIndex == 1 ? ForecastMethod::kVector : ForecastMethod::kRecurrent;
}

namespace {

// Index 0 for nothing set, 1 + the method's position in its codes otherwise.
template <class Method>
int OptionalIndexOf(const std::optional<Method>& method) {
  // A method missing from its table also yields 0, the same index as nothing set.
  if (!method) return 0;
  const auto codes = MethodCodes<Method>();
  // For example, centring Mean is row 1 of its codes, so the combo box shows index 2.
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i].method == *method) return static_cast<int>(i) + 1;
  }
  return 0;
}

template <class Method>
std::optional<Method> OptionalAt(int choiceIndex) {
  const auto codes = MethodCodes<Method>();
  // Index 0 and any index past the table give nothing set; for example, index 3 for centring reads
  // row 2, which is Line.
  if (choiceIndex < 1 || choiceIndex > static_cast<int>(codes.size())) return std::nullopt;
  return codes[static_cast<size_t>(choiceIndex) - 1].method;
}

}  // namespace

int ChoiceIndexOf(const std::optional<CentringMethod>& method) { return OptionalIndexOf(method); }

std::optional<CentringMethod> CentringAt(int choiceIndex) {
  return OptionalAt<CentringMethod>(choiceIndex);
}

int ChoiceIndexOf(const std::optional<ResidualFillMethod>& method) {
  return OptionalIndexOf(method);
}

std::optional<ResidualFillMethod> ResidualFillAt(int choiceIndex) {
  return OptionalAt<ResidualFillMethod>(choiceIndex);
}

// Every code other than the comma, known or not, maps to the point's index 0; DelimiterIndexOf
// below likewise maps every code other than tab to space.
int DecimalIndexOf(int decimalCode) { return decimalCode == kDecimalComma ? 1 : 0; }

int DecimalAt(int radioIndex) { return radioIndex == 1 ? kDecimalComma : kDecimalPoint; }

int DelimiterIndexOf(int delimiterCode) { return delimiterCode == kDelimiterTab ? 1 : 0; }

int DelimiterAt(int radioIndex) { return radioIndex == 1 ? kDelimiterTab : kDelimiterSpace; }

const char* ReconstructionCaption(ReconstructionMethod m) {
  switch (m) {
    case ReconstructionMethod::kPrincipalComponents:
      return "PC";
    case ReconstructionMethod::kProjection:
      return "Projection";
    case ReconstructionMethod::kIterative:
      return "Iterative";
    case ReconstructionMethod::kStateSpace:
      return "State space";
    case ReconstructionMethod::kLinear:
      return "Linear";
    case ReconstructionMethod::kCombined:
      return "Combined";
  }
  // Fallback for a value outside the enumerators.
  return "Projection";
}

}  // namespace vorel
