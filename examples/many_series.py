#!/usr/bin/python3
"""Fills the gaps of many series with Vorel on a Dask cluster.

One analysis needs O(N + L^2) memory, so a machine holds one series easily;
thousands of series (station records, sensors, accounts) need many cores. This
script hands the series to the workers of a dask.distributed cluster in
batches, fills each with vorel.fill exactly as one call would, and writes one
result per series while a progress bar counts them.

    many_series.py INPUT OUTPUT [--workers N | --scheduler ADDRESS] [settings]

INPUT is a folder of data files (those matching --pattern, default *.txt), one
series each (--column, --mv, --decimal, --delimiters as vorel-batch reads them),
or a CSV file whose numeric columns are the series (pandas, --index-col). OUTPUT
is then a folder (for each input file a file of the same name: the filled
series, one value per line, written to 17 significant digits so that it reads
back to the bit) or a CSV file (one column per series). The settings are those
of vorel-batch: --window (default N/2 rounded up), --eigentriples (default 1),
--threshold, --covariance, --method, --valid, --priority, --cadzow,
--cadzow-window.

Without --scheduler the script starts a LocalCluster of --workers processes
(default: one per core) with one thread each. With --scheduler it joins a
cluster started elsewhere:

    dask scheduler                           # on one machine; prints tcp://HOST:8786
    dask worker tcp://HOST:8786 --nthreads 1 # on every machine, as often as it has cores
    many_series.py stations/ filled/ --scheduler tcp://HOST:8786 --window 24 --eigentriples 1-4

Each worker needs the vorel module (the python3-vorel package); the files are
read and written by this script, so the workers need no shared folder. A series
that the analysis refuses is reported with the program's message, its result is
not written, and the exit status is 1.

From Python, fill_many() takes any mapping of names to series, and
fill_frame() a pandas DataFrame.
"""

import argparse
import math
import os
import sys
from pathlib import Path

import numpy as np

import vorel

# The settings of vorel.fill that a run may give, named as its keywords.
SETTINGS = ("window", "eigentriples", "threshold", "covariance", "method", "valid", "priority",
            "cadzow", "cadzow_window")


def _fill_batch(batch, settings):
    """On a worker: [(name, series)] -> [(name, filled series or None, message or None)]."""
    import vorel as worker_vorel  # the worker's own installation

    results = []
    for name, x in batch:
        try:
            results.append((name, worker_vorel.fill(x, **settings), None))
        except worker_vorel.AnalysisError as e:
            results.append((name, None, str(e)))
    return results


def _batches(items, size):
    for start in range(0, len(items), size):
        yield items[start:start + size]


class ProgressBar:
    """A text progress bar on a stream: [#####.....] done/total series."""

    def __init__(self, total, stream=None, width=40):
        self.total, self.width = total, width
        self.stream = sys.stderr if stream is None else stream
        self.done = self.refused = 0
        self._draw()

    def advance(self, done, refused):
        self.done += done
        self.refused += refused
        self._draw()

    def close(self):
        self.stream.write("\n")
        self.stream.flush()

    def _draw(self):
        filled = self.width * self.done // self.total if self.total else self.width
        refused = f", {self.refused} refused" if self.refused else ""
        self.stream.write(f"\r[{'#' * filled}{'.' * (self.width - filled)}] "
                          f"{self.done}/{self.total} series{refused}")
        self.stream.flush()


def fill_many(client, series, batch_size=None, progress=True, **settings):
    """Fills every series of a mapping {name: series} on the cluster of a
    dask.distributed Client. Returns ({name: filled series}, {name: message of
    the refusal}). The settings are keywords of vorel.fill; each series gets
    exactly what vorel.fill gives it alone. batch_size series go to one task
    (default: about eight tasks per worker thread, at most 200 series each)."""
    unknown = set(settings) - set(SETTINGS)
    if unknown:
        raise TypeError(f"unknown settings: {', '.join(sorted(unknown))}")
    settings.setdefault("window", None)
    settings.setdefault("eigentriples", 1)
    items = [(name, np.asarray(x, dtype=float)) for name, x in series.items()]
    if batch_size is None:
        threads = max(1, sum(client.nthreads().values()))
        batch_size = min(200, max(1, math.ceil(len(items) / (8 * threads))))
    futures = [client.submit(_fill_batch, batch, settings, pure=False)
               for batch in _batches(items, batch_size)]
    filled, refused = {}, {}
    bar = ProgressBar(len(items)) if progress else None
    from dask.distributed import as_completed

    for future in as_completed(futures):
        results = future.result()
        for name, y, message in results:
            if message is None:
                filled[name] = y
            else:
                refused[name] = message
        if bar:
            bar.advance(len(results), sum(1 for _, _, m in results if m is not None))
        future.release()
    if bar:
        bar.close()
    return filled, refused


def fill_frame(client, frame, **kwargs):
    """Fills every numeric column of a pandas DataFrame (NaN marks a gap).
    Returns (a DataFrame of the filled columns with the frame's index, in the
    frame's order, {column: message of the refusal}); refused columns are left
    out. The keywords are those of fill_many."""
    import pandas as pd

    numeric = frame.select_dtypes(include="number")
    series = {column: numeric[column].to_numpy(dtype=float, na_value=np.nan)
              for column in numeric.columns}
    filled, refused = fill_many(client, series, **kwargs)
    columns = [c for c in numeric.columns if c in filled]
    result = pd.DataFrame({c: filled[c] for c in columns}, index=frame.index, columns=columns)
    return result, refused


def read_folder(folder, pattern="*.txt", **read_options):
    """{file name: series} of every file of folder matching pattern, read by
    vorel.read_series with read_options (column, mv, decimal, delimiters).
    Files the reader refuses come back as {file name: message}."""
    series, refused = {}, {}
    for path in sorted(Path(folder).glob(pattern)):
        if path.is_file():
            try:
                series[path.name] = vorel.read_series(path, **read_options)
            except (vorel.AnalysisError, ValueError) as e:
                refused[path.name] = str(e)
    return series, refused


def write_series(path, y):
    """The filled series, one value per line, to 17 significant digits."""
    np.savetxt(path, y, fmt="%.17g")


def _parse(argv):
    p = argparse.ArgumentParser(
        description="Fill the gaps of many series with Vorel on a Dask cluster.",
        epilog="See the top of this file for a cluster on several machines.")
    p.add_argument("input", help="folder of data files, or a CSV file of series in columns")
    p.add_argument("output", help="folder of filled series, or a CSV file")
    where = p.add_mutually_exclusive_group()
    where.add_argument("--workers", type=int, default=os.cpu_count(),
                       help="worker processes of the local cluster (default: one per core)")
    where.add_argument("--scheduler", help="address of a running scheduler, e.g. tcp://host:8786")
    p.add_argument("--batch", type=int, help="series per task (default: about 8 tasks per thread)")
    p.add_argument("--quiet", action="store_true", help="no progress bar")
    reading = p.add_argument_group("reading (a folder of data files)")
    reading.add_argument("--pattern", default="*.txt", help="names of the data files (*.txt)")
    reading.add_argument("--column", type=int, help="column of the series, from 1 (default 1)")
    reading.add_argument("--column-name", help="column of the series, by its header name")
    reading.add_argument("--mv", default="nan", help="missing-value code (nan)")
    reading.add_argument("--decimal", default="point", choices=["point", "comma"])
    reading.add_argument("--delimiters", default="space,tab",
                         help="subset of space,tab,comma,semicolon")
    reading.add_argument("--index-col", type=int,
                         help="a CSV input: the column (from 0) that holds the index")
    analysis = p.add_argument_group("analysis (as vorel-batch)")
    analysis.add_argument("--window", type=int, help="window length (default N/2 rounded up)")
    analysis.add_argument("--eigentriples", default="1", help="e.g. 1-3,5 (default 1)")
    analysis.add_argument("--threshold", type=int, default=0)
    analysis.add_argument("--covariance", default="svd", choices=["svd", "toeplitz"])
    analysis.add_argument("--method", default="projection", choices=["projection", "pc"])
    analysis.add_argument("--valid", default="cnv", choices=["cnv", "pi"])
    analysis.add_argument("--priority", help="five of 12..16 or their names, in order")
    analysis.add_argument("--cadzow", type=int, help="Cadzow iterations after the reconstruction")
    analysis.add_argument("--cadzow-window", type=int, help="their window length (default L)")
    args = p.parse_args(argv)
    if args.column is not None and args.column_name is not None:
        p.error("--column and --column-name exclude each other")
    return args


def main(argv=None, client=None):
    """The command line; a Client may be given (tests), else one is made."""
    args = _parse(argv)
    settings = {name: getattr(args, name) for name in SETTINGS}
    read_options = dict(mv=args.mv, decimal=args.decimal, delimiters=args.delimiters)
    if args.column_name is not None:
        read_options["column"] = args.column_name
    elif args.column is not None:
        read_options["column"] = args.column

    own = None
    if client is None:
        from dask.distributed import Client, LocalCluster

        if args.scheduler:
            client = own = Client(args.scheduler)
        else:
            cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1,
                                   processes=True, dashboard_address=None)
            client = own = Client(cluster)
    try:
        source = Path(args.input)
        if source.is_dir():
            series, refused = read_folder(source, args.pattern, **read_options)
            filled, failed = fill_many(client, series, batch_size=args.batch,
                                       progress=not args.quiet, **settings)
            refused.update(failed)
            output = Path(args.output)
            output.mkdir(parents=True, exist_ok=True)
            for name, y in filled.items():
                write_series(output / name, y)
        else:
            import pandas as pd

            frame = pd.read_csv(source, index_col=args.index_col, float_precision="round_trip")
            result, refused = fill_frame(client, frame, batch_size=args.batch,
                                         progress=not args.quiet, **settings)
            result.to_csv(args.output, float_format="%.17g")
            filled = result.columns
    finally:
        if own is not None:
            cluster = own.cluster
            own.close()
            if cluster is not None and not args.scheduler:
                cluster.close()
    for name, message in sorted(refused.items()):
        print(f"{name}: {message}", file=sys.stderr)
    print(f"{len(filled)} series filled, {len(refused)} refused", file=sys.stderr)
    return 1 if refused else 0


# Imported as a module (from a test, or a notebook), the functions sent to the
# workers travel by value, so that the workers need vorel only, not this file.
if __name__ != "__main__":
    try:
        import cloudpickle

        cloudpickle.register_pickle_by_value(sys.modules[__name__])
    except (ImportError, AttributeError):
        pass

if __name__ == "__main__":
    sys.exit(main())
