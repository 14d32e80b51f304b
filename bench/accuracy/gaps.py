"""Seeded patterns of held-out points.

Regimes:
  short    5-10 % of the points (drawn per pattern) in runs of 1-6, anywhere, the ends included;
  short20  the same in runs of 1-20;
  long     about 15 % in runs of g to 1.5 g points, g = the period of the series (or N/20 when it
           has none), each run at least g points from either end and from any other run.
Runs never touch: at least one kept point lies between two held-out runs.
"""

import zlib

import numpy as np

REGIMES = ("short", "short20", "long")


def pattern_rng(base_seed, series_name, regime, index):
    return np.random.default_rng([base_seed, zlib.crc32(series_name.encode()), REGIMES.index(regime), index])


def short_pattern(n, rng, max_run, frac=(0.05, 0.10)):
    """Boolean mask of held-out points: runs of 1..max_run points, separated by kept points."""
    target = max(1, int(round(rng.uniform(*frac) * n)))
    held = np.zeros(n, dtype=bool)
    count = 0
    for _ in range(200 * n):
        if count >= target:
            break
        length = int(min(rng.integers(1, max_run + 1), target - count))
        start = int(rng.integers(0, n - length + 1))
        if held[max(0, start - 1) : min(n, start + length + 1)].any():
            continue
        held[start : start + length] = True
        count += length
    return held


def long_gap_unit(n, period):
    return period if period else max(2, int(round(n / 20)))


def long_pattern(n, period, rng, frac=0.15):
    """Runs of g..1.5 g points (g = period, or N/20), about frac of the points, away from the ends."""
    g = long_gap_unit(n, period)
    k = max(1, int(round(frac * n / (1.25 * g))))
    held = np.zeros(n, dtype=bool)
    placed = 0
    for _ in range(200 * k):
        if placed >= k:
            break
        length = int(rng.integers(g, int(1.5 * g) + 1))
        hi = n - g - length
        if hi < g:
            length = max(1, n - 3 * g)
            hi = n - g - length
            if hi < g:
                break
        start = int(rng.integers(g, hi + 1))
        if held[max(0, start - g) : min(n, start + length + g)].any():
            continue
        held[start : start + length] = True
        placed += 1
    return held


def make_pattern(series, regime, index, base_seed=1):
    rng = pattern_rng(base_seed, series.name, regime, index)
    if regime == "short":
        return short_pattern(series.n, rng, 6)
    if regime == "short20":
        return short_pattern(series.n, rng, 20)
    if regime == "long":
        return long_pattern(series.n, series.period, rng)
    raise ValueError(f"unknown regime {regime!r}")


def runs(mask):
    """(start, length) of each run of True in a boolean mask."""
    m = np.concatenate(([False], mask, [False])).astype(np.int8)
    d = np.diff(m)
    starts = np.flatnonzero(d == 1)
    ends = np.flatnonzero(d == -1)
    return list(zip(starts.tolist(), (ends - starts).tolist()))
