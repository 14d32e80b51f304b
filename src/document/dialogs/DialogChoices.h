#pragma once
// The one place that maps the dialogs' radio and list indices to what they
// choose: the covariance method ("<<SVD>>" 0, "<<Toeplitz>>" 1), the
// reconstruction method ("<<Principal components>>" 0, "<<Projection>>" 1),
// the method tried first for the present entries (CNV 0, PI projector 1), the
// decimal separator (point 0, comma 1) and the output delimiter (space 0,
// tab 1). The numbers of the methods themselves are mapped in
// engine/AnalysisSettings.h.

#include <optional>

#include "engine/AnalysisSettings.h"

namespace vorel {

int RadioIndexOf(CovarianceMethod method);
CovarianceMethod CovarianceMethodAt(int radioIndex);

int RadioIndexOf(ReconstructionMethod method);
// The caption of a reconstruction method on the pages and in the dialogs:
// "PC", "Projection", "Iterative", "State space", "Linear", "Combined".
const char* ReconstructionCaption(ReconstructionMethod method);
ReconstructionMethod ReconstructionMethodAt(int radioIndex);

int ChoiceIndexOf(ValidEntriesMethod method);
ValidEntriesMethod ValidEntriesMethodAt(int choiceIndex);

// The forecast's formula ("Recurrent" 0, "Vector" 1).
int RadioIndexOf(ForecastMethod method);
ForecastMethod ForecastMethodAt(int radioIndex);

// The fill options' combo boxes: the method's default (nothing set) 0, then
// the methods in the order of their codes (centring: none 1, mean 2, line 3;
// residual fill: none 1, linear 2, AR 3).
int ChoiceIndexOf(const std::optional<CentringMethod>& method);
std::optional<CentringMethod> CentringAt(int choiceIndex);
int ChoiceIndexOf(const std::optional<ResidualFillMethod>& method);
std::optional<ResidualFillMethod> ResidualFillAt(int choiceIndex);

// The option codes of InputFormat.h (50 point, 51 comma; 40 space, 41 tab).
int DecimalIndexOf(int decimalCode);
int DecimalAt(int radioIndex);
int DelimiterIndexOf(int delimiterCode);
int DelimiterAt(int radioIndex);

}  // namespace vorel
