"""The structural-model fill against statsmodels' UnobservedComponents.

statespace_check (path in VOREL_STATESPACE_CHECK) prints what the engine
computes for one JSON case; statsmodels computes the same model with its exact
diffuse initialisation. At the same variances the log-likelihood and the
smoothed signal must agree to 1e-6 relative, and the signal also with a dense
computation of the same conditional mean (the initial state a fixed unknown
estimated by generalised least squares); the maximum-likelihood fits must reach
the same optimum.
"""

import json
import os
import subprocess
import warnings

import numpy as np
import pytest
from statsmodels.tsa.statespace.structural import UnobservedComponents

CHECK = os.environ.get("VOREL_STATESPACE_CHECK", "statespace_check")


def run_check(case):
    out = subprocess.run([CHECK], input=json.dumps(case), capture_output=True, text=True,
                         check=False, timeout=120)
    assert out.returncode in (0, 2), out.stderr
    return out.returncode, json.loads(out.stdout)


def case_json(y, components, variances=None, fit=False):
    case = {"y": [None if np.isnan(v) else float(v) for v in y], "fit": fit}
    case.update(components)
    if variances is not None:
        case["variances"] = variances
    return case


def statsmodels_model(y, components):
    kwargs = {"level": "lltrend" if components.get("trend") else "llevel", "use_exact_diffuse": True}
    if components.get("seasonal") == "dummy":
        kwargs["seasonal"] = components["period"]
    elif components.get("seasonal") == "trig":
        kwargs["freq_seasonal"] = [{"period": components["period"], "harmonics": components["harmonics"]}]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return UnobservedComponents(y, **kwargs)


def statsmodels_params(components, v):
    params = [v["irregular"], v["level"]]
    if components.get("trend"):
        params.append(v["slope"])
    if components.get("seasonal") in ("dummy", "trig"):
        params.append(v["seasonal"])
    return np.array(params)


def statsmodels_signal(res, components):
    """Smoothed level plus the observed seasonal states."""
    state = res.smoothed_state
    signal = state[0].copy()
    offset = 2 if components.get("trend") else 1
    if components.get("seasonal") == "dummy":
        signal += state[offset]
    elif components.get("seasonal") == "trig":
        for j in range(components["harmonics"]):
            signal += state[offset + 2 * j]
    return signal

def system_matrices(components, v):
    """T, Z, Q and H of the model, dense (states: level, slope, seasonal)."""
    blocks, z, q = [], [], []
    if components.get("trend"):
        blocks.append(np.array([[1.0, 1.0], [0.0, 1.0]])); z += [1.0, 0.0]; q += [v["level"], v["slope"]]
    else:
        blocks.append(np.array([[1.0]])); z += [1.0]; q += [v["level"]]
    P = components.get("period", 0)
    if components.get("seasonal") == "dummy":
        D = np.zeros((P - 1, P - 1)); D[0, :] = -1.0; D[1:, :-1] += np.eye(P - 2)
        blocks.append(D); z += [1.0] + [0.0] * (P - 2); q += [v["seasonal"]] + [0.0] * (P - 2)
    elif components.get("seasonal") == "trig":
        for j in range(1, components["harmonics"] + 1):
            lam = 2 * np.pi * j / P
            if 2 * j == P:
                blocks.append(np.array([[-1.0]])); z += [1.0]; q += [v["seasonal"]]
            else:
                c, s = np.cos(lam), np.sin(lam)
                blocks.append(np.array([[c, s], [-s, c]])); z += [1.0, 0.0]; q += [v["seasonal"]] * 2
    m = sum(b.shape[0] for b in blocks)
    T = np.zeros((m, m)); i = 0
    for b in blocks:
        k = b.shape[0]; T[i:i + k, i:i + k] = b; i += k
    return T, np.array(z), np.diag(q), v["irregular"]

def dense_smoothed_signal(y, components, v):
    """E[Z alpha_t | y] with the initial state a fixed unknown (flat prior):
    the signal is X delta + u with u the zero-start part; delta by GLS."""
    T, Z, Q, H = system_matrices(components, v)
    n, m = len(y), T.shape[0]
    X = np.zeros((n, m)); row = Z.copy()
    for t in range(n):
        X[t] = row; row = row @ T
    C = np.zeros((n, n)); P = np.zeros((m, m))
    for s in range(n):
        w = P @ Z
        for t in range(s, n):
            C[t, s] = C[s, t] = Z @ w; w = T @ w
        P = T @ P @ T.T + Q
    obs = ~np.isnan(y)
    V = C[np.ix_(obs, obs)] + H * np.eye(obs.sum())
    Vi_X = np.linalg.solve(V, X[obs]); Vi_y = np.linalg.solve(V, y[obs])
    delta = np.linalg.solve(X[obs].T @ Vi_X, X[obs].T @ Vi_y)
    resid = np.linalg.solve(V, y[obs] - X[obs] @ delta)
    return X @ delta + C[:, obs] @ resid


def with_gaps(y, gaps):
    y = np.array(y, dtype=float)
    y[list(gaps)] = np.nan
    return y


def random_gaps(rng, n, share, longest):
    gaps = set()
    while len(gaps) < share * n:
        start = int(rng.integers(0, n))
        gaps.update(range(start, min(n, start + int(rng.integers(1, longest + 1)))))
    return sorted(gaps)


def make_cases():
    rng = np.random.default_rng(20240607)
    cases = []
    # Random walk plus noise, 10 % missing in short runs.
    n = 200
    y = np.cumsum(rng.normal(0, 0.7, n)) + rng.normal(0, 1.0, n)
    cases.append(("random-walk", with_gaps(y, random_gaps(rng, n, 0.1, 4)), {},
                  {"irregular": 1.0, "level": 0.5}))
    # Trend plus monthly seasonal (dummy), gaps of one to six.
    n = 144
    t = np.arange(n)
    y = 10 + 0.1 * t + 3 * np.sin(2 * np.pi * t / 12) + np.cumsum(rng.normal(0, 0.3, n)) \
        + rng.normal(0, 0.5, n)
    cases.append(("trend-dummy-12", with_gaps(y, random_gaps(rng, n, 0.12, 6)),
                  {"trend": True, "seasonal": "dummy", "period": 12},
                  {"irregular": 0.25, "level": 0.09, "slope": 0.001, "seasonal": 0.02}))
    # The same series, trigonometric seasonal with three harmonics.
    cases.append(("trend-trig-12", cases[-1][1],
                  {"trend": True, "seasonal": "trig", "period": 12, "harmonics": 3},
                  {"irregular": 0.3, "level": 0.05, "slope": 0.002, "seasonal": 0.01}))
    # A short series.
    y = np.array([3.1, 2.7, np.nan, 3.9, 4.4, 4.1, np.nan, np.nan, 5.2, 5.0, 5.9, 6.3,
                  np.nan, 6.8, 7.4])
    cases.append(("short", y, {"trend": True}, {"irregular": 0.2, "level": 0.1, "slope": 0.01}))
    # One long gap (a quarter of the series) in a quarterly seasonal series.
    n = 240
    t = np.arange(n)
    y = 5 * np.cos(2 * np.pi * t / 4) + np.cumsum(rng.normal(0, 0.4, n)) + rng.normal(0, 1, n)
    cases.append(("long-gap", with_gaps(y, range(100, 160)),
                  {"seasonal": "dummy", "period": 4},
                  {"irregular": 1.0, "level": 0.16, "seasonal": 0.05}))
    # Leading and trailing gaps with a trend.
    n = 120
    y = np.cumsum(0.3 + rng.normal(0, 0.5, n)) + rng.normal(0, 0.8, n)
    cases.append(("end-gaps", with_gaps(y, list(range(0, 15)) + list(range(110, 120)) + [40, 41]),
                  {"trend": True}, {"irregular": 0.6, "level": 0.2, "slope": 0.005}))
    # A long period in trigonometric form with a few harmonics.
    n = 500
    t = np.arange(n)
    y = 2 * np.sin(2 * np.pi * t / 50) + np.sin(4 * np.pi * t / 50 + 1) \
        + np.cumsum(rng.normal(0, 0.1, n)) + rng.normal(0, 0.5, n)
    cases.append(("trig-50", with_gaps(y, random_gaps(rng, n, 0.1, 20)),
                  {"seasonal": "trig", "period": 50, "harmonics": 3},
                  {"irregular": 0.25, "level": 0.01, "seasonal": 0.001}))
    return cases


CASES = make_cases()
# Harmonics of a long period told apart by a few values make the diffuse start
# ill-conditioned: there statsmodels' exact diffuse smoother is 2e-5 off the
# dense reference (its likelihood still agrees), while ours is within 5e-7.
STATSMODELS_DIFFUSE_INEXACT = {"trig-50"}


@pytest.mark.parametrize("name,y,components,variances", CASES, ids=[c[0] for c in CASES])
def test_loglikelihood_and_smoothed_signal_match_statsmodels(name, y, components, variances):
    code, ours = run_check(case_json(y, components, variances))
    assert code == 0, ours
    model = statsmodels_model(y, components)
    res = model.smooth(statsmodels_params(components, variances))
    assert ours["loglike"] == pytest.approx(res.llf, rel=1e-6)
    # The filter alone gives the same likelihood as the smoothing pass.
    assert ours["loglike_filter_only"] == pytest.approx(ours["loglike"], rel=1e-12)
    scale = np.nanstd(y)
    # The smoothed signal against the dense flat-prior conditional mean.
    np.testing.assert_allclose(ours["signal"], dense_smoothed_signal(y, components, variances),
                               rtol=1e-6, atol=1e-6 * scale)
    if name in STATSMODELS_DIFFUSE_INEXACT:
        return
    theirs = statsmodels_signal(res, components)
    np.testing.assert_allclose(ours["signal"], theirs, rtol=1e-6, atol=1e-6 * scale)
    np.testing.assert_allclose(ours["level"], res.smoothed_state[0], rtol=1e-6, atol=1e-6 * scale)


FIT_CASES = [c for c in CASES if c[0] in ("random-walk", "trend-dummy-12", "long-gap", "end-gaps")]


@pytest.mark.parametrize("name,y,components,variances", FIT_CASES, ids=[c[0] for c in FIT_CASES])
def test_fit_reaches_the_statsmodels_optimum(name, y, components, variances):
    code, ours = run_check(case_json(y, components, fit=True))
    assert code == 0, ours
    model = statsmodels_model(y, components)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        res = model.fit(disp=False, maxiter=2000)
    fit = ours["fit"]
    # The same likelihood at the optimum: not worse than statsmodels', and not
    # so much better that one of the two cannot be an optimum of the same function.
    assert fit["loglike"] >= res.llf - 1e-4 * abs(res.llf)
    assert fit["loglike"] - res.llf < 1e-2
    # statsmodels' own likelihood at our variances agrees with ours.
    again = model.smooth(statsmodels_params(components, fit["variances"]))
    assert again.llf == pytest.approx(fit["loglike"], rel=1e-6)


def test_failures_give_fixed_messages():
    # Three present values cannot fit a trend and a monthly seasonal.
    y = [1.0, None, 2.0, 3.0]
    code, out = run_check({"y": y, "trend": True, "fit": True})
    assert code == 2
    assert out["error"].startswith("Attention!\nToo few present values")
    # A period as long as the series.
    code, out = run_check({"y": [1.0, 2.0, 3.0, 4.0, 5.0, 6.0], "seasonal": "dummy", "period": 6,
                           "fit": True})
    assert code == 2
    assert out["error"].startswith("Attention!\nThe seasonal period")
