#pragma once
// The engine's exception classes, each with its fixed message.

#include <string>

#include "engine/AbstractException.h"

namespace vorel {

#define VOREL_DEFINE_EXCEPTION(Name, Text)          \
  class Name : public AbstractException {           \
   public:                                          \
    static constexpr const char* kMessage = Text;   \
    Name() : AbstractException(kMessage) {}         \
  };

VOREL_DEFINE_EXCEPTION(ExceptionWindowLength,
                       "The window length must satisfy to the following requirements: 1 < L < "
                       "N-1.\nEnter another window length value, please.")
VOREL_DEFINE_EXCEPTION(ExceptionThresholdOutOfRange,
                       "Attention!\nWrong threshold value is entered. Threshold value should be not "
                       "negative number and be less than the series length.")
VOREL_DEFINE_EXCEPTION(ExceptionThresholdDeleteAllVectors,
                       "Attention!\nCurrent threshold value cause deletion of all lagged "
                       "vectors.\nEnter another parameters, please (down the window length or up the "
                       "threshold).")
VOREL_DEFINE_EXCEPTION(ExceptionNoEVSelected, "Attention!\nNo eigentriples have been selected.")
VOREL_DEFINE_EXCEPTION(ExceptionWrongCadzowWL,
                       "Attention!\nThe window length of Cadzow's iterations should be greater or "
                       "equal to window length used before and less than length of the source time "
                       "series minus one.")
VOREL_DEFINE_EXCEPTION(ExceptionWrongCadzowIterationsNumber,
                       "Attention!\nThe Cadzow's iterations number should be greater zero.")
VOREL_DEFINE_EXCEPTION(ExceptionProjectorPi,
                       "Attention!\nThe error of matrix inversion detected while PI projector was "
                       "applied.")
VOREL_DEFINE_EXCEPTION(ExceptionSimultaneousFillingIn,
                       "Attention!\nThe error of matrix inversion detected while formula of "
                       "simulteneous filling was applied.")
// The forecast formula cannot be used; its subclasses name why more closely.
class ExceptionForecasting : public AbstractException {
 public:
  static constexpr const char* kMessage =
      "Attention!\nThe error of applicability of the forecast formula detected. It "
      "occured because condition of applicability of the formula was "
      "disturbed(for example, in case when signal dimension is equal to L, e.g. "
      "window length).";
  ExceptionForecasting() : AbstractException(kMessage) {}

 protected:
  explicit ExceptionForecasting(const char* message) : AbstractException(message) {}
};
VOREL_DEFINE_EXCEPTION(ExceptionImposibleToCombine,
                       "Attention!\nSelected methods'  combination cannot be applied to the source "
                       "series.\nUse another combination.")

// Failures of the engine beyond the checks of the dialogs: an unknown method
// code, and a decomposition that cannot be carried out.
VOREL_DEFINE_EXCEPTION(ExceptionUnknownCovarianceMethod,
                       "Attention!\nUnknown covariance method: it must be <<SVD>> (2) or "
                       "<<Toeplitz>> (3).")
VOREL_DEFINE_EXCEPTION(ExceptionUnknownReconstructionMethod,
                       "Attention!\nUnknown reconstruction method: it must be <<Principal "
                       "components>> (0) or <<Projection>> (1).")
VOREL_DEFINE_EXCEPTION(ExceptionEigenDecomposition,
                       "Attention!\nThe eigen-decomposition of the covariance matrix failed (the "
                       "matrix holds values that are not finite or the solver did not converge).")

// Parameters of the w-correlations and the forecast.
VOREL_DEFINE_EXCEPTION(ExceptionWCorrelationCount,
                       "Attention!\nThe number of eigentriples of the w-correlation matrix must lie "
                       "between 1 and the window length.")
VOREL_DEFINE_EXCEPTION(ExceptionForecastSteps,
                       "Attention!\nThe number of forecast steps must be at least 1.")
VOREL_DEFINE_EXCEPTION(ExceptionIntervalLevel,
                       "Attention!\nThe level of the prediction interval must lie strictly between "
                       "0 and 100 %.")
VOREL_DEFINE_EXCEPTION(ExceptionBootstrapCount,
                       "Attention!\nThe number of bootstrap series must be at least 2.")
VOREL_DEFINE_EXCEPTION(ExceptionForecastTooManySteps,
                       "Attention!\nThe number of forecast steps must not exceed 100000.")
VOREL_DEFINE_EXCEPTION(ExceptionBootstrapTooMany,
                       "Attention!\nThe number of bootstrap series must not exceed 10000.")
// A forecast whose values grow beyond the range of doubles (an exploding
// recurrence run far): an ExceptionForecasting that says so.
class ExceptionForecastNotFinite : public ExceptionForecasting {
 public:
  static constexpr const char* kMessage =
      "Attention!\nThe forecast grows beyond the range of numbers. Take fewer steps or other "
      "eigentriples, please.";
  ExceptionForecastNotFinite() : ExceptionForecasting(kMessage) {}
};
VOREL_DEFINE_EXCEPTION(ExceptionBootstrapTooLarge,
                       "Attention!\nThe number of bootstrap series times the number of forecast "
                       "steps must not exceed 10000000.")

// The refusals of the document's commands and dialogs, which the batch tool
// gives for the same input.
VOREL_DEFINE_EXCEPTION(ExceptionSeriesTooShort,
                       "Attention!\nSource series length is too small (series length must be more "
                       "than 2).")
VOREL_DEFINE_EXCEPTION(
    ExceptionNoConvenientWindowLength,
    "Attention!\nThere is no convenient window length for the source series. The "
    "series must have length more than 2 and number of valid components more "
    "than 2.")
VOREL_DEFINE_EXCEPTION(ExceptionEmptySimulation, "Attention!\nThere is an empty series selected.")
VOREL_DEFINE_EXCEPTION(ExceptionShortSimulation,
                       "Attention!\nThe series length must be more than 2, because for series "
                       "length less than 2 there is no convenient window length.\nEnter another "
                       "value, please.")
// No candidate of an automatic choice of the fill could be cross-validated.
VOREL_DEFINE_EXCEPTION(ExceptionNoFillCrossValidated,
                       "Attention!\nNo fill could be cross-validated on this series (every "
                       "candidate was refused).")
VOREL_DEFINE_EXCEPTION(ExceptionLengthsDiffer,
                       "Error! The lengths of compared series should coincide. \nLoad another "
                       "series, please.")

#undef VOREL_DEFINE_EXCEPTION

// A chosen eigentriple beyond the window length (only the batch tool and
// callers of the engine can ask for one).
class ExceptionEigentripleOutOfRange : public AbstractException {
 public:
  ExceptionEigentripleOutOfRange(int eigentriple, int L)
      : AbstractException("Attention!\nEigentriple " + std::to_string(eigentriple) +
                          " is outside 1.." + std::to_string(L) + " (the window length)."),
        eigentriple_(eigentriple),
        windowLength_(L) {}
  int eigentriple() const { return eigentriple_; }
  int windowLength() const { return windowLength_; }

 private:
  int eigentriple_;
  int windowLength_;
};

// A result read, or a step run, before the step it needs has run for the
// current series and settings: a fault of the caller, reported loudly
// instead of handing out the results of another analysis.
class ExceptionStepNotRun : public AbstractException {
 public:
  explicit ExceptionStepNotRun(const std::string& step)
      : AbstractException("Attention!\n" + step +
                          " has not been computed for the current series "
                          "and settings.") {}
};

// An analysis whose working memory cannot fit in what the process may still
// take; raised before anything of that size is allocated.
class ExceptionNotEnoughMemory : public AbstractException {
 public:
  // advice: lines that follow the first (the largest window length that fits,
  // another method that would allow this one), each starting with '\n'.
  ExceptionNotEnoughMemory(int N, int L, int iterations, const std::string& advice = {})
      : AbstractException("Attention!\nNot enough memory for this analysis (series length " +
                          std::to_string(N) + ", window length " + std::to_string(L) +
                          (iterations > 0 ? ", " + std::to_string(iterations) + " iterations"
                                          : std::string()) +
                          ")." + advice) {}
};

}  // namespace vorel
