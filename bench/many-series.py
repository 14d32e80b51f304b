#!/usr/bin/python3
"""Series per second of examples/many_series.py: one core (vorel.fill in a
loop, in a process held to one CPU with OpenBLAS and OpenMP on one thread)
against a LocalCluster of two worker processes of one thread each (the cluster
started beforehand; the time runs from the first task to the last result).
Two sets of series: many short ones (task overhead shows) and fewer long ones.

    bench/many-series.py BUILD_DIR [--short COUNT] [--long COUNT]

Prints a Markdown table. Never run as a test.
"""

import argparse
import importlib.util
import json
import os
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]

# (name, count, length, window, eigentriples)
SETS = {"short": (120, 24, "1-3"), "long": (5000, 200, "1-6")}


def make_series(count, length, seed):
    import numpy as np

    rng = np.random.default_rng(seed)
    series = {}
    t = np.arange(length)
    for k in range(count):
        x = (10 + 3 * np.sin(2 * np.pi * t / 12 + k) + np.cos(2 * np.pi * t / 41)
             + 0.001 * t + rng.normal(0, 0.3, length))
        for _ in range(max(1, length // 100)):
            start = int(rng.integers(0, length - 8))
            x[start:start + int(rng.integers(1, 6))] = np.nan
        series[f"s{k}"] = x
    return series


def one_core(count, length, window, eigentriples):
    """Runs in a child held to one CPU: series per second of a plain loop."""
    os.sched_setaffinity(0, {sorted(os.sched_getaffinity(0))[0]})
    import vorel

    series = make_series(count, length, 1)
    begin = time.perf_counter()
    for x in series.values():
        vorel.fill(x, window, eigentriples)
    return count / (time.perf_counter() - begin)


def two_workers(count, length, window, eigentriples):
    from dask.distributed import Client, LocalCluster

    module_spec = importlib.util.spec_from_file_location("many_series",
                                                  ROOT / "examples" / "many_series.py")
    many_series = importlib.util.module_from_spec(module_spec)
    sys.modules["many_series"] = many_series
    module_spec.loader.exec_module(many_series)
    series = make_series(count, length, 1)
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        # Warm the workers (import, first task) before timing.
        many_series.fill_many(client, dict(list(series.items())[:4]), progress=False,
                              window=window, eigentriples=eigentriples)
        begin = time.perf_counter()
        filled, refused = many_series.fill_many(client, series, progress=False, window=window,
                                                eigentriples=eigentriples)
        elapsed = time.perf_counter() - begin
    assert not refused, refused
    return count / elapsed


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--child":
        print(json.dumps(one_core(*json.loads(sys.argv[2]))))
        return
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("build")
    p.add_argument("--short", type=int, default=2000, help="number of short series (2000)")
    p.add_argument("--long", type=int, default=200, help="number of long series (200)")
    args = p.parse_args()
    python_path = str(Path(args.build).resolve() / "src" / "python")
    os.environ["PYTHONPATH"] = python_path + os.pathsep + os.environ.get("PYTHONPATH", "")
    sys.path.insert(0, python_path)
    single = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    print("| series | count | one core (series/s) | two workers (series/s) | ratio |")
    print("|---|---|---|---|---|")
    for name, count in (("short", args.short), ("long", args.long)):
        length, window, eigentriples = SETS[name]
        job = json.dumps([count, length, window, eigentriples])
        child = subprocess.run([sys.executable, __file__, "--child", job], env=single,
                               capture_output=True, text=True, check=True)
        alone = json.loads(child.stdout)
        cluster = two_workers(count, length, window, eigentriples)
        print(f"| N = {length}, L = {window}, eigentriples {eigentriples} | {count} | "
              f"{alone:.0f} | {cluster:.0f} | {cluster / alone:.2f} |")


if __name__ == "__main__":
    main()
