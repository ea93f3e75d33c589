#!/usr/bin/env python3
"""Solves random scrambles and plots the distribution of their optimal lengths.

    PYTHONPATH=build/release/python python3 examples/plot_distribution.py \\
        --count 20000 --seed 1 out.png

The scrambles are those vintaro_stats draws with the same seed. Prints the histogram and writes
a bar chart (lengths on the x axis, share of scrambles on the y axis, each bar labelled with its
count) to the PNG file named. Needs numpy and matplotlib; no display is used.
"""

import argparse
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)
from matplotlib.ticker import PercentFormatter  # noqa: E402
import numpy as np  # noqa: E402

import vintaro  # noqa: E402


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=10000, help="scrambles to solve")
    parser.add_argument("--seed", type=int, default=1, help="seed, 0..2**32-1")
    parser.add_argument("--threads", type=int, default=None, help="threads (all cores)")
    parser.add_argument("png", help="the chart's file")
    args = parser.parse_args(argv)
    if args.count < 1:
        parser.error("--count must be at least 1")
    if not 0 <= args.seed < 2**32:
        parser.error("--seed must lie in 0..4294967295")

    scrambles = vintaro.random_scrambles(args.count, args.seed)
    lengths = vintaro.Solver().optimal_lengths(scrambles, threads=args.threads)
    counts = np.bincount(lengths)
    shown = np.arange(lengths.min(), lengths.max() + 1)
    shares = counts[shown] / args.count

    print(f"{args.count} scrambles, seed {args.seed}")
    print("length\tcount\tshare")
    for length, share in zip(shown, shares):
        print(f"{length}\t{counts[length]}\t{share:.2%}")
    print(f"average\t{lengths.mean():.3f}")

    figure, axes = plt.subplots(figsize=(8, 5))
    bars = axes.bar(shown, shares, color="tab:blue")
    axes.bar_label(bars, labels=[str(counts[length]) for length in shown], padding=2)
    axes.set_xticks(shown)
    axes.set_xlabel("optimal solution length (moves)")
    axes.set_ylabel("share of scrambles")
    axes.yaxis.set_major_formatter(PercentFormatter(1.0))
    axes.set_ylim(0, shares.max() * 1.12)
    axes.set_title(f"Optimal lengths of {args.count} random scrambles, seed {args.seed}")
    figure.tight_layout()
    figure.savefig(args.png, format="png")
    plt.close(figure)
    return 0


if __name__ == "__main__":
    sys.exit(main())
