#!/usr/bin/python3
"""Accuracy of gap filling: hides seeded runs of values of complete series, fills them with each
method and scores the RMSE at the held-out points. See README.md in this folder."""

import os

for _var in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ.setdefault(_var, "1")

import argparse  # noqa: E402
import hashlib  # noqa: E402
import importlib.util  # noqa: E402
import json  # noqa: E402
import sys  # noqa: E402
import tempfile  # noqa: E402
import time  # noqa: E402

import numpy as np  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gaps  # noqa: E402
import methods as M  # noqa: E402
import report  # noqa: E402
import series as S  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))


def first_existing(paths):
    for p in paths:
        if os.path.exists(p):
            return os.path.normpath(p)
    return None


def default_data():
    return first_existing([os.path.join(REPO, "..", "shared", "data"), os.path.join(REPO, "..", "..", "shared", "data")])


def default_batch():
    rel = os.path.join("build", "src", "cli", "vorel-batch")
    return first_existing(
        [os.path.join(REPO, rel), os.path.join(REPO, "..", "main", rel), os.path.join(REPO, "..", "..", "main", rel)]
    )


def load_plugin(path, reg):
    module_spec = importlib.util.spec_from_file_location(f"accuracy_plugin_{abs(hash(path))}", path)
    mod = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(mod)
    if not hasattr(mod, "register"):
        raise SystemExit(f"{path}: no register(registry) function")
    mod.register(reg)


def cache_key(method, series, regime, index, y, windows):
    h = hashlib.sha1()
    h.update(method.name.encode())
    h.update(str(getattr(method.fill, "version", "")).encode())
    h.update(f"{series.name}|{regime}|{index}|{sorted(windows.items())}|{series.period}".encode())
    h.update(np.ascontiguousarray(y).tobytes())
    return h.hexdigest()


def run(args, reg, out_records):
    series_list = S.all_series(args.data, args.series, args.synthetic_sizes, args.synthetic_seeds)
    methods = reg.select(args.methods)
    if not series_list or not methods:
        raise SystemExit("nothing to run: no series or no method selected")
    print(f"{len(series_list)} series, {len(methods)} methods, regimes {','.join(args.regimes)}, "
          f"{args.patterns} pattern(s) each", file=sys.stderr)
    if args.cache:
        os.makedirs(args.cache, exist_ok=True)
    for s in series_list:
        windows = M.fixed_windows(s.n, s.period, args.window_cap)
        sd = float(np.std(s.values))
        for regime in args.regimes:
            for k in range(args.patterns):
                mask = gaps.make_pattern(s, regime, k, args.seed)
                y = s.values.copy()
                y[mask] = np.nan
                truth = s.values[mask]
                ctx = M.Context(s.name, s.period, windows, args.seed * 1000 + k)
                for m in methods:
                    rec = None
                    path = None
                    if args.cache:
                        path = os.path.join(args.cache, cache_key(m, s, regime, k, y, windows) + ".json")
                        if os.path.exists(path):
                            with open(path, encoding="utf-8") as f:
                                rec = json.load(f)
                    if rec is None and args.cached_only:
                        continue
                    if rec is None:
                        t0 = time.perf_counter()
                        refused = None
                        try:
                            filled = np.asarray(m.fill(y.copy(), ctx), dtype=float)
                        except M.Refused as e:
                            refused = str(e)[:200]
                            filled = M.linear_fill(y)
                        secs = time.perf_counter() - t0
                        if filled.shape != y.shape or not np.all(np.isfinite(filled[mask])):
                            raise RuntimeError(f"{m.name} on {s.name}: no finite fill at every held-out point")
                        if not np.array_equal(filled[~mask], y[~mask]):
                            raise RuntimeError(f"{m.name} on {s.name}: observed values changed")
                        rec = {
                            "errors": (filled[mask] - truth).tolist(),
                            "refused": refused,
                            "seconds": secs,
                        }
                        if path:
                            with open(path, "w", encoding="utf-8") as f:
                                json.dump(rec, f)
                    rec.update(
                        {
                            "series": s.name,
                            "kind": s.kind,
                            "n": s.n,
                            "sd": sd,
                            "regime": regime,
                            "pattern": k,
                            "method": m.name,
                            "windows": windows,
                        }
                    )
                    out_records.append(rec)
            print(f"  {s.name} (N={s.n}) {regime} done", file=sys.stderr)
    return {m.name: {"kind": m.kind, "family": m.family, "r": m.r, "group": m.group} for m in methods}


def parse_list(text, conv=str):
    return [conv(x) for x in text.split(",") if x.strip()] if text else []


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--data", default=default_data(), help="folder of the real series")
    p.add_argument("--batch", default=default_batch(), help="vorel-batch to run")
    p.add_argument("--no-batch", action="store_true", help="leave out Vorel's own methods")
    p.add_argument("--series", help="real series to use, comma-separated (default all complete ones)")
    p.add_argument("--synthetic-sizes", default=",".join(map(str, S.SYNTHETIC_SIZES)))
    p.add_argument("--synthetic-seeds", default=",".join(map(str, S.SYNTHETIC_SEEDS)))
    p.add_argument("--regimes", default=",".join(gaps.REGIMES))
    p.add_argument("--patterns", type=int, default=3, help="seeded gap patterns per series and regime")
    p.add_argument("--seed", type=int, default=1, help="base seed of the gap patterns")
    p.add_argument("--methods", help="shell patterns of method names, comma-separated (default all)")
    p.add_argument("--list-methods", action="store_true")
    p.add_argument("--plugin", action="append", default=[], help="Python file defining register(registry)")
    p.add_argument("--window-cap", type=int, default=500, help="largest window of the fixed-window methods")
    p.add_argument("--cache", help="folder keeping each fill's errors, reused by later runs")
    p.add_argument("--cached-only", action="store_true", help="score only the fills found in the cache")
    p.add_argument("--results", help="write every record as JSON to this file")
    p.add_argument("--from-results", help="render the tables of a results file, running nothing")
    p.add_argument("--markdown", help="write the tables to this file (default: standard output)")
    p.add_argument("--detail", action="store_true", help="also show every single r of each family")
    p.add_argument("--quick", action="store_true", help="a few series, one pattern, projection t0 only")
    p.add_argument("--target-iterative", default="vorel-iter")
    p.add_argument("--target-projection", default="vorel-proj-t0")
    p.add_argument("--target-auto", default="vorel-auto")
    p.add_argument("--target-ssa", default="vorel-iter-best")
    args = p.parse_args()

    targets = {
        "iterative": args.target_iterative,
        "projection": args.target_projection,
        "auto": args.target_auto,
        "best_ssa": args.target_ssa,
    }
    if args.from_results:
        with open(args.from_results, encoding="utf-8") as f:
            saved = json.load(f)
        table = report.Table(saved["records"], saved["methods"])
        emit(args, report.render(table, detail=args.detail, targets=targets))
        return

    args.series = parse_list(args.series) or None
    args.synthetic_sizes = parse_list(args.synthetic_sizes, int)
    args.synthetic_seeds = parse_list(args.synthetic_seeds, int)
    args.regimes = parse_list(args.regimes)
    for r in args.regimes:
        if r not in gaps.REGIMES:
            p.error(f"unknown regime {r!r} (one of {', '.join(gaps.REGIMES)})")
    args.methods = parse_list(args.methods) or None
    if args.quick:
        args.series = args.series or ["co2", "nottem", "ldeaths"]
        args.synthetic_sizes = [300]
        args.synthetic_seeds = [1]
        args.regimes = [r for r in args.regimes if r != "short20"]
        args.patterns = 1
        args.methods = args.methods or ["linear", "sm-*", "vorel-proj-t0-*", "vorel-proj-tL-*", "vorel-iter*", "vorel-state*",
                                        "vorel-auto", "proto-*"]
    if not args.data or not os.path.isdir(args.data):
        p.error("no data folder: give --data DIR")

    with tempfile.TemporaryDirectory(prefix="vorel-accuracy-") as scratch:
        batch = None
        if not args.no_batch:
            if not args.batch or not os.access(args.batch, os.X_OK):
                p.error("no vorel-batch found: give --batch PATH or --no-batch")
            batch = M.Batch(args.batch, scratch)
            print(f"vorel-batch: {args.batch}", file=sys.stderr)
        reg = M.Registry()
        M.register_builtin(reg, batch)
        for path in args.plugin:
            load_plugin(path, reg)
        if args.list_methods:
            for m in reg.select(args.methods):
                print(f"{m.name}\t{m.kind}\t{m.family or ''}")
            return
        records = []
        meta = run(args, reg, records)
    if args.results:
        with open(args.results, "w", encoding="utf-8") as f:
            json.dump({"methods": meta, "records": records}, f)
    table = report.Table(records, meta)
    emit(args, report.render(table, detail=args.detail, targets=targets))


def emit(args, text):
    if args.markdown:
        with open(args.markdown, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        print(text)


if __name__ == "__main__":
    main()
