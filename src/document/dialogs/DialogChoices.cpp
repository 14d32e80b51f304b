#include "document/dialogs/DialogChoices.h"

#include "document/InputFormat.h"

namespace vorel {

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
  }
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
    default:
      return ReconstructionMethod::kPrincipalComponents;
  }
}

int ChoiceIndexOf(ValidEntriesMethod method) { return method == ValidEntriesMethod::kCnv ? 0 : 1; }

ValidEntriesMethod ValidEntriesMethodAt(int choiceIndex) {
  return choiceIndex == 1 ? ValidEntriesMethod::kPiProjector : ValidEntriesMethod::kCnv;
}

int RadioIndexOf(ForecastMethod method) { return method == ForecastMethod::kVector ? 1 : 0; }

ForecastMethod ForecastMethodAt(int radioIndex) {
  return radioIndex == 1 ? ForecastMethod::kVector : ForecastMethod::kRecurrent;
}

int DecimalIndexOf(int decimalCode) { return decimalCode == kDecimalComma ? 1 : 0; }

int DecimalAt(int radioIndex) { return radioIndex == 1 ? kDecimalComma : kDecimalPoint; }

int DelimiterIndexOf(int delimiterCode) { return delimiterCode == kDelimiterTab ? 1 : 0; }

int DelimiterAt(int radioIndex) { return radioIndex == 1 ? kDelimiterTab : kDelimiterSpace; }

}  // namespace vorel
