"""Every refusal reachable from Python is a subclass of vorel.AnalysisError
carrying the program's own message (the one vorel-batch prints for the same
input), and a refused step leaves the analysis exactly as it was."""

import pickle

import numpy as np
import pytest

import vorel
from conftest import EXAMPLES, assert_same_bits, batch_refusal, run_batch

CO2 = EXAMPLES / "co2-gaps.txt"
SINE = EXAMPLES / "sine-gaps.txt"


def write_series(path, x):
    """A data file of x as the batch tool reads it (gaps as nan), to the bit."""
    path.write_text("v\n" + "".join("nan\n" if np.isnan(v) else f"{v!r}\n" for v in x))
    return path


# A series whose simultaneous filling meets a singular matrix (window 3, the
# first two eigentriples, every lagged vector kept).
SINGULAR = [0, 0, 0, 0, 1, 0, np.nan, 0, 0, 0, 0, np.nan, np.nan, np.nan, 0]
# Values near the largest double whose reconstruction overflows.
HUGE = 1.7e308 * np.sign(np.cos(np.arange(40) * 1.3))

# (name, series, keywords of vorel.fill, extra options of vorel-batch, class)
FILL_REFUSALS = [
    ("too short", [1.0, 2.0], dict(window=None, eigentriples=1), [],
     vorel.SeriesTooShortError),
    ("two present values", [1.0, np.nan, np.nan, np.nan, 2.0],
     dict(window=None, eigentriples=1), [], vorel.NoConvenientWindowLengthError),
    ("window 1", CO2, dict(window=1, eigentriples=1), [], vorel.WindowLengthError),
    ("window N", CO2, dict(window=468, eigentriples=1), [], vorel.WindowLengthError),
    ("negative threshold", CO2, dict(window=24, eigentriples=1, threshold=-1), [],
     vorel.ThresholdOutOfRangeError),
    ("threshold above L", CO2, dict(window=24, eigentriples=1, threshold=25), [],
     vorel.ThresholdOutOfRangeError),
    ("every lagged vector deleted", SINE, dict(window=None, eigentriples="1-3"), [],
     vorel.ThresholdDeletesAllVectorsError),
    ("principal components over a long gap", CO2, dict(window=6, eigentriples="1-2", method="pc"),
     [], vorel.MethodCombinationError),
    ("PI projector with every eigentriple", SINE,
     dict(window=6, eigentriples="1-6", threshold=6, valid="pi"), [], vorel.ProjectorPiError),
    ("forecast formula with every eigentriple", SINE,
     dict(window=6, eigentriples="1-6", threshold=6), [], vorel.ForecastingError),
    ("singular simultaneous filling", SINGULAR, dict(window=3, eigentriples="1-2", threshold=3),
     [], vorel.SimultaneousFillingError),
    ("no Cadzow iteration", CO2, dict(window=24, eigentriples="1-4", cadzow=0), [],
     vorel.CadzowIterationsError),
    ("Cadzow window below L", CO2, dict(window=24, eigentriples="1-4", cadzow=2, cadzow_window=23),
     [], vorel.CadzowWindowLengthError),
    ("Cadzow window N", CO2, dict(window=24, eigentriples="1-4", cadzow=2, cadzow_window=468),
     [], vorel.CadzowWindowLengthError),
    ("results beyond the doubles", HUGE, dict(window=10, eigentriples="1-3"), [],
     vorel.ResultsNotFiniteError),
]


def as_series(source):
    if isinstance(source, (list, np.ndarray)):
        return np.asarray(source, dtype=float)
    return vorel.read_series(source)


def batch_options(keywords):
    args = []
    for key, value in keywords.items():
        if value is not None:
            args += ["--" + key.replace("_", "-"), str(value)]
    return args


@pytest.mark.parametrize("name, source, keywords, extra, error", FILL_REFUSALS,
                         ids=[c[0] for c in FILL_REFUSALS])
def test_fill_refuses_with_the_programs_message(tmp_path, name, source, keywords, extra, error):
    x = as_series(source)
    with pytest.raises(error) as raised:
        vorel.fill(x, **keywords)
    assert isinstance(raised.value, vorel.AnalysisError)
    data = write_series(tmp_path / "x.txt", x)
    assert str(raised.value) == batch_refusal(data, *batch_options(keywords), *extra)


def test_memory_is_checked_before_anything_is_allocated():
    x = np.ones(1_000_000)
    with pytest.raises(vorel.NotEnoughMemoryError) as raised:
        vorel.fill(x, 500_000, 1)
    assert str(raised.value) == batch_refusal("--simulate", "const:1", "--length", "1000000",
                                              "--window", "500000")
    a = vorel.Analysis(x, window=100, eigentriples=1)
    a.decompose()
    before = a.eigenvalues
    with pytest.raises(vorel.NotEnoughMemoryError):
        a.decompose(window=500_000)
    assert_same_bits(a.eigenvalues, before, "eigenvalues")
    assert a.settings["window"] == 100


def test_an_eigentriple_beyond_L_names_itself_and_L():
    x = vorel.read_series(CO2)
    for eigentriples, first in [("1-30", 25), ([3, 40, 26], 26), ("1-2147483647", 25)]:
        with pytest.raises(vorel.EigentripleOutOfRangeError) as raised:
            vorel.fill(x, 24, eigentriples)
        e = raised.value
        assert (e.eigentriple, e.window_length) == (first, 24)
        assert str(e) == f"Attention!\nEigentriple {first} is outside 1..24 (the window length)."
        status, _, err = run_batch(CO2, "--window", 24, "--eigentriples",
                                   eigentriples if isinstance(eigentriples, str)
                                   else ",".join(map(str, eigentriples)))
        assert status == 2 and f"eigentriple {first} is outside 1..24" in err


def test_no_eigentriple_chosen():
    with pytest.raises(vorel.NoEigentripleSelectedError) as raised:
        vorel.fill(vorel.read_series(CO2), 24, [])
    assert str(raised.value) == "Attention!\nNo eigentriples have been selected."


def test_the_readers_refusals(tmp_path):
    missing = tmp_path / "none.txt"
    utf16 = tmp_path / "utf16.txt"
    utf16.write_text("v\n1\n2\n3\n", encoding="utf-16")
    cases = [(missing, {}, [], vorel.NoFileError),
             (EXAMPLES / "two-columns-comma.txt", {}, [], vorel.DataReadingError),
             (utf16, {}, [], vorel.NotPlainTextError)]
    for path, options, extra, error in cases:
        with pytest.raises(error) as raised:
            vorel.read_series(path, **options)
        assert isinstance(raised.value, vorel.DataFileError)
        assert str(raised.value) == batch_refusal(path, *extra)
        with pytest.raises(error):
            vorel.read_data_file(path)


def analysed():
    """co2-gaps through every step: decomposition, choice, reconstruction,
    comparison and threshold curves."""
    a = vorel.Analysis(vorel.read_series(CO2), window=24, eigentriples="1-4")
    a.run()
    a.compare(vorel.read_series(EXAMPLES / "co2.txt"))
    a.threshold_curves()
    return a


def state(a):
    """Everything an analysis lets read: arrays, lists, dicts, or the class of
    the refusal to read it."""
    values = {}
    for name in ("series", "eigenvalues", "shares", "eigenvectors", "selected", "applicability",
                 "reconstructed", "residuals", "by_cadzow", "deviations", "settings", "length"):
        try:
            values[name] = getattr(a, name)
        except vorel.AnalysisError as e:
            values[name] = type(e)
    return values


def assert_same_state(before, after):
    assert before.keys() == after.keys()
    for name, value in before.items():
        other = after[name]
        if isinstance(value, np.ndarray):
            assert_same_bits(other, value, name)
        elif isinstance(value, vorel.Deviations):
            assert_same_bits(other.total, value.total, name)
            assert_same_bits(other.missing, value.missing, name)
        else:
            assert other == value, name


STEP_REFUSALS = [
    ("window 1", lambda a: a.decompose(window=1), vorel.WindowLengthError),
    ("threshold above L", lambda a: a.decompose(threshold=30), vorel.ThresholdOutOfRangeError),
    ("every lagged vector deleted", lambda a: a.decompose(window=200),
     vorel.ThresholdDeletesAllVectorsError),
    ("eigentriple beyond L", lambda a: a.select("3-25"), vorel.EigentripleOutOfRangeError),
    ("no eigentriple", lambda a: a.select([]), vorel.NoEigentripleSelectedError),
    ("eigentriple beyond L in the reconstruction", lambda a: a.reconstruct(range(1, 26)),
     vorel.EigentripleOutOfRangeError),
    ("Cadzow window below L", lambda a: a.cadzow(2, window=10), vorel.CadzowWindowLengthError),
    ("no Cadzow iteration", lambda a: a.cadzow(0), vorel.CadzowIterationsError),
    ("Cadzow against a reference of another length",
     lambda a: a.cadzow(2, compare=np.ones(467)), vorel.LengthsDifferError),
    ("comparison of another length", lambda a: a.compare(np.ones(469)), vorel.LengthsDifferError),
    ("threshold curves at window N", lambda a: a.threshold_curves(468), vorel.WindowLengthError),
    ("a keyword of the wrong kind", lambda a: a.decompose(covariance="dense"), ValueError),
    ("an eigentriple list that does not read", lambda a: a.reconstruct("1-"), ValueError),
    ("a priority with a method twice",
     lambda a: a.reconstruct(priority=[12, 12, 13, 14, 15]), ValueError),
]


@pytest.mark.parametrize("name, step, error", STEP_REFUSALS, ids=[c[0] for c in STEP_REFUSALS])
def test_a_refused_step_leaves_the_analysis_exactly_as_it_was(name, step, error):
    a = analysed()
    before = state(a)
    with pytest.raises(error):
        step(a)
    assert_same_state(before, state(a))
    # And the analysis goes on from there.
    assert_same_bits(a.reconstruct(), before["reconstructed"], "after the refusal")


def test_the_choice_stays_made_when_the_projection_then_fails():
    # As in the program: the choice is a step of its own, and a reconstruction
    # that fails leaves it made, with no reconstruction.
    a = vorel.Analysis(vorel.read_series(SINE), window=6, threshold=6, eigentriples="1-2",
                       valid="pi")
    a.run()
    with pytest.raises(vorel.ProjectorPiError):
        a.reconstruct("1-6")
    assert a.selected == [1, 2, 3, 4, 5, 6]
    assert a.settings["eigentriples"] == "1-6"
    with pytest.raises(vorel.StepNotRunError):
        a.reconstructed


def test_results_fail_loudly_before_their_step():
    x = vorel.read_series(CO2)
    a = vorel.Analysis(x, window=24, eigentriples="1-4")
    reads = {
        "The eigen-decomposition": [lambda: a.eigenvalues, lambda: a.shares,
                                    lambda: a.eigenvectors, lambda: a.selected,
                                    lambda: a.select(), lambda: a.reconstruct()],
        "The choice of eigentriples": [lambda: a.applicability],
        "The reconstruction": [lambda: a.reconstructed, lambda: a.residuals,
                               lambda: a.compare(x), lambda: a.cadzow(1)],
        "The comparison": [lambda: a.deviations],
    }
    a_steps = [lambda: None, lambda: a.decompose(), lambda: a.select(), lambda: a.reconstruct()]
    for (step, attempts), prepare in zip(reads.items(), a_steps):
        prepare()
        for attempt in attempts:
            with pytest.raises(vorel.StepNotRunError) as raised:
                attempt()
            assert str(raised.value) == (f"Attention!\n{step} has not been computed for the "
                                         "current series and settings.")
    assert a.series.shape == (468,)


def test_refusals_survive_pickling():
    # A refusal on a worker of a cluster reaches the client as itself.
    for error in (vorel.WindowLengthError("message"), vorel.NoFileError("file")):
        again = pickle.loads(pickle.dumps(error))
        assert type(again) is type(error) and str(again) == str(error)
    assert vorel.NoFileError.__module__ == "vorel"
    assert issubclass(vorel.NoFileError, vorel.DataFileError)
    assert issubclass(vorel.DataFileError, vorel.AnalysisError)
