#!/usr/bin/env python3
"""Optimal lengths per second from Python, and what the module adds to the library's own time.

    PYTHONPATH=build/release/python python3 bench/python_bench.py \\
        [--cxx build/release/bench/vintaro_api_bench] [--lengths-table build/release/lengths.table]

Solves the 10,000 scrambles vintaro_stats draws with seed 1 through Solver.optimal_lengths on 1
and 2 threads and prints the rates. With --cxx it also runs the same library calls in C++
(Google Benchmark, bench/api_bench.cpp) and prints both side by side with the module's
overhead per scramble as a share of a solve, measured two ways: on the random scrambles
(Python time minus C++ time), and on 10,000 solved scrambles, where the search costs next to
nothing and what is left is the call, the conversion of the array and the result.
Python and C++ take turns, --repeat times, and each figure is the best of its runs: the
processor time for one thread, the real time for two. With --lengths-table it also times
optimal_lengths through that lengths table on 1 and 2 threads, for 200,000 scrambles, beside the
search's rate.
"""

import argparse
import json
import subprocess
import sys
import time

import numpy as np

import vintaro

COUNT = 10_000


UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def seconds(call, clock):
    start = clock()
    call()
    return clock() - start


def cxx_figures(exe):
    """Seconds per scramble of each library benchmark in one run of the C++ benchmark, by the
    processor time (one thread) or the real time (two threads)."""
    run = subprocess.run(
        [exe, "--benchmark_format=json"], capture_output=True, text=True, check=True
    )
    figures = {}
    for entry in json.loads(run.stdout)["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        time = entry["real_time" if entry["run_name"].endswith("/2/real_time") else "cpu_time"]
        figures[entry["run_name"]] = time * UNITS[entry["time_unit"]] / entry["count"]
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cxx", help="the vintaro_api_bench program, for the comparison")
    parser.add_argument("--repeat", type=int, default=5, help="runs of each Python figure")
    parser.add_argument(
        "--lengths-table", help="a lengths table file, to time it beside the search"
    )
    args = parser.parse_args()

    solver = vintaro.Solver()
    scrambles = vintaro.random_scrambles(COUNT, 1)
    solved = np.zeros((COUNT, 14), dtype=np.int64)
    one = solver.optimal_lengths(scrambles, threads=1)
    assert (solver.optimal_lengths(scrambles, threads=2) == one).all()

    cpu, wall = time.process_time, time.perf_counter
    calls = {
        "lengths 1 thread": (lambda: solver.optimal_lengths(scrambles, threads=1), COUNT, cpu),
        "lengths 2 threads": (lambda: solver.optimal_lengths(scrambles, threads=2), COUNT, wall),
        "lengths, solved scrambles": (
            lambda: solver.optimal_lengths(solved, threads=1),
            COUNT,
            cpu,
        ),
        "solve(), one call each": (lambda: [solver.solve(s) for s in scrambles[:1000]], 1000, cpu),
        # Reading a numpy row and returning a list, without a search: apply with no moves.
        "apply(row, [])": (lambda: [vintaro.apply(s, []) for s in scrambles[:1000]], 1000, cpu),
    }
    # Python and C++ take turns, so that a machine busy with other work slows both alike; each
    # figure is the best of its runs. One thread is timed by the processor time, which other
    # work on the machine disturbs least; two threads by the real time.
    py, cxx = {}, {}
    for _ in range(args.repeat):
        for label, (call, count, clock) in calls.items():
            py[label] = min(py.get(label, float("inf")), seconds(call, clock) / count)
        if args.cxx:
            for name, figure in cxx_figures(args.cxx).items():
                cxx[name] = min(cxx.get(name, float("inf")), figure)
    print(
        f"Python {sys.version.split()[0]}, vintaro {vintaro.__version__}, "
        f"{COUNT} scrambles (seed 1), average optimal length {one.mean():.3f}"
    )
    print(f"optimal_lengths, 1 thread:  {1 / py['lengths 1 thread']:10.0f} scrambles/s")
    print(
        f"optimal_lengths, 2 threads: {1 / py['lengths 2 threads']:10.0f} scrambles/s "
        f"({py['lengths 1 thread'] / py['lengths 2 threads']:.2f}x)"
    )
    if args.lengths_table:
        lengths_table(args, py["lengths 1 thread"])
    if not args.cxx:
        return 0

    pairs = [
        ("lengths 1 thread", "BM_OptimalLengths/1/real_time"),
        ("lengths 2 threads", "BM_OptimalLengths/2/real_time"),
        ("lengths, solved scrambles", "BM_OptimalLengthsSolved"),
        ("solve(), one call each", "BM_Solve"),
    ]
    print()
    print(f"{'per scramble':28} {'Python':>10} {'C++':>10} {'ratio':>7}")
    for label, name in pairs:
        print(
            f"{label:28} {py[label] * 1e6:8.2f}us {cxx[name] * 1e6:8.2f}us "
            f"{py[label] / cxx[name]:7.3f}"
        )
    # What the module does per scramble (read a row, reduce it, write a length) is the same
    # whatever the scramble; on solved scrambles the search is short, so the difference there
    # is the module's share, set against a solve of a random scramble.
    solve = cxx["BM_OptimalLengths/1/real_time"]
    call = py["lengths, solved scrambles"] - cxx["BM_OptimalLengthsSolved"]
    measured = py["lengths 1 thread"] - solve
    single = py["solve(), one call each"] - cxx["BM_Solve"]
    print()
    print(
        f"module overhead per scramble in optimal_lengths: {call * 1e9:.0f} ns, "
        f"{call / solve:.2%} of a solve (on random scrambles: {measured * 1e9:.0f} ns, "
        f"{measured / solve:.2%}, within the noise of the two runs)"
    )
    print(
        f"module overhead of one solve() call from a Python loop: {single * 1e9:.0f} ns "
        f"({single / cxx['BM_Solve']:.2%} of it); reading its numpy row alone, as "
        f"apply(row, []): {py['apply(row, [])'] * 1e9:.0f} ns "
        f"({py['apply(row, [])'] / cxx['BM_Solve']:.2%})"
    )
    return 0


def lengths_table(args, search):
    """optimal_lengths through the lengths table, beside the search's time per scramble."""
    fast = vintaro.Solver(lengths_table=args.lengths_table)
    many = vintaro.random_scrambles(200_000, 2)
    check = vintaro.Solver().optimal_lengths(many[:COUNT], threads=1)
    assert (fast.optimal_lengths(many[:COUNT], threads=1) == check).all()
    cpu, wall = time.process_time, time.perf_counter
    best = {}
    for _ in range(args.repeat):
        for threads, clock in ((1, cpu), (2, wall)):
            taken = seconds(lambda: fast.optimal_lengths(many, threads=threads), clock) / len(many)
            best[threads] = min(best.get(threads, float("inf")), taken)
    print(
        f"with the lengths table, 1 thread:  {1 / best[1]:10.0f} scrambles/s "
        f"({best[1] * 1e6:.2f} us each, {search / best[1]:.1f}x the search)"
    )
    print(
        f"with the lengths table, 2 threads: {1 / best[2]:10.0f} scrambles/s "
        f"({best[1] / best[2]:.2f}x one thread)"
    )


if __name__ == "__main__":
    sys.exit(main())
