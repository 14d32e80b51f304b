#!/usr/bin/python3
"""Accuracy of the structural-model fill against statsmodels' UnobservedComponents.

For each real series, seeded runs of values are hidden (short: 10 % in runs of
1-6; long: about 15 % in runs of one period or more, away from the ends); both
fit the same model by maximum likelihood (local level, local linear trend
where asked, dummy seasonal of the series' period, exact diffuse start) and
fill the hidden values with the smoothed signal. Prints the RMSE of each at
the hidden points and their ratio.

Usage: bench/statespace-accuracy.py BUILD/tests/statespace_check DATA_DIR
"""

import json
import subprocess
import sys
import time
import warnings

import numpy as np
from statsmodels.tsa.statespace.structural import UnobservedComponents

SERIES = [("co2", 12), ("nottem", 12), ("airpassengers", 12), ("ldeaths", 12),
          ("fdeaths", 12), ("seatbelts-front", 12), ("nino34", 12), ("beveridge-wheat", 0),
          ("discoveries", 0)]


def hide(n, rng, regime, period):
    gaps = set()
    if regime == "short":
        while len(gaps) < 0.10 * n:
            s = int(rng.integers(0, n))
            gaps.update(range(s, min(n, s + int(rng.integers(1, 7)))))
    else:
        run = max(period, 12)
        while len(gaps) < 0.15 * n:
            s = int(rng.integers(run, n - 2 * run))
            gaps.update(range(s, s + int(rng.integers(run, 2 * run + 1))))
    return sorted(gaps)


def ours(check, y, trend, period):
    case = {"y": [None if np.isnan(v) else float(v) for v in y], "trend": trend,
            "seasonal": "dummy" if period else "none", "period": period, "fit": True}
    t0 = time.time()
    out = subprocess.run([check], input=json.dumps(case), capture_output=True, text=True)
    elapsed = time.time() - t0
    res = json.loads(out.stdout)
    if "error" in res:
        return None, elapsed, None
    return np.array(res["fit"]["signal"]), elapsed, res["fit"]["loglike"]


def theirs(y, trend, period):
    kwargs = {"level": "lltrend" if trend else "llevel", "use_exact_diffuse": True}
    if period:
        kwargs["seasonal"] = period
    t0 = time.time()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        model = UnobservedComponents(y, **kwargs)
        res = model.fit(disp=False, maxiter=2000)
    signal = res.smoothed_state[0].copy()
    if period:
        signal += res.smoothed_state[2 if trend else 1]
    return signal, time.time() - t0, res.llf


def main():
    check, data = sys.argv[1], sys.argv[2]
    print("| series | regime | model | RMSE ours | RMSE statsmodels | ratio | loglik ours - sm | time ours / sm (s) |")
    print("|---|---|---|---|---|---|---|---|")
    ratios = {"short": [], "long": []}
    for name, period in SERIES:
        full = np.loadtxt(f"{data}/{name}.txt", skiprows=1)
        for regime in ("short", "long"):
            for trend in (False, True):
                se_o, se_s, dll, to, ts = [], [], [], 0.0, 0.0
                for seed in range(3):
                    rng = np.random.default_rng(1000 * seed + len(name))
                    gaps = hide(len(full), rng, regime, period)
                    y = full.copy()
                    y[gaps] = np.nan
                    a, ta, la = ours(check, y, trend, period)
                    b, tb, lb = theirs(y, trend, period)
                    to += ta
                    ts += tb
                    if a is None:
                        continue
                    se_o += list((a[gaps] - full[gaps]) ** 2)
                    se_s += list((b[gaps] - full[gaps]) ** 2)
                    dll.append(la - lb)
                ro, rs = np.sqrt(np.mean(se_o)), np.sqrt(np.mean(se_s))
                ratios[regime].append(ro / rs)
                model = ("trend" if trend else "level") + (f"+seasonal {period}" if period else "")
                print(f"| {name} | {regime} | {model} | {ro:.4g} | {rs:.4g} | {ro / rs:.3f} | "
                      f"{min(dll):+.2g}..{max(dll):+.2g} | {to / 3:.2f} / {ts / 3:.2f} |")
    for regime, r in ratios.items():
        print(f"geometric mean ratio ({regime}): {np.exp(np.mean(np.log(r))):.4f}")


if __name__ == "__main__":
    main()
