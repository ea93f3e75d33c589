#!/usr/bin/env python3
"""Cosets per second of the census on a local Dask cluster of one and of two worker processes.

    PYTHONPATH=build/release/python python3 bench/census_bench.py [--classes N] [--repeat R]
                                                                   [--chunk C]

Counts the same N classes of cosets (one coset each: a class is counted through its
representative) with vintaro.distributed.census on a LocalCluster of 1 and then 2 worker
processes (one thread each, on 127.0.0.1), into a fresh results folder every time, and prints
the cosets per second of each and their ratio. Each cluster first runs a small census of other
classes, so that its workers have enumerated the classes before the clock starts. Each figure is
the best of R runs, by the elapsed time of the census call. The classes are cut into ranges of
C (--chunk, 100 by default; the census itself takes 4,096), enough for both workers to have
tasks waiting; with ranges of a few classes the scheduler's and the client's own work per task,
on the same 2 cores, shows in the figure.
"""

import argparse
import sys
import tempfile
import time

from dask.distributed import Client, LocalCluster

from vintaro import distributed

FIRST = 1_000_000  # a stretch of ordinary classes (those at the start hold cosets of few moves)


def rate(workers, classes, repeat, chunk):
    with LocalCluster(
        n_workers=workers,
        threads_per_worker=1,
        processes=True,
        host="127.0.0.1",
        dashboard_address=None,
    ) as cluster, Client(cluster) as client:
        with tempfile.TemporaryDirectory() as warm:
            distributed.census(client, warm, classes=(0, 4 * workers), chunk=1)
        best = None
        for _ in range(repeat):
            with tempfile.TemporaryDirectory() as folder:
                start = time.monotonic()
                report = distributed.census(
                    client, folder, classes=(FIRST, FIRST + classes), chunk=chunk
                )
                elapsed = time.monotonic() - start
            assert report["classes_done"] == classes
            best = elapsed if best is None else min(best, elapsed)
    return classes / best


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--classes", type=int, default=2000, help="classes counted per run (2000)")
    parser.add_argument("--repeat", type=int, default=3, help="runs per figure, best taken (3)")
    parser.add_argument("--chunk", type=int, default=100, help="classes per task (100)")
    options = parser.parse_args()
    one = rate(1, options.classes, options.repeat, options.chunk)
    print(f"1 worker process:  {one:8.1f} cosets per second ({1000 / one:.1f} ms per coset)")
    two = rate(2, options.classes, options.repeat, options.chunk)
    print(f"2 worker processes: {two:8.1f} cosets per second ({1000 / two:.1f} ms per coset)")
    print(f"ratio: {two / one:.2f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
