#!/usr/bin/env python3
"""Solves random scrambles and plots the distribution of their optimal lengths.

    PYTHONPATH=build/release/python python3 examples/plot_distribution.py \\
        --count 20000 --seed 1 out.png

The scrambles are those vintaro_stats draws with the same seed. Prints the histogram and writes
a bar chart (lengths on the x axis, share of scrambles on a logarithmic y axis, so that a bar
of a handful of scrambles in many thousands stays visible, each bar labelled with its count) to
the file named, in the format its extension names: .png, .svg or .pdf. Needs numpy and
matplotlib; no display is used.
"""

import argparse
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)
from matplotlib.ticker import FuncFormatter  # noqa: E402
import numpy as np  # noqa: E402

import vintaro  # noqa: E402

PROGRAM = "plot_distribution.py"
# The chart's formats, by the file name's extension.
FORMATS = {".png": "png", ".svg": "svg", ".pdf": "pdf"}


def main(argv=None):
    parser = argparse.ArgumentParser(prog=PROGRAM, description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=10000, help="scrambles to solve")
    parser.add_argument("--seed", type=int, default=1, help="seed, 0..2**32-1")
    parser.add_argument("--threads", type=int, default=None, help="threads (all cores)")
    parser.add_argument("chart", help="the chart's file: NAME.png, NAME.svg or NAME.pdf")
    args = parser.parse_args(argv)
    if args.count < 1:
        parser.error("--count must be at least 1")
    if not 0 <= args.seed < 2**32:
        parser.error("--seed must lie in 0..4294967295")
    extension = os.path.splitext(args.chart)[1]
    chart_format = FORMATS.get(extension.lower())
    if chart_format is None:
        parser.error(f"the chart's file must end in .png, .svg or .pdf, not {args.chart!r}")

    # Opened before the solving, so that a path that cannot be written costs no time.
    try:
        chart = open(args.chart, "wb")
    except OSError as error:
        return cannot_write(args.chart, error)
    written = False
    try:
        figure = plot(args)
        try:
            figure.savefig(chart, format=chart_format)
            chart.close()
            written = True
        except OSError as error:
            return cannot_write(args.chart, error)
        finally:
            plt.close(figure)
    finally:
        if not written:
            discard(chart, args.chart)
    return 0


def plot(args):
    """Solves the scrambles, prints the histogram and returns the chart of it."""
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

    # Text stays text in an SVG: the labels can be read and searched.
    plt.rcParams["svg.fonttype"] = "none"
    figure, axes = plt.subplots(figsize=(8, 5))
    bars = axes.bar(shown, shares, color="tab:blue")
    for length, bar in zip(shown, bars):
        bar.set_gid(f"bar-{length}")
    labels = axes.bar_label(bars, labels=[str(counts[length]) for length in shown], padding=2)
    for length, label in zip(shown, labels):
        label.set_gid(f"label-{length}")
    axes.set_xticks(shown)
    axes.set_xlabel("optimal solution length (moves)")
    axes.set_ylabel("share of scrambles (logarithmic)")
    # Every bar of at least one scramble reaches well above the axis: the axis starts at a
    # quarter of one scramble's share, and the top leaves room for the tallest bar's label.
    axes.set_yscale("log")
    axes.set_ylim(0.25 / args.count, shares.max() * 3)
    axes.yaxis.set_major_formatter(FuncFormatter(lambda share, _: f"{100 * share:g}%"))
    axes.set_title(f"Optimal lengths of {args.count} random scrambles, seed {args.seed}")
    figure.tight_layout()
    return figure


def discard(chart, path):
    """Closes the chart's file, whatever is left unwritten, and removes what was written of it
    (a device such as /dev/null stays)."""
    try:
        chart.close()
    except OSError:
        pass
    if os.path.isfile(path):
        os.remove(path)


def cannot_write(path, error):
    """One line on standard error saying why `path` could not be written; status 1."""
    print(f"{PROGRAM}: cannot write {path}: {error.strerror or error}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
