"""Series of the accuracy benchmark: the complete real records of the data folder and seeded
synthetic series (harmonics + trend + AR(1) noise)."""

import dataclasses
import os

import numpy as np

# Calendar period of each real record (None: no seasonal cycle that a seasonal model could use;
# the daily records hold only three years, too few for an annual cycle of 365 points).
# Records with true gaps (presidents, ozone) and the *-gaps copies are not scored.
REAL_SERIES = {
    "airpassengers": 12,
    "beveridge-wheat": None,
    "campito-treering": None,
    "co2": 12,
    "discoveries": None,
    "fdeaths": 12,
    "flow-jokulsa": None,
    "ldeaths": 12,
    "nino34": 12,
    "nottem": 12,
    "precipitation-hveravellir": None,
    "seatbelts-front": 12,
    "sunspot-month": None,
}

SYNTHETIC_SIZES = (100, 300, 1000, 3000, 10000)
SYNTHETIC_SEEDS = (1, 2, 3)


@dataclasses.dataclass
class Series:
    name: str
    values: np.ndarray  # complete, no missing value
    period: int | None  # seasonal period known to the user (given to the references)
    kind: str  # "real" or "synthetic"

    @property
    def n(self):
        return len(self.values)


def read_series_file(path):
    """Values of a one-column data file with a one-word header; None when it has a gap."""
    with open(path, encoding="utf-8") as f:
        lines = [ln.strip() for ln in f if ln.strip()]
    values = np.array([float(v) for v in lines[1:]])
    if not np.all(np.isfinite(values)):
        return None
    return values


def real_series(data_dir, names=None):
    out = []
    for name, period in REAL_SERIES.items():
        if names is not None and name not in names:
            continue
        path = os.path.join(data_dir, name + ".txt")
        if not os.path.exists(path):
            continue
        values = read_series_file(path)
        if values is None:
            continue
        out.append(Series(name, values, period, "real"))
    return out


def synthetic_series(n, seed):
    """Harmonics of a period P (7, 12 or 24) and one slower cycle, a linear trend, a level, and
    AR(1) noise; every parameter drawn from the seed."""
    rng = np.random.default_rng([20251212, n, seed])
    t = np.arange(n, dtype=float)
    period = int(rng.choice([p for p in (7, 12, 24) if p <= n / 8]))
    x = np.zeros(n)
    for k, amp in ((1, rng.uniform(1.0, 3.0)), (2, rng.uniform(0.3, 1.0))):
        x += amp * np.cos(2 * np.pi * k * t / period + rng.uniform(0, 2 * np.pi))
    slow = rng.uniform(4.0, 10.0) * period
    x += rng.uniform(0.5, 2.0) * np.cos(2 * np.pi * t / slow + rng.uniform(0, 2 * np.pi))
    x += rng.uniform(-4.0, 4.0) * t / n + rng.uniform(0.0, 50.0)
    phi = rng.uniform(0.3, 0.8)
    sd = rng.uniform(0.4, 1.0)
    e = rng.normal(0.0, sd * np.sqrt(1 - phi * phi), n)
    noise = np.empty(n)
    noise[0] = rng.normal(0.0, sd)
    for i in range(1, n):
        noise[i] = phi * noise[i - 1] + e[i]
    return Series(f"synth-{n}-s{seed}", x + noise, period, "synthetic")


def all_series(data_dir, names=None, sizes=SYNTHETIC_SIZES, seeds=SYNTHETIC_SEEDS):
    out = real_series(data_dir, names)
    for seed in seeds:
        for n in sizes:
            out.append(synthetic_series(n, seed))
    return out
