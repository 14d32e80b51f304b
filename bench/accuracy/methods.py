"""Fill methods of the accuracy benchmark.

A method takes the gapped series (numpy array, nan at the held-out points) and a context, and
returns the whole filled series; only its values at the held-out points are scored. A method may
raise Refused (the tool refuses the series); the harness then scores linear interpolation in its
place and counts the refusal.

Methods are registered by name in a Registry; extra methods can be plugged in from a Python file
that defines register(registry) (see README.md).
"""

import dataclasses
import json
import math
import os
import re
import subprocess
import tempfile
import warnings

import numpy as np


class Refused(Exception):
    """The method refuses this series (the message says why)."""


# Windows of the fixed-window SSA methods, by rule name.
WINDOW_RULES = ("half", "short")


def fixed_windows(n, period, cap):
    """"half": half the length rounded up (the tool's default), at most cap; "short": two
    periods, or N/10 between 6 and 48 when there is no period (short enough for complete lagged
    vectors between scattered gaps)."""
    half = int(min(math.ceil(n / 2), cap))
    short = 2 * period if period else max(6, min(48, n // 10))
    return {"half": half, "short": int(min(short, half))}


@dataclasses.dataclass
class Context:
    name: str  # series name
    period: int | None  # seasonal period known to the user, or None
    windows: dict  # window length of each fixed-window rule (fixed_windows)
    seed: int  # seed for methods that draw random numbers (cross-validation)


@dataclasses.dataclass
class Method:
    name: str
    fill: object  # callable(y, ctx) -> filled array
    kind: str = "ssa"  # "baseline", "reference" (external), "ssa", "other"
    family: str | None = None  # methods of one family differ in r only: best r by hindsight
    r: int | None = None
    group: str | None = None  # families of one group differ in the window: best (L, r) by hindsight


class Registry:
    def __init__(self):
        self.methods = {}

    def add(self, name, fill, kind="ssa", family=None, r=None, group=None):
        if name in self.methods:
            raise ValueError(f"method {name!r} registered twice")
        self.methods[name] = Method(name, fill, kind, family, r, group)

    def select(self, patterns):
        """Methods whose name matches one of the shell-style patterns (all when None)."""
        import fnmatch

        if not patterns:
            return list(self.methods.values())
        return [m for m in self.methods.values() if any(fnmatch.fnmatch(m.name, p) for p in patterns)]


def observed(y):
    return np.isfinite(y)


# ---------------------------------------------------------------------------------------------
# Baseline


def linear_fill(y, ctx=None):
    """Linear interpolation across each gap; a gap at an end takes the nearest observed value."""
    ok = observed(y)
    t = np.arange(len(y))
    out = y.copy()
    out[~ok] = np.interp(t[~ok], t[ok], y[ok])
    return out


# ---------------------------------------------------------------------------------------------
# External references (statsmodels), smoothed values at every point


def _sm():
    import statsmodels.api as sm

    return sm


def uc_fill(y, ctx, trend):
    """UnobservedComponents: local level (or local linear trend), a dummy seasonal of the known
    period, an irregular; variances by maximum likelihood; the smoothed signal fills the gaps."""
    sm = _sm()
    kw = {"level": "local linear trend" if trend else "local level"}
    if ctx.period and ctx.period >= 2:
        kw["seasonal"] = ctx.period
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        res = sm.tsa.UnobservedComponents(y, **kw).fit(disp=False, maxiter=200)
    smoothed = res.smoother_results.smoothed_forecasts[0]
    out = y.copy()
    out[~observed(y)] = smoothed[~observed(y)]
    return out


def _kpss_needs_difference(x):
    from statsmodels.tsa.stattools import kpss

    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        stat, p, *_ = kpss(x, regression="c", nlags="auto")
    return p < 0.05


def _seasonal_strength(x, period):
    """max(0, 1 - var(remainder) / var(seasonal + remainder)) of an STL decomposition."""
    from statsmodels.tsa.seasonal import STL

    if len(x) < 2 * period + 1:
        return 0.0
    res = STL(x, period=period, robust=False).fit()
    vr = np.var(res.resid)
    vsr = np.var(res.seasonal + res.resid)
    return 0.0 if vsr <= 0 else max(0.0, 1.0 - vr / vsr)


def sarimax_fill(y, ctx, max_p=2, max_q=2, max_fits=16):
    """SARIMAX with orders chosen by AIC: d and D by tests as a statistician's automatic ARIMA
    does (KPSS at 5 %; seasonal strength of an STL decomposition above 0.64), then a stepwise
    search over p, q <= 2 and seasonal P, Q <= 1 from four starting models (at most 16 fits);
    constant or drift when d + D <= 1. The smoothed values of the best model fill the gaps."""
    sm = _sm()
    ok = observed(y)
    x = linear_fill(y)
    P = ctx.period if ctx.period and ctx.period >= 2 and len(y) >= 3 * ctx.period else 0
    D = 1 if P and _seasonal_strength(x, P) > 0.64 else 0
    xd = x[P:] - x[:-P] if D else x
    d = 1 if _kpss_needs_difference(xd) else 0
    # SARIMAX applies its trend polynomial to the differenced series: "c" is a constant when
    # d + D = 0 and a drift when d + D = 1.
    trend = "c" if d + D <= 1 else "n"

    fits = {}

    def fit(p, q, sp, sq):
        key = (p, q, sp, sq)
        if key in fits:
            return fits[key]
        if len(fits) >= max_fits:
            return math.inf
        seasonal = (sp, D, sq, P) if P else (0, 0, 0, 0)
        try:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                model = sm.tsa.SARIMAX(y, order=(p, d, q), seasonal_order=seasonal, trend=trend, concentrate_scale=True)
                res = model.fit(disp=False, maxiter=50)
            aic = res.aic if np.isfinite(res.aic) else math.inf
            fits[key] = aic
            fit.results[key] = res
        except Exception:  # noqa: BLE001 - a model that does not fit is skipped, as in a grid
            fits[key] = math.inf
        return fits[key]

    fit.results = {}
    starts = [(2, 2, 1, 1), (0, 0, 0, 0), (1, 0, 1, 0), (0, 1, 0, 1)]
    if not P:
        starts = [(p, q, 0, 0) for p, q, _, _ in starts]
    for s in starts:
        fit(*s)
    best = min(fits, key=fits.get)
    improved = True
    while improved and len(fits) < max_fits:
        improved = False
        p, q, sp, sq = best
        steps = [(1, 0, 0, 0), (-1, 0, 0, 0), (0, 1, 0, 0), (0, -1, 0, 0), (1, 1, 0, 0), (-1, -1, 0, 0)]
        if P:
            steps += [(0, 0, 1, 0), (0, 0, -1, 0), (0, 0, 0, 1), (0, 0, 0, -1)]
        for dp, dq, dsp, dsq in steps:
            c = (p + dp, q + dq, sp + dsp, sq + dsq)
            if not (0 <= c[0] <= max_p and 0 <= c[1] <= max_q and 0 <= c[2] <= 1 and 0 <= c[3] <= 1):
                continue
            if fit(*c) < fits[best]:
                best = c
                improved = True
                break
    if not np.isfinite(fits[best]):
        raise Refused("no SARIMAX model could be fitted")
    res = fit.results[best]
    smoothed = res.smoother_results.smoothed_forecasts[0]
    out = y.copy()
    out[~ok] = smoothed[~ok]
    return out


# ---------------------------------------------------------------------------------------------
# vorel-batch


class Batch:
    """Runs vorel-batch on a gapped series and reads the filled series from its JSON."""

    def __init__(self, path, scratch):
        self.path = path
        self.scratch = scratch
        self.options = self._options()

    def _options(self):
        """Option name -> help text (the lines up to the next option), read from --help."""
        try:
            text = subprocess.run([self.path, "--help"], capture_output=True, text=True, timeout=60).stdout
        except OSError as e:
            raise SystemExit(f"cannot run {self.path}: {e}")
        options = {}
        current = None
        for line in text.splitlines():
            m = re.match(r"\s+(--[a-z][a-z0-9-]*)(.*)", line)
            if m:
                current = m.group(1)
                options[current] = m.group(2)
            elif current and line.startswith(" " * 10):
                options[current] += " " + line.strip()
            else:
                current = None
        return options

    def supports(self, option, word=None):
        text = self.options.get(option)
        if text is None:
            return False
        return word is None or re.search(r"\b" + re.escape(word) + r"\b", text) is not None

    def run(self, y, args):
        fd, data = tempfile.mkstemp(suffix=".txt", dir=self.scratch)
        jfile = data[:-4] + ".json"
        ofile = data[:-4] + ".out"
        try:
            with os.fdopen(fd, "w") as f:
                f.write("x\n")
                for v in y:
                    f.write("nan\n" if not np.isfinite(v) else repr(float(v)) + "\n")
            cmd = [self.path, data, "--json", jfile, "--output", ofile] + [str(a) for a in args]
            p = subprocess.run(cmd, capture_output=True, text=True, timeout=3600)
            if p.returncode == 1:
                raise Refused((p.stderr or p.stdout).strip().replace("\n", " "))
            if p.returncode != 0:
                raise RuntimeError(f"{' '.join(cmd)} failed ({p.returncode}): {p.stderr.strip()}")
            with open(jfile, encoding="utf-8") as f:
                result = json.load(f)
        finally:
            for name in (data, jfile, ofile):
                if os.path.exists(name):
                    os.remove(name)
        return filled_from_json(y, result)


def filled_from_json(y, result):
    """The filled series of a vorel-batch JSON result: "filled" when present, else the
    reconstruction plus the residual's fill ("residual_fill") when present."""
    if "filled" in result:
        filled = np.array(result["filled"], dtype=float)
    else:
        filled = np.array(result["reconstructed"], dtype=float)
        if "residual_fill" in result and result["residual_fill"] is not None:
            rf = np.array([np.nan if v is None else v for v in result["residual_fill"]], dtype=float)
            if rf.shape == filled.shape:
                filled = filled + np.where(np.isfinite(rf), rf, 0.0)
    if filled.shape != y.shape:
        raise RuntimeError("vorel-batch returned a series of another length")
    out = y.copy()
    gaps = ~observed(y)
    out[gaps] = filled[gaps]
    return out


def register_batch_methods(reg, batch, rs=(2, 3, 4, 5, 6)):
    """Vorel's own fills through vorel-batch: projection and principal components at r = 2..6 with
    threshold 0 and threshold L, at each fixed window, and the newer methods when this
    vorel-batch offers them."""

    def fixed(method, threshold_all, rule, r):
        def fill(y, ctx):
            L = ctx.windows[rule]
            return batch.run(
                y,
                ["--window", L, "--threshold", L if threshold_all else 0, "--method", method, "--eigentriples", f"1-{r}"],
            )

        return fill

    for method, short in (("projection", "proj"), ("pc", "pc")):
        for threshold_all, tname in ((False, "t0"), (True, "tL")):
            group = f"vorel-{short}-{tname}"
            for rule in WINDOW_RULES:
                family = f"{group}-{rule}"
                for r in rs:
                    reg.add(f"{family}-r{r}", fixed(method, threshold_all, rule, r), "ssa", family, r, group)

    def extra(args_fn):
        def fill(y, ctx):
            return batch.run(y, args_fn(ctx))

        return fill

    if batch.supports("--method", "iterative"):
        for rule in WINDOW_RULES:
            for r in rs:
                reg.add(
                    f"vorel-iter-{rule}-r{r}",
                    extra(
                        lambda ctx, r=r, rule=rule: [
                            "--method", "iterative", "--window", ctx.windows[rule], "--eigentriples", f"1-{r}"
                        ]
                    ),
                    "ssa",
                    f"vorel-iter-{rule}",
                    r,
                    "vorel-iter",
                )
        best = ["--method", "iterative"]
        if batch.supports("--window", "auto"):
            best += ["--window", "auto"]
        if batch.supports("--eigentriples", "auto"):
            best += ["--eigentriples", "auto"]
        if batch.supports("--residual", "ar"):
            best += ["--residual", "ar"]
        reg.add("vorel-iter-best", extra(lambda ctx: best), "ssa")
    if batch.supports("--method", "state-space"):
        reg.add("vorel-state-space", extra(lambda ctx: ["--method", "state-space"]), "other")
        if batch.supports("--period"):
            reg.add(
                "vorel-state-space-period",
                extra(lambda ctx: ["--method", "state-space"] + (["--period", ctx.period] if ctx.period else [])),
                "other",
            )
    if batch.supports("--method", "auto"):
        reg.add("vorel-auto", extra(lambda ctx: ["--method", "auto"]), "other")


def register_builtin(reg, batch=None):
    reg.add("linear", linear_fill, "baseline")
    reg.add("sm-uc-level", lambda y, ctx: uc_fill(y, ctx, trend=False), "reference")
    reg.add("sm-uc-trend", lambda y, ctx: uc_fill(y, ctx, trend=True), "reference")
    reg.add("sm-sarimax-aic", sarimax_fill, "reference")
    if batch is not None:
        register_batch_methods(reg, batch)
