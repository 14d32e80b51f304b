#include "document/dialogs/DialogChoices.h"

#include "document/InputFormat.h"

namespace vorel {

int RadioIndexOf(CovarianceMethod method) { return method == CovarianceMethod::kToeplitz ? 1 : 0; }

CovarianceMethod CovarianceMethodAt(int radioIndex) {
  return radioIndex == 1 ? CovarianceMethod::kToeplitz : CovarianceMethod::kSvd;
}

int RadioIndexOf(ReconstructionMethod method) {
  return method == ReconstructionMethod::kPrincipalComponents ? 0 : 1;
}

ReconstructionMethod ReconstructionMethodAt(int radioIndex) {
  return radioIndex == 1 ? ReconstructionMethod::kProjection
                         : ReconstructionMethod::kPrincipalComponents;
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
