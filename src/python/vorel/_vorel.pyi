"""Type stubs of vorel._vorel, the engine of Vorel for Python (re-exported by vorel)."""

import os
from typing import Any, Dict, Iterable, Literal, NamedTuple, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

__version__: str

# A series: a one-dimensional array-like of integers or reals; NaN (or a masked
# element of a numpy masked array) marks a gap.
SeriesLike = npt.ArrayLike
# Eigentriples numbered from 1: one, several, or a text such as "1-3,5".
Eigentriples = Union[int, Iterable[int], str]
# Five missing-entries methods (names or codes 12..16), in priority order.
Priority = Union[str, Sequence[Union[str, int]]]
FloatArray = npt.NDArray[np.float64]

class Deviations(NamedTuple):
    """RMS deviations from a reference: over the positions where the series and
    the reference are present (total), and over the others (missing)."""

    total: float | FloatArray
    missing: float | FloatArray

class ThresholdCurves(NamedTuple):
    """Element t for the threshold t = 0..L."""

    columns_after_deletion: FloatArray
    distorted_ratio: FloatArray

class Forecast(NamedTuple):
    """A forecast: the M values after the series, the band (None without an
    interval), the M values before it (None unless asked) and their band."""

    values: FloatArray
    lower: Optional[FloatArray]
    upper: Optional[FloatArray]
    backward: Optional[FloatArray]
    backward_lower: Optional[FloatArray]
    backward_upper: Optional[FloatArray]

# --- refusals: str(error) is the program's own message ---------------------------

class AnalysisError(Exception): ...
class SeriesTooShortError(AnalysisError): ...
class NoConvenientWindowLengthError(AnalysisError): ...
class WindowLengthError(AnalysisError): ...
class ThresholdOutOfRangeError(AnalysisError): ...
class ThresholdDeletesAllVectorsError(AnalysisError): ...
class NoEigentripleSelectedError(AnalysisError): ...

class EigentripleOutOfRangeError(AnalysisError):
    eigentriple: int
    window_length: int

class MethodCombinationError(AnalysisError): ...
class ProjectorPiError(AnalysisError): ...
class SimultaneousFillingError(AnalysisError): ...
class ForecastingError(AnalysisError): ...
class CadzowWindowLengthError(AnalysisError): ...
class CadzowIterationsError(AnalysisError): ...
class LengthsDifferError(AnalysisError): ...
class EigenDecompositionError(AnalysisError): ...
class NotEnoughMemoryError(AnalysisError): ...
class ResultsNotFiniteError(AnalysisError): ...
class StepNotRunError(AnalysisError): ...
class DataFileError(AnalysisError): ...
class NoFileError(DataFileError): ...
class DataReadingError(DataFileError): ...
class NotPlainTextError(DataFileError): ...
class FileTooLargeError(DataFileError): ...
class DataFileWarning(UserWarning): ...

# --- one call ---------------------------------------------------------------------

def fill(
    x: SeriesLike,
    window: Optional[Union[int, Literal["auto"]]],
    eigentriples: Eigentriples,
    *,
    threshold: int = 0,
    covariance: str = "svd",
    eigentriples_computed: Optional[Union[int, str]] = None,
    method: str = "projection",
    valid: str = "cnv",
    priority: Optional[Priority] = None,
    cadzow: Optional[int] = None,
    cadzow_window: Optional[int] = None,
    centre: Optional[str] = None,
    residual: Optional[str] = None,
    tolerance: Optional[float] = None,
    max_iterations: Optional[int] = None,
    period: Optional[int] = None,
) -> FloatArray:
    """The series x with its gaps filled: the whole analysis as vorel-batch runs it."""

# --- step by step -----------------------------------------------------------------

class Analysis:
    """One analysis of one series with gaps, step by step."""

    def __init__(
        self,
        x: SeriesLike,
        *,
        window: Optional[int] = None,
        threshold: int = 0,
        covariance: str = "svd",
        eigentriples_computed: Optional[Union[int, str]] = None,
        eigentriples: Optional[Eigentriples] = None,
        method: str = "projection",
        valid: str = "cnv",
        priority: Optional[Priority] = None,
        cadzow: int = 10,
        cadzow_window: Optional[int] = None,
        centre: Optional[str] = None,
        residual: Optional[str] = None,
        tolerance: Optional[float] = None,
        max_iterations: Optional[int] = None,
        period: Optional[int] = None,
    ) -> None: ...
    # The covariance step.
    def decompose(
        self,
        *,
        window: Optional[int] = None,
        threshold: Optional[int] = None,
        covariance: Optional[str] = None,
        eigentriples_computed: Optional[Union[int, str]] = None,
    ) -> None: ...
    @property
    def eigenvalues(self) -> FloatArray: ...
    @property
    def shares(self) -> FloatArray: ...
    @property
    def shares_of_trace(self) -> bool: ...
    @property
    def eigenvectors(self) -> FloatArray: ...
    # The choice of eigentriples.
    def select(self, eigentriples: Optional[Eigentriples] = None) -> None: ...
    @property
    def selected(self) -> list[int]: ...
    @property
    def applicability(self) -> dict[str, bool]: ...
    # The reconstruction.
    def reconstruct(
        self,
        eigentriples: Optional[Eigentriples] = None,
        *,
        method: Optional[str] = None,
        valid: Optional[str] = None,
        priority: Optional[Priority] = None,
    ) -> FloatArray: ...
    def run(self) -> None: ...
    @property
    def fill_details(self) -> Dict[str, Any]: ...
    def cross_validate(
        self,
        *,
        windows: Optional[Iterable[int]] = None,
        eigentriples: Optional[Iterable[int]] = None,
        seeds: int = 3,
        fraction: float = 0.05,
        seed: int = 1,
    ) -> Dict[str, Any]: ...
    @property
    def reconstructed(self) -> FloatArray: ...
    @property
    def residuals(self) -> FloatArray: ...
    @property
    def by_cadzow(self) -> bool: ...
    # The comparison.
    def compare(self, reference: SeriesLike) -> Deviations: ...
    @property
    def deviations(self) -> Deviations: ...
    # The Cadzow iterations.
    def cadzow(
        self,
        iterations: Optional[int] = None,
        *,
        window: Optional[int] = None,
        compare: Optional[SeriesLike] = None,
    ) -> FloatArray: ...
    # The additional information.
    def threshold_curves(self, window: Optional[int] = None) -> ThresholdCurves: ...
    # The signal's tools: w-correlations, periods, forecast.
    def wcorrelation(self, k: Optional[int] = None) -> FloatArray: ...
    @property
    def periods(self) -> list[Optional[float]]: ...
    def forecast(
        self,
        steps: int,
        *,
        method: str = "recurrent",
        backward: bool = False,
        interval: Optional[float] = None,
        bootstrap: int = 100,
        seed: int = 1,
    ) -> Forecast: ...
    # The series and the settings.
    @property
    def series(self) -> FloatArray: ...
    @property
    def length(self) -> int: ...
    @property
    def settings(self) -> dict[str, object]: ...

# --- data files -------------------------------------------------------------------

def read_data_file(
    path: Union[str, bytes, os.PathLike[str]],
    *,
    mv: str = "nan",
    decimal: str = "point",
    delimiters: Union[str, Iterable[str]] = "space,tab",
) -> tuple[list[str], FloatArray]:
    """Every column of a data file: (names, table R x F with NaN at the missing values)."""

def read_series(
    path: Union[str, bytes, os.PathLike[str]],
    column: Union[int, str] = 1,
    *,
    mv: str = "nan",
    decimal: str = "point",
    delimiters: Union[str, Iterable[str]] = "space,tab",
) -> FloatArray:
    """One column of a data file (its number from 1, or its name); NaN marks the gaps."""
