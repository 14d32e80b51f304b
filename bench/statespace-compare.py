#!/usr/bin/python3
"""The automatic structural-model fill of two builds side by side, on the real
series in /work/shared/data (or the directory given by --data).

Each series gets ~7 % of its values hidden in runs of 1-6 (seeded); both
statespace_check binaries fit the automatic choice (FitAuto) and the script
prints the chosen models, the largest difference of the fills relative to the
series' range, the difference of the log-likelihoods, the evaluations and
the times. With --floor it also prints each build's own rounding floor: the
fill of 3 y, divided by 3, against the fill of y (equal in exact arithmetic).

  bench/statespace-compare.py OLD/statespace_check NEW/statespace_check [--floor] [names...]
"""

import argparse
import glob
import json
import os
import subprocess
import time

import numpy as np


def load(path):
    with open(path) as f:
        f.readline()
        return np.array([float(line) for line in f if line.strip()])


def hide(y, seed=7, share=0.07):
    rng = np.random.default_rng(seed)
    hidden = np.zeros(len(y), bool)
    while hidden.sum() < share * len(y):
        s = rng.integers(0, len(y))
        hidden[s:s + rng.integers(1, 7)] = True
    out = y.copy()
    out[hidden] = np.nan
    return out


def fit(binary, y, factor=1.0):
    case = {"y": [None if np.isnan(v) else float(v * factor) for v in y], "auto": True}
    start = time.time()
    out = subprocess.run([binary], input=json.dumps(case), capture_output=True, text=True,
                         check=False, timeout=1800)
    result = json.loads(out.stdout)
    return result.get("auto"), result.get("error"), time.time() - start


def model(a):
    return (a["trend"], a["seasonal"], a["period"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("names", nargs="*")
    parser.add_argument("--floor", action="store_true")
    parser.add_argument("--data", default="/work/shared/data")
    args = parser.parse_intermixed_args()
    for path in sorted(glob.glob(os.path.join(args.data, "*.txt"))):
        name = os.path.basename(path)[:-4]
        if args.names and name not in args.names:
            continue
        y = hide(load(path))
        span = np.nanmax(y) - np.nanmin(y)
        a, ea, ta = fit(args.old, y)
        b, eb, tb = fit(args.new, y)
        if a is None or b is None:
            print(f"{name:26s} old: {ea!r} new: {eb!r}")
            continue
        diff = np.max(np.abs(np.array(a["filled"]) - np.array(b["filled"]))) / span
        same = "same" if model(a) == model(b) else f"NEW {model(b)}"
        line = (f"{name:26s} n={len(y):5d} {model(a)} {same} fill diff/range {diff:.2e} "
                f"dloglike {b['loglike'] - a['loglike']:+.2e} evaluations {a['evaluations']}->"
                f"{b['evaluations']} time {ta:.2f}->{tb:.2f} s")
        if args.floor:
            floors = []
            for binary, base in ((args.old, a), (args.new, b)):
                c, _, _ = fit(binary, y, 3.0)
                floors.append(np.max(np.abs(np.array(c["filled"]) / 3.0 - np.array(base["filled"]))) /
                              span if c else float("nan"))
            line += f" floor old {floors[0]:.2e} new {floors[1]:.2e}"
        print(line, flush=True)


if __name__ == "__main__":
    main()
