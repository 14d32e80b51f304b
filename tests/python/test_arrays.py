"""Series in and out: NaN marks a gap, every integer and real dtype, any
strides, masked arrays and pandas; what is not a series is refused with a
clear TypeError or ValueError; a series of a million points."""

import numpy as np
import pytest

import vorel
from conftest import EXAMPLES, assert_same_bits, batch_json

CO2 = vorel.read_series(EXAMPLES / "co2-gaps.txt")


def fill24(x):
    return vorel.fill(x, 24, "1-4")


def test_nan_marks_a_gap_and_the_input_is_left_alone():
    x = CO2.copy()
    y = fill24(x)
    assert_same_bits(x, CO2, "input")
    assert np.isnan(x).sum() == 20
    assert not np.isnan(y).any()
    assert y.dtype == np.float64 and y.flags.c_contiguous and y.flags.writeable
    assert y.flags.owndata or y.base is not x
    # Every NaN is a gap, whatever its bits; a present value is never one.
    odd_nan = x.copy()
    bits = odd_nan.view(np.uint64)
    bits[np.isnan(odd_nan)] = np.uint64(0xFFF0000000000001)  # a negative signalling NaN
    assert np.isnan(odd_nan).sum() == 20
    assert_same_bits(fill24(odd_nan), y, "other NaNs")
    # The values at the gaps do not matter once they are masked.
    masked = np.ma.masked_invalid(x)
    masked.data[masked.mask] = np.inf
    assert_same_bits(fill24(masked), y, "masked array")


def test_every_integer_and_real_dtype_and_any_strides_give_the_same_series():
    ints = np.array([12, 15, 11, 9, 14, 18, 13, 10, 15, 19, 14, 11, 16, 20, 15, 12] * 3)
    expected = vorel.fill(ints.astype(np.float64), 8, "1-3")
    for dtype in (np.int8, np.int16, np.int32, np.int64, np.uint8, np.uint32, np.uint64,
                  np.float32, np.float64, np.longdouble, ">f8", ">i4"):
        assert_same_bits(vorel.fill(ints.astype(dtype), 8, "1-3"), expected, str(dtype))
    assert_same_bits(vorel.fill(ints.tolist(), 8, "1-3"), expected, "list")

    base = np.repeat(CO2, 3)  # every third element is one of CO2
    assert not base[::3].flags.c_contiguous
    y = fill24(CO2)
    assert_same_bits(fill24(base[::3]), y, "stride 3")
    assert_same_bits(fill24(base[::-3][::-1]), y, "negative strides")
    table = np.asfortranarray(np.stack([CO2, CO2 * 2], axis=1))
    assert_same_bits(fill24(table[:, 0]), y, "a column of a Fortran-ordered table")
    row_major = np.ascontiguousarray(table)
    assert_same_bits(fill24(row_major[:, 0]), y, "a column of a C-ordered table")


def test_pandas_series_and_frames():
    pd = pytest.importorskip("pandas")
    y = fill24(CO2)
    assert_same_bits(fill24(pd.Series(CO2, index=np.arange(468) * 10)), y, "pandas Series")
    frame = pd.DataFrame({"a": CO2, "b": np.arange(468)})
    assert_same_bits(fill24(frame["a"]), y, "a column of a DataFrame")
    # The nullable dtype holds pd.NA, not NaN: told how to give NaN.
    with pytest.raises(TypeError, match="na_value"):
        fill24(pd.Series(CO2, dtype="Float64"))


@pytest.mark.parametrize("x, error, text", [
    (np.ones((20, 2)), ValueError, "one-dimensional"),
    (np.float64(3.0), ValueError, "one-dimensional"),
    (np.ones(20, dtype=complex), TypeError, "complex"),
    (np.ones(20, dtype=bool), TypeError, "bool"),
    (["1", "2", "3"], TypeError, "integers or reals"),
    ([1.0, None, 3.0, 4.0], TypeError, "integers or reals"),
    (np.r_[np.ones(10), np.inf, np.ones(10)], ValueError, "infinite value at index 10"),
    (np.r_[np.ones(3), -np.inf], ValueError, "infinite value at index 3"),
])
def test_what_is_no_series_is_refused(x, error, text):
    with pytest.raises(error, match=text):
        vorel.fill(x, 2, 1)
    with pytest.raises(error, match=text):
        vorel.Analysis(x)


@pytest.mark.parametrize("keywords, error, text", [
    (dict(window=24.0), TypeError, "window must be an integer"),
    (dict(window=True), TypeError, "window must be an integer"),
    (dict(window=2**40), ValueError, "beyond the range"),
    (dict(threshold="0"), TypeError, "threshold must be an integer"),
    (dict(covariance=2), TypeError, "svd|toeplitz"),
    (dict(covariance="SVD"), ValueError, "'SVD' is not one of svd|toeplitz"),
    (dict(method="principal"), ValueError, "pc|projection"),
    (dict(valid="both"), ValueError, "cnv|pi"),
    (dict(eigentriples=1.5), TypeError, "eigentriples"),
    (dict(eigentriples="0-3"), ValueError, "numbered from 1"),
    (dict(eigentriples="3-1"), ValueError, "reversed"),
    (dict(eigentriples=["1"]), TypeError, "eigentriples must be an integer"),
    (dict(priority="12,13,14"), ValueError, "five methods"),
    (dict(priority=["left", "left", 12, 13, 14]), ValueError, "once"),
    (dict(priority=[12, 13, 14, 15, 17]), ValueError, "'17' is not a method"),
    (dict(cadzow_window=30), ValueError, "cadzow_window needs cadzow"),
])
def test_keywords_of_the_wrong_kind(keywords, error, text):
    settings = dict(window=24, eigentriples="1-4")
    settings.update(keywords)
    with pytest.raises(error, match=text):
        vorel.fill(CO2, **settings)


def test_keywords_take_what_the_batch_tool_takes_in_python_forms():
    y = fill24(CO2)
    for eigentriples in ("1-4", "4,1-3", [1, 2, 3, 4], (4, 3, 2, 1), range(1, 5),
                         np.arange(1, 5), "1-2,2-4"):
        assert_same_bits(vorel.fill(CO2, np.int64(24), eigentriples), y, repr(eigentriples))
    by_codes = vorel.fill(CO2, 24, "1-4", priority="16,15,14,13,12")
    for priority in (["both-average", "both-middle", "right", "left", "simultaneous"],
                     [16, 15, 14, 13, 12], " 16 , both-middle,14,left , 12"):
        assert_same_bits(vorel.fill(CO2, 24, "1-4", priority=priority), by_codes, str(priority))


def test_a_million_points(tmp_path):
    # A sum of a constant and two cosines has rank 5: the five leading
    # eigentriples rebuild it, and the projection fills its gaps with the
    # values it lost. About 5 % of the points are missing, in runs of 1 to 20,
    # one run in every 200 points (so that every lagged vector keeps enough
    # present components for the projection).
    n = 1_000_000
    t = np.arange(n)
    truth = 5 + 3 * np.cos(2 * np.pi * t / 17.3) + 2 * np.cos(2 * np.pi * t / 5.1 + 1)
    rng = np.random.default_rng(7)
    x = truth.copy()
    for block in range(100, n - 200, 200):
        start = block + int(rng.integers(0, 100))
        x[start:start + int(rng.integers(1, 21))] = np.nan
    gaps = np.isnan(x)
    assert 0.04 < gaps.mean() < 0.06
    y = vorel.fill(x, 40, "1-5")
    assert y.shape == (n,)
    assert np.max(np.abs(y[gaps] - truth[gaps])) < 1e-8
    assert np.max(np.abs(y - truth)) < 1e-8

    # And to the bit what vorel-batch gives for the same series.
    data = tmp_path / "million.txt"
    np.savetxt(data, x, fmt="%.17g", header="v", comments="")
    expected = batch_json(tmp_path, data, "--window", "40", "--eigentriples", "1-5")
    assert_same_bits(y, expected["reconstructed"], "a million points")
