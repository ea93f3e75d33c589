#!/usr/bin/env python3
"""Optimal lengths per second from Python, and what the module adds to the library's own time.

    PYTHONPATH=build/release/python python3 bench/python_bench.py \\
        [--cxx build/release/bench/vintaro_api_bench]

Solves the 10,000 scrambles vintaro_stats draws with seed 1 through Solver.optimal_lengths on 1
and 2 threads and prints the rates. With --cxx it also runs the same library calls in C++
(Google Benchmark, bench/api_bench.cpp) and prints both side by side with the module's
overhead per scramble as a share of a solve, measured two ways: on the random scrambles
(Python time minus C++ time), and on 10,000 solved scrambles, where the search costs next to
nothing and what is left is the call, the conversion of the array and the result.
Each Python figure is the best of --repeat runs.
"""

import argparse
import json
import subprocess
import sys
import time

import numpy as np

import vintaro

COUNT = 10_000


def best_time(call, repeat):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best


def cxx_figures(exe, repetitions):
    """Seconds per scramble of each library benchmark (the minimum over the repetitions)."""
    run = subprocess.run(
        [exe, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}"],
        capture_output=True,
        text=True,
        check=True,
    )
    figures = {}
    for entry in json.loads(run.stdout)["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        name = entry["run_name"]
        figures[name] = min(figures.get(name, float("inf")), entry["scramble"])
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cxx", help="the vintaro_api_bench program, for the comparison")
    parser.add_argument("--repeat", type=int, default=5, help="runs of each Python figure")
    args = parser.parse_args()

    solver = vintaro.Solver()
    scrambles = vintaro.random_scrambles(COUNT, 1)
    solved = np.zeros((COUNT, 14), dtype=np.int64)
    one = solver.optimal_lengths(scrambles, threads=1)
    assert (solver.optimal_lengths(scrambles, threads=2) == one).all()

    py = {
        "lengths 1 thread": best_time(lambda: solver.optimal_lengths(scrambles, threads=1), args.repeat) / COUNT,
        "lengths 2 threads": best_time(lambda: solver.optimal_lengths(scrambles, threads=2), args.repeat) / COUNT,
        "lengths, solved scrambles": best_time(lambda: solver.optimal_lengths(solved, threads=1), args.repeat) / COUNT,
        "solve(), one call each": best_time(lambda: [solver.solve(s) for s in scrambles[:1000]], args.repeat) / 1000,
    }
    print(f"Python {sys.version.split()[0]}, vintaro {vintaro.__version__}, {COUNT} scrambles (seed 1), "
          f"average optimal length {one.mean():.3f}")
    print(f"optimal_lengths, 1 thread:  {1 / py['lengths 1 thread']:10.0f} scrambles/s")
    print(f"optimal_lengths, 2 threads: {1 / py['lengths 2 threads']:10.0f} scrambles/s "
          f"({py['lengths 1 thread'] / py['lengths 2 threads']:.2f}x)")
    if not args.cxx:
        return 0

    cxx = cxx_figures(args.cxx, args.repeat)
    pairs = [
        ("lengths 1 thread", "BM_OptimalLengths/1/real_time"),
        ("lengths 2 threads", "BM_OptimalLengths/2/real_time"),
        ("lengths, solved scrambles", "BM_OptimalLengthsSolved"),
        ("solve(), one call each", "BM_Solve"),
    ]
    print()
    print(f"{'per scramble':28} {'Python':>10} {'C++':>10} {'ratio':>7}")
    for label, name in pairs:
        print(f"{label:28} {py[label] * 1e6:8.2f}us {cxx[name] * 1e6:8.2f}us {py[label] / cxx[name]:7.3f}")
    solve = cxx["BM_OptimalLengths/1/real_time"]
    measured = py["lengths 1 thread"] - solve
    call = py["lengths, solved scrambles"] - cxx["BM_OptimalLengthsSolved"]
    single = py["solve(), one call each"] - cxx["BM_Solve"]
    print()
    print(f"module overhead per scramble in optimal_lengths: {measured * 1e9:.0f} ns on random scrambles "
          f"({measured / solve:.2%} of a solve), {call * 1e9:.0f} ns on solved ones ({call / solve:.2%})")
    print(f"module overhead of one solve() call: {single * 1e9:.0f} ns ({single / cxx['BM_Solve']:.2%} of it)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
