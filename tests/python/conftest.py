"""Shared helpers of the tests of the Python module. ctest puts the module of
the build tree on PYTHONPATH and names vorel-batch in VOREL_BATCH."""

import json
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

ROOT = Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"


def batch_path():
    path = os.environ.get("VOREL_BATCH")
    if not path:
        pytest.skip("VOREL_BATCH does not name vorel-batch")
    return path


def run_batch(*args, stdin=None):
    """vorel-batch with args: (exit status, standard output, standard error)."""
    r = subprocess.run([batch_path(), *map(str, args)], input=stdin, capture_output=True,
                       text=True, timeout=600)
    return r.returncode, r.stdout, r.stderr


def batch_json(tmp_path, *args):
    """Every result of a vorel-batch run that must succeed, from its JSON."""
    out = tmp_path / "batch.json"
    status, _, err = run_batch(*args, "--json", out, "--output", tmp_path / "batch.txt")
    assert status == 0, err
    return json.loads(out.read_text())


def batch_refusal(*args):
    """The message of a vorel-batch run that the analysis must refuse."""
    status, _, err = run_batch(*args)
    assert status == 1, err
    return err.rstrip("\n")


def nulls_as_nan(values):
    return np.array([np.nan if v is None else v for v in values], dtype=np.float64)


def assert_same_bits(actual, expected, what=""):
    """Equal to the bit: same shape, same NaN positions, the same 64 bits
    elsewhere (so -0.0 differs from 0.0)."""
    a = np.ascontiguousarray(actual, dtype=np.float64)
    e = np.ascontiguousarray(expected, dtype=np.float64)
    assert a.shape == e.shape, f"{what}: shape {a.shape} != {e.shape}"
    nan_a, nan_e = np.isnan(a), np.isnan(e)
    assert np.array_equal(nan_a, nan_e), f"{what}: NaN at {np.flatnonzero(nan_a ^ nan_e)[:10]}"
    bits_a = a[~nan_a].view(np.uint64)
    bits_e = e[~nan_e].view(np.uint64)
    differ = np.flatnonzero(bits_a != bits_e)
    assert differ.size == 0, (f"{what}: {differ.size} values differ, first at {differ[0]}: "
                              f"{a[~nan_a][differ[0]]!r} != {e[~nan_e][differ[0]]!r}")


@pytest.fixture(scope="session")
def examples():
    return EXAMPLES
