"""examples/many_series.py on a LocalCluster of two worker processes: every
series filled on the cluster equals vorel.fill run alone, to the bit, from a
mapping, a folder of data files and a DataFrame; refusals come back with the
program's message.

Dask's workers run OpenBLAS on one thread, and OpenBLAS's results change in
their last bits with its thread count; "alone" is therefore this process run
with OPENBLAS_NUM_THREADS=1 too (as ctest runs it)."""

import importlib.util
import os
import shutil
import subprocess
import sys
import time

import numpy as np
import pytest

import vorel
from conftest import ROOT, assert_same_bits

distributed = pytest.importorskip("distributed")
pd = pytest.importorskip("pandas")

pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")


def load_example():
    module_spec = importlib.util.spec_from_file_location("many_series", ROOT / "examples" / "many_series.py")
    module = importlib.util.module_from_spec(module_spec)
    sys.modules["many_series"] = module
    module_spec.loader.exec_module(module)
    return module


many_series = load_example()


@pytest.fixture(scope="module")
def client():
    if os.environ.get("OPENBLAS_NUM_THREADS") != "1":
        pytest.fail("run with OPENBLAS_NUM_THREADS=1, the thread count of Dask's workers: "
                    "OpenBLAS's results differ in their last bits between thread counts")
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       dashboard_address=None)
    with distributed.Client(cluster) as c:
        yield c
    cluster.close()


def short_series(count, seed=5):
    """count series of 30 to 120 points: a seasonal wave with noise and gaps."""
    rng = np.random.default_rng(seed)
    series = {}
    for k in range(count):
        n = int(rng.integers(30, 121))
        t = np.arange(n)
        x = 10 + 3 * np.sin(2 * np.pi * t / 12 + k) + 0.02 * t + rng.normal(0, 0.3, n)
        x[rng.choice(n, int(rng.integers(1, 6)), replace=False)] = np.nan
        series[f"s{k:03d}"] = x
    return series


def alone(x, **settings):
    try:
        return vorel.fill(x, **settings), None
    except vorel.AnalysisError as e:
        return None, str(e)


def test_a_few_hundred_series_on_two_workers_equal_fill_alone(client):
    assert len(client.scheduler_info()["workers"]) == 2
    series = short_series(300)
    # Two series the analysis refuses, each with its own message.
    series["short"] = np.array([1.0, 2.0])
    series["gappy"] = np.r_[1.0, np.full(20, np.nan), 2.0]
    settings = dict(window=12, eigentriples="1-3", threshold=2)
    filled, refused = many_series.fill_many(client, series, progress=False, **settings)
    assert len(filled) + len(refused) == len(series) == 302
    for name, x in series.items():
        y, message = alone(x, **settings)
        if message is None:
            assert_same_bits(filled[name], y, name)
        else:
            assert refused[name] == message
    assert set(refused) >= {"short", "gappy"}
    assert "Source series length is too small" in refused["short"]


def test_a_folder_of_data_files(client, tmp_path, capsys):
    source, output = tmp_path / "in", tmp_path / "out"
    source.mkdir()
    series = short_series(40, seed=9)
    for name, x in series.items():
        np.savetxt(source / f"{name}.txt", x, fmt="%.17g", header="level", comments="")
    (source / "broken.txt").write_text("level\n1.2.3\n4\n5\n")  # a reading refusal
    (source / "notes.csv").write_text("not a series\n")  # not matched by the pattern
    status = many_series.main([str(source), str(output), "--window", "10", "--eigentriples",
                               "1-3", "--cadzow", "2", "--threshold", "3"], client=client)
    assert status == 1
    err = capsys.readouterr().err
    assert "40/40 series" in err and "[" + "#" * 40 + "]" in err
    assert "broken.txt: Attention!\nData reading/conversion error occured." in err
    assert "40 series filled, 1 refused" in err
    assert sorted(p.name for p in output.iterdir()) == sorted(f"{n}.txt" for n in series)
    for name, x in series.items():
        y, _ = alone(vorel.read_series(source / f"{name}.txt"), window=10, eigentriples="1-3",
                     cadzow=2, threshold=3)
        assert_same_bits(np.loadtxt(output / f"{name}.txt"), y, name)


def test_the_columns_of_a_dataframe(client, tmp_path):
    series = short_series(25, seed=11)
    n = 60
    frame = pd.DataFrame({name: x[:n] for name, x in series.items() if len(x) >= n},
                         index=pd.date_range("2001-01-01", periods=n, freq="MS"))
    frame["station"] = "north"  # not a series
    result, refused = many_series.fill_frame(client, frame, window=12, eigentriples="1-2",
                                             threshold=2, progress=False)
    numeric = [c for c in frame.columns if c != "station"]
    assert list(result.columns) == [c for c in numeric if c not in refused]
    assert len(result.columns) >= len(numeric) - 2
    assert result.index.equals(frame.index)
    for column in result.columns:
        y, _ = alone(frame[column].to_numpy(), window=12, eigentriples="1-2", threshold=2)
        assert_same_bits(result[column].to_numpy(), y, column)

    # The same from the command line, CSV in and out.
    data, out = tmp_path / "frame.csv", tmp_path / "filled.csv"
    frame.to_csv(data, float_format="%.17g")
    status = many_series.main([str(data), str(out), "--index-col", "0", "--window", "12",
                               "--eigentriples", "1-2", "--threshold", "2", "--quiet"],
                              client=client)
    assert status == (1 if refused else 0)
    written = pd.read_csv(out, index_col=0, float_precision="round_trip")
    assert list(written.columns) == list(result.columns)
    for column in result.columns:
        assert_same_bits(written[column].to_numpy(), result[column].to_numpy(), column)


def test_a_cluster_of_dask_scheduler_and_dask_worker_processes(tmp_path):
    # The command line as the README gives it, on a scheduler and two workers
    # started as separate processes, as on other machines.
    dask = shutil.which("dask")
    if dask is None:
        pytest.skip("the dask command is not installed")
    address_file = tmp_path / "scheduler.json"
    common = ["--no-dashboard", "--scheduler-file", str(address_file)]
    processes = [subprocess.Popen([dask, "scheduler", "--host", "127.0.0.1", "--port", "0",
                                   *common], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
    try:
        for _ in range(2):
            processes.append(subprocess.Popen(
                [dask, "worker", "--nthreads", "1", "--host", "127.0.0.1", *common],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for _ in range(600):
            if address_file.exists() and address_file.stat().st_size > 0:
                break
            time.sleep(0.1)
        with distributed.Client(scheduler_file=str(address_file), timeout=60) as c:
            c.wait_for_workers(2, timeout=60)
            address = c.scheduler.address
        source, output = tmp_path / "in", tmp_path / "out"
        source.mkdir()
        series = short_series(30, seed=13)
        for name, x in series.items():
            np.savetxt(source / f"{name}.txt", x, fmt="%.17g", header="level", comments="")
        run = subprocess.run([sys.executable, str(ROOT / "examples" / "many_series.py"),
                              str(source), str(output), "--scheduler", address, "--window", "10",
                              "--eigentriples", "1-3", "--threshold", "3"],
                             capture_output=True, text=True, timeout=300)
        assert run.returncode == 0, run.stderr
        assert "30/30 series" in run.stderr
        for name, x in series.items():
            y, _ = alone(vorel.read_series(source / f"{name}.txt"), window=10,
                         eigentriples="1-3", threshold=3)
            assert_same_bits(np.loadtxt(output / f"{name}.txt"), y, name)
    finally:
        for p in reversed(processes):
            p.terminate()
        for p in reversed(processes):
            try:
                p.wait(timeout=30)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
