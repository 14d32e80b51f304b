"""Computations release the GIL, one analysis serves several threads one step
at a time, and Ctrl+C stops Cadzow iterations without changing the analysis."""

import _thread
import threading
import time

import numpy as np
import pytest

import vorel
from conftest import EXAMPLES, assert_same_bits


def long_series(n):
    t = np.arange(n)
    x = np.sin(t / 7.0) + 0.1 * np.cos(t / 3.1)
    x[1000:1010] = np.nan
    return x


def test_other_python_threads_run_while_a_series_is_filled():
    # Long enough to take well over 0.1 s on a fast idle machine.
    x = long_series(2_000_000)
    ticks = []
    stop = threading.Event()

    def tick():
        while not stop.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.002)

    ticker = threading.Thread(target=tick)
    ticker.start()
    time.sleep(0.05)
    begin = time.monotonic()
    vorel.fill(x, 1000, "1-4")
    end = time.monotonic()
    stop.set()
    ticker.join()
    during = [t for t in ticks if begin <= t <= end]
    # With the GIL held the ticker would stop for the whole computation.
    gaps = np.diff([begin, *during, end])
    assert end - begin > 0.1, "the computation was too short to tell"
    assert gaps.max() < (end - begin) / 2, f"the ticker stopped for {gaps.max():.3f} s"


def test_series_filled_in_parallel_threads_equal_those_filled_one_by_one():
    rng = np.random.default_rng(3)
    series = []
    for k in range(4):
        x = long_series(10_000) + rng.normal(0, 0.1, 10_000)
        x[rng.choice(10_000, 30, replace=False)] = np.nan
        series.append(x)
    alone = [vorel.fill(x, 60, "1-4") for x in series]
    results = [None] * len(series)

    def work(k):
        results[k] = vorel.fill(series[k], 60, "1-4")

    threads = [threading.Thread(target=work, args=(k,)) for k in range(len(series))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for k, (a, b) in enumerate(zip(results, alone)):
        assert_same_bits(a, b, f"series {k}")


def test_one_analysis_serves_several_threads_one_step_at_a_time():
    x = vorel.read_series(EXAMPLES / "co2-gaps.txt")
    expected = {L: vorel.fill(x, L, "1-4") for L in (12, 24)}
    a = vorel.Analysis(x, eigentriples="1-4")
    failures = []
    stop = threading.Event()

    def steps(L):
        for _ in range(30):
            a.decompose(window=L)
            a.reconstruct()

    def reads():
        while not stop.is_set():
            try:
                y = a.reconstructed
                if not any(np.array_equal(y, e) for e in expected.values()):
                    failures.append("a reconstruction of no analysis")
                a.eigenvectors
            except vorel.StepNotRunError:
                pass

    workers = [threading.Thread(target=steps, args=(L,)) for L in (12, 24)]
    reader = threading.Thread(target=reads)
    reader.start()
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    stop.set()
    reader.join()
    assert not failures
    a.decompose(window=24)
    assert_same_bits(a.reconstruct(), expected[24], "after the threads")


def test_ctrl_c_stops_the_cadzow_iterations_and_leaves_the_analysis_as_it_was():
    a = vorel.Analysis(long_series(2000), window=50, eigentriples="1-4")
    a.run()
    before = a.reconstructed
    timer = threading.Timer(0.3, _thread.interrupt_main)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            a.cadzow(3000)
    finally:
        timer.cancel()
    # Had the iterations run to their end, their result would be committed.
    assert not a.by_cadzow
    assert_same_bits(a.reconstructed, before, "reconstruction")
    assert a.settings["cadzow"] == 10
    # The analysis goes on.
    a.cadzow(2)
    assert a.by_cadzow
