"""Vorel: Singular Spectrum Analysis of time series with gaps.

NaN marks a gap. One call fills a series::

    import vorel
    filled = vorel.fill(x, window=24, eigentriples="1-4")

and vorel.Analysis runs the analysis step by step (decompose, the eigenvalues,
shares and eigenvectors, reconstruct, compare, cadzow, and the tools that help
choose and continue the signal: wcorrelation, periods, forecast). The settings are named
as the options of vorel-batch, and the results are those of vorel-batch to the
bit. Every refusal is a subclass of vorel.AnalysisError carrying the program's
own message. vorel.read_series and vorel.read_data_file read the program's data
files.
"""

from vorel._vorel import (
    Analysis,
    AnalysisError,
    CadzowIterationsError,
    CadzowWindowLengthError,
    DataFileError,
    DataFileWarning,
    DataReadingError,
    Deviations,
    EigenDecompositionError,
    EigentripleOutOfRangeError,
    FileTooLargeError,
    Forecast,
    ForecastingError,
    LengthsDifferError,
    MethodCombinationError,
    NoConvenientWindowLengthError,
    NoEigentripleSelectedError,
    NoFileError,
    NotEnoughMemoryError,
    NotPlainTextError,
    ProjectorPiError,
    ResultsNotFiniteError,
    SeriesTooShortError,
    SimultaneousFillingError,
    StepNotRunError,
    ThresholdCurves,
    ThresholdDeletesAllVectorsError,
    ThresholdOutOfRangeError,
    WindowLengthError,
    __version__,
    fill,
    read_data_file,
    read_series,
)

__all__ = [
    "Analysis",
    "AnalysisError",
    "CadzowIterationsError",
    "CadzowWindowLengthError",
    "DataFileError",
    "DataFileWarning",
    "DataReadingError",
    "Deviations",
    "EigenDecompositionError",
    "EigentripleOutOfRangeError",
    "FileTooLargeError",
    "Forecast",
    "ForecastingError",
    "LengthsDifferError",
    "MethodCombinationError",
    "NoConvenientWindowLengthError",
    "NoEigentripleSelectedError",
    "NoFileError",
    "NotEnoughMemoryError",
    "NotPlainTextError",
    "ProjectorPiError",
    "ResultsNotFiniteError",
    "SeriesTooShortError",
    "SimultaneousFillingError",
    "StepNotRunError",
    "ThresholdCurves",
    "ThresholdDeletesAllVectorsError",
    "ThresholdOutOfRangeError",
    "WindowLengthError",
    "__version__",
    "fill",
    "read_data_file",
    "read_series",
]
