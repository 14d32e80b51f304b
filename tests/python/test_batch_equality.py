"""The module gives what vorel-batch gives, to the bit, on the bundled examples:
the series read, every result of the analysis, the comparison and the Cadzow
iterations, through vorel.Analysis step by step and through vorel.fill."""

import numpy as np
import pytest

import vorel
from conftest import EXAMPLES, assert_same_bits, batch_json, nulls_as_nan

# (data file, reading options, analysis options, reference file) as the batch
# tool's options; the module gets the same through its keywords.
CASES = [
    ("co2-gaps.txt", {}, {"window": 24, "eigentriples": "1-4", "cadzow": 3}, "co2.txt"),
    ("co2-gaps.txt", {}, {"window": 36, "eigentriples": "1-6", "method": "pc",
                          "covariance": "toeplitz", "threshold": 2}, None),
    ("co2-gaps.txt", {}, {"window": 120, "eigentriples": "1-6", "method": "pc",
                          "threshold": 30}, "co2.txt"),
    ("nottem-gaps.txt", {}, {"window": 24, "eigentriples": "1-3", "valid": "pi",
                             "priority": "16,15,14,13,12"}, "nottem.txt"),
    ("nottem-gaps.txt", {}, {"window": 30, "eigentriples": "1-5", "valid": "pi",
                             "priority": "both-average,both-middle,right,left,simultaneous",
                             "cadzow": 2}, "nottem.txt"),
    # The default window length (N/2 rounded up).
    ("sine-gaps.txt", {}, {"eigentriples": "1-3", "threshold": 6}, None),
    ("sine-gaps.txt", {}, {"window": 12, "eigentriples": "1-2",
                           "priority": "left,right,simultaneous,both-middle,both-average",
                           "cadzow": 5, "cadzow_window": 20}, None),
    ("airpassengers.txt", {}, {"window": 36, "eigentriples": "1,2,3,5",
                               "covariance": "toeplitz"}, None),
    ("two-columns-comma.txt", {"decimal": "comma", "delimiters": "semicolon", "column": 2},
     {"window": 12, "eigentriples": "1-2"}, None),
    ("two-columns-comma.txt", {"decimal": "comma", "delimiters": "semicolon",
                               "column": "thousands"},
     {"window": 18, "eigentriples": "1-5", "method": "pc"}, None),
]


def batch_arguments(data, reading, analysis, reference):
    args = [EXAMPLES / data]
    for key, value in reading.items():
        option = "--column-name" if key == "column" and isinstance(value, str) else f"--{key}"
        args += [option, value]
    for key, value in analysis.items():
        args += ["--" + key.replace("_", "-"), value]
    if reference:
        args += ["--compare", EXAMPLES / reference]
    return args


@pytest.mark.parametrize("data, reading, analysis, reference", CASES,
                         ids=[f"{c[0]}-{i}" for i, c in enumerate(CASES)])
def test_every_result_equals_the_batch_tool(tmp_path, data, reading, analysis, reference):
    expected = batch_json(tmp_path, *batch_arguments(data, reading, analysis, reference))

    x = vorel.read_series(EXAMPLES / data, **reading)
    assert_same_bits(x, nulls_as_nan(expected["series"]), "series")
    settings = dict(analysis)
    cadzow = settings.pop("cadzow", None)
    cadzow_window = settings.pop("cadzow_window", None)
    a = vorel.Analysis(x, **settings)
    a.decompose()
    assert a.settings["window"] == expected["window_length"]
    assert_same_bits(a.eigenvalues, nulls_as_nan(expected["eigenvalues"]), "eigenvalues")
    assert_same_bits(a.shares, expected["shares"], "shares")
    a.reconstruct()
    assert a.selected == expected["selected"]
    assert a.applicability == expected["applicability"]
    curves = a.threshold_curves()
    assert_same_bits(curves.columns_after_deletion, expected["columns_after_deletion"], "columns")
    assert_same_bits(curves.distorted_ratio, expected["distorted_ratio"], "ratio")
    reference_series = vorel.read_series(EXAMPLES / reference) if reference else None
    if cadzow:
        a.cadzow(cadzow, window=cadzow_window, compare=reference_series)
        assert a.by_cadzow
        assert expected["cadzow"] == {"window_length": a.settings["cadzow_window"],
                                      "iterations": cadzow}
    elif reference:
        a.compare(reference_series)
    assert_same_bits(a.reconstructed, expected["reconstructed"], "reconstructed")
    assert_same_bits(a.residuals, nulls_as_nan(expected["residuals"]), "residuals")
    if reference:
        assert_same_bits(a.deviations.total, expected["deviations"]["total"], "total deviation")
        assert_same_bits(a.deviations.missing, expected["deviations"]["missing"], "missing")
    else:
        assert "deviations" not in expected

    # One call gives the same series.
    filled = vorel.fill(x, analysis.get("window"), analysis["eigentriples"],
                        **{k: v for k, v in analysis.items() if k not in ("window", "eigentriples")})
    assert_same_bits(filled, expected["reconstructed"], "fill")


def test_the_steps_in_another_order_give_the_same_results(tmp_path):
    # A decomposition at another window length, a reconstruction by another
    # method and a refused step first change nothing of the final results.
    expected = batch_json(tmp_path, EXAMPLES / "co2-gaps.txt", "--window", "24",
                          "--eigentriples", "1-4")
    x = vorel.read_series(EXAMPLES / "co2-gaps.txt")
    a = vorel.Analysis(x, window=40, eigentriples=[1, 2])
    a.decompose()
    a.reconstruct(method="pc")
    with pytest.raises(vorel.WindowLengthError):
        a.decompose(window=468)
    a.decompose(window=24)
    assert a.selected == []
    a.select([4, 3, 2, 1])
    assert_same_bits(a.reconstruct(method="projection"), expected["reconstructed"], "")
    assert a.settings["eigentriples"] == "1-4"
