"""The w-correlations, the periods and the forecast of vorel.Analysis: against
plain references (a sum of a harmonic and a trend continued exactly) and equal
to vorel-batch's JSON to the bit."""

import numpy as np
import pytest

import vorel
from conftest import EXAMPLES, assert_same_bits, batch_json, nulls_as_nan

N = 120
T = np.arange(N + 30, dtype=np.float64)
# 3 + a harmonic of period 12 + an exponential trend: rank 4.
SIGNAL = 3.0 + 2.0 * np.cos(2 * np.pi * (T / 12 + 0.1)) + 0.5 * np.exp(0.01 * T)


def analysis(x=SIGNAL[:N], **settings):
    a = vorel.Analysis(x, window=36, eigentriples="1-4", method="pc", **settings)
    a.run()
    return a


def test_periods_and_wcorrelations_tell_the_harmonic_pair_from_the_trend():
    a = analysis()
    periods = a.periods
    assert len(periods) == len(a.eigenvalues)
    harmonic = [i for i in range(3) if periods[i] is not None]
    trend = [i for i in range(3) if periods[i] is None]
    assert len(harmonic) == 2 and trend
    for i in harmonic:
        assert periods[i] == pytest.approx(12.0, abs=0.1)
    w = a.wcorrelation()
    assert w.shape[0] == w.shape[1] >= 3
    np.testing.assert_allclose(np.diag(w), 1.0, atol=1e-9)
    np.testing.assert_array_equal(w, w.T)
    assert abs(w[harmonic[0], harmonic[1]]) > 0.9
    assert all(abs(w[h, trend[0]]) < 0.1 for h in harmonic)
    assert a.wcorrelation(4).shape == (4, 4)
    with pytest.raises(vorel.AnalysisError, match="w-correlation"):
        a.wcorrelation(37)
    with pytest.raises(TypeError):
        a.wcorrelation(2.5)


@pytest.mark.parametrize("method", ["recurrent", "vector"])
def test_a_signal_of_rank_four_is_continued_both_ways(method):
    # Start at t = 30 so that the backward forecast can be checked against
    # the known signal before it.
    x = SIGNAL[30:30 + 90]
    a = vorel.Analysis(x, window=30, eigentriples="1-4", method="pc")
    a.run()
    f = a.forecast(30, method=method, backward=True)
    assert f.lower is None and f.upper is None and f.backward_lower is None
    np.testing.assert_allclose(f.values, SIGNAL[120:150], rtol=1e-8)
    np.testing.assert_allclose(f.backward, SIGNAL[0:30], rtol=1e-8)


def test_the_interval_is_seeded_and_refusals_change_nothing():
    rng = np.random.default_rng(5)
    x = SIGNAL[:96] + rng.normal(0, 0.3, 96)
    a = vorel.Analysis(x, window=24, eigentriples="1-4")
    a.run()
    f = a.forecast(12, interval=90, bootstrap=30)
    g = a.forecast(12, interval=90, bootstrap=30)
    h = a.forecast(12, interval=90, bootstrap=30, seed=7)
    assert np.all(f.lower < f.upper)
    np.testing.assert_array_equal(f.lower, g.lower)
    assert not np.array_equal(f.lower, h.lower)
    np.testing.assert_array_equal(f.values, h.values)
    for bad in [dict(steps=0), dict(steps=5, interval=100), dict(steps=5, interval=90, bootstrap=1)]:
        with pytest.raises(vorel.AnalysisError):
            a.forecast(**bad)
    with pytest.raises(ValueError):
        a.forecast(5, method="linear")
    before = vorel.Analysis(x, window=24, eigentriples="1-4")
    with pytest.raises(vorel.StepNotRunError):
        before.forecast(5)
    with pytest.raises(vorel.StepNotRunError):
        before.periods


def test_equal_to_the_batch_tool(tmp_path):
    x = vorel.read_series(EXAMPLES / "co2-gaps.txt")
    a = vorel.Analysis(x, window=24, eigentriples="1-6")
    a.run()
    j = batch_json(tmp_path, EXAMPLES / "co2-gaps.txt", "--window", "24", "--eigentriples", "1-6",
                   "--forecast", "24", "--forecast-backward", "--interval", "95", "--bootstrap",
                   "20")
    assert_same_bits(a.wcorrelation(), np.array(j["wcorrelation"]), "wcorrelation")
    assert_same_bits(nulls_as_nan(a.periods), nulls_as_nan(j["periods"]), "periods")
    f = a.forecast(24, backward=True, interval=95, bootstrap=20)
    assert_same_bits(f.values, np.array(j["forecast"]["values"]), "values")
    assert_same_bits(f.lower, np.array(j["forecast"]["lower"]), "lower")
    assert_same_bits(f.upper, np.array(j["forecast"]["upper"]), "upper")
    assert_same_bits(f.backward, np.array(j["forecast"]["backward"]["values"]), "backward")
