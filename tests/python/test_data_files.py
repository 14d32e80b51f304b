"""The program's data files in Python: the reader of vorel-batch with its
options, checked against a plain reading of the same text."""

import warnings

import numpy as np
import pytest

import vorel
from conftest import EXAMPLES, assert_same_bits


def plain_columns(path, separator, decimal_comma):
    """The columns of a simple data file (a header line, then numbers or
    'nan'), read with str.split and float()."""
    lines = path.read_text().splitlines()
    names = lines[0].split(separator)
    rows = []
    for line in lines[1:]:
        fields = [f.replace(",", ".") if decimal_comma else f for f in line.split(separator)]
        rows.append([float(f) for f in fields])
    return names, np.array(rows)


def test_every_column_as_a_plain_reading_gives_it():
    path = EXAMPLES / "two-columns-comma.txt"
    names, table = vorel.read_data_file(path, decimal="comma", delimiters="semicolon")
    plain_names, plain = plain_columns(path, ";", True)
    assert names == plain_names == ["thousands", "log10"]
    assert_same_bits(table, plain, "table")
    assert table.shape == (72, 2)
    assert np.isnan(table[:, 0]).sum() == 4 and np.isnan(table[:, 1]).sum() == 5
    for column, index in [(1, 0), (2, 1), ("thousands", 0), ("log10", 1)]:
        x = vorel.read_series(path, column, decimal="comma", delimiters=["semicolon"])
        assert_same_bits(x, plain[:, index], f"column {column}")
    for data in ("co2-gaps.txt", "nottem-gaps.txt", "sine-gaps.txt"):
        assert_same_bits(vorel.read_series(EXAMPLES / data),
                         plain_columns(EXAMPLES / data, " ", False)[1][:, 0], data)


def test_options_and_their_refusals(tmp_path):
    path = tmp_path / "data.txt"
    path.write_text("a b\n1 -\n2 x7\n-- 4\n")
    # Another missing-value code; fields without a number read as 0, told by a warning.
    with pytest.warns(vorel.DataFileWarning, match=r"column 2: 1 field holds no number"):
        x = vorel.read_series(path, 2, mv="-")
    assert_same_bits(x, [np.nan, 0.0, 4.0], "column b")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        vorel.read_series(path, 1, mv="--")  # column a holds numbers only
    with pytest.warns(vorel.DataFileWarning) as told:
        names, table = vorel.read_data_file(str(path).encode())
    assert names == ["a", "b"] and len(told) == 2  # '--' in column a; '-' and 'x7' in b
    for keywords, text in [
        (dict(column=3), "has 2 columns"),
        (dict(column="c"), "no column named 'c'"),
        (dict(column=0), "numbered from 1"),
        (dict(mv=""), "Enter some value"),
        (dict(mv="n.a"), "can't include"),
        (dict(mv="x" * 40), "longer than 39"),
        (dict(decimal="dot"), "point|comma"),
        (dict(delimiters="space,pipe"), "'pipe' is not one of"),
        (dict(delimiters=""), "no selected delimiter"),
    ]:
        with pytest.raises(ValueError, match=text):
            vorel.read_series(path, **keywords)
    with pytest.raises(TypeError):
        vorel.read_series(path, 1.0)
