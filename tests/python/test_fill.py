"""The gap-filling keywords of vorel.fill and vorel.Analysis: the iterative fill's
details, the residual fill, the cross-validation table, bad keywords refused."""
import numpy as np
import pytest

import vorel
from conftest import assert_same_bits, batch_json


def two_sines(n=300, seed=1):
    t = np.arange(1, n + 1)
    rng = np.random.default_rng(seed)
    x = 2 * np.sin(2 * np.pi * t / 12) + 1.2 * np.cos(2 * np.pi * t / 5.3) + rng.normal(0, 0.4, n)
    y = x.copy()
    y[120:125] = np.nan
    y[7::41] = np.nan
    return x, y


def test_iterative_fill_reports_its_work_and_beats_a_line():
    x, y = two_sines()
    a = vorel.Analysis(y, window=48, eigentriples="1-4", method="iterative")
    a.run()
    d = a.fill_details
    assert d["method"] == "iterative"
    assert d["centring"] == "mean"
    assert d["residual"] == "ar"
    assert d["iterations"] > 0 and d["converged"]
    gaps = np.isnan(y)
    filled = a.reconstructed[gaps]
    line = vorel.fill(y, 48, 1, method="linear")[gaps]
    assert np.sqrt(np.mean((filled - x[gaps]) ** 2)) < np.sqrt(np.mean((line - x[gaps]) ** 2))


def test_keywords_reach_the_engine():
    _, y = two_sines()
    a = vorel.Analysis(y, window=48, eigentriples=[1, 2, 3, 4], method="iterative",
                       centre="line", residual="none", tolerance=1e-9, max_iterations=500)
    a.run()
    d = a.fill_details
    assert (d["centring"], d["residual"], d["ar_order"]) == ("line", "none", 0)
    assert d["last_change"] < 1e-9 * np.nanmax(np.abs(y)) * 4


def test_cross_validation_is_reproducible_and_finds_rank_four():
    _, y = two_sines()
    a = vorel.Analysis(y, window=48, method="iterative")
    t = a.cross_validate(eigentriples=range(1, 9))
    assert t == a.cross_validate(eigentriples=range(1, 9))
    assert len(t["hidden"]) == 3 and all(h > 0 for h in t["hidden"])
    ssa = [r for r in t["rows"] if r["method"] == "iterative"]
    assert min(ssa, key=lambda r: r["rmse"])["eigentriples"] == 4
    assert {r["method"] for r in t["rows"]} == {"iterative", "linear", "state-space"}
    assert t != a.cross_validate(eigentriples=range(1, 9), seed=2)


@pytest.mark.parametrize("kw, error", [
    ({"centre": "median"}, ValueError),
    ({"residual": 1}, TypeError),
    ({"tolerance": 0.0}, ValueError),
    ({"max_iterations": 0}, ValueError),
    ({"period": 1}, ValueError),
])
def test_bad_keywords_are_refused(kw, error):
    _, y = two_sines()
    with pytest.raises(error):
        vorel.fill(y, 48, "1-4", method="iterative", **kw)


@pytest.mark.parametrize("window, eigentriples, method, args", [
    (48, "auto", "iterative", ["--window", "48", "--eigentriples", "auto", "--method", "iterative"]),
    ("auto", "auto", "iterative", ["--window", "auto", "--eigentriples", "auto",
                                   "--method", "iterative"]),
    (None, "1-4", "auto", ["--eigentriples", "1-4", "--method", "auto"]),
    (48, "auto", "combined", ["--window", "48", "--eigentriples", "auto", "--method", "combined"]),
])
def test_automatic_choices_equal_the_batch_tool(tmp_path, window, eigentriples, method, args):
    _, y = two_sines(n=160)
    data = tmp_path / "y.txt"
    data.write_text("y\n" + "\n".join("nan" if np.isnan(v) else repr(float(v)) for v in y) + "\n")
    expected = batch_json(tmp_path, data, *args)
    assert expected["chosen"]["label"]
    filled = vorel.fill(y, window, eigentriples, method=method)
    assert_same_bits(filled, expected["reconstructed"], "auto")
    assert np.all(np.isfinite(filled))
