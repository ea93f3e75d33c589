"""examples/plot_distribution.py, run headless: the histogram it prints, the chart it writes in
the format its file name asks for, and what it says when it cannot."""

import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zlib

import numpy as np
import pytest

import vintaro

pytest.importorskip("matplotlib")


def png_size(data):
    """(width, height) of a PNG, after checking its signature and every chunk's CRC."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks = 8, []
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind = data[at + 4 : at + 8]
        body = data[at + 8 : at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length : at + 12 + length])
        assert zlib.crc32(kind + body) == crc, kind
        chunks.append((kind, body))
        at += 12 + length
    assert chunks[0][0] == b"IHDR" and chunks[-1][0] == b"IEND"
    assert any(kind == b"IDAT" for kind, _ in chunks)
    return struct.unpack(">II", chunks[0][1][:8])


def plot(examples_dir, tmp_path, *args):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    return subprocess.run(
        [sys.executable, examples_dir / "plot_distribution.py", *args],
        capture_output=True,
        text=True,
        env=env,
        cwd=tmp_path,
    )


def histogram_text(count, seed):
    """What the example prints for `count` scrambles of `seed`, from the module's own solves."""
    lengths = vintaro.Solver().optimal_lengths(vintaro.random_scrambles(count, seed))
    counts = np.bincount(lengths)
    expected = [f"{count} scrambles, seed {seed}", "length\tcount\tshare"]
    for length in range(lengths.min(), lengths.max() + 1):
        expected.append(f"{length}\t{counts[length]}\t{counts[length] / count:.2%}")
    expected.append(f"average\t{lengths.mean():.3f}")
    return "\n".join(expected) + "\n", counts


def test_plot_example(examples_dir, tmp_path):
    out = tmp_path / "out.png"
    run = plot(examples_dir, tmp_path, "--count", "3000", "--seed", "1", out)
    assert (run.returncode, run.stderr) == (0, "")
    assert run.stdout == histogram_text(3000, 1)[0]

    data = out.read_bytes()
    assert png_size(data) == (800, 500)
    import matplotlib.image

    pixels = matplotlib.image.imread(out)
    assert pixels.shape[:2] == (500, 800)
    assert len(np.unique(pixels.reshape(-1, pixels.shape[2]), axis=0)) > 2, "something is drawn"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["out.png"]


@pytest.mark.parametrize(
    "args, message",
    [
        (["--count", "0", "x.png"], "--count must be at least 1"),
        (["--seed", "-1", "x.png"], "--seed must lie in 0..4294967295"),
        (["--count", "10"], "the following arguments are required: chart"),
        (["x.jpg"], "the chart's file must end in .png, .svg or .pdf, not 'x.jpg'"),
        (["chart"], "the chart's file must end in .png, .svg or .pdf, not 'chart'"),
    ],
)
def test_plot_example_refuses_bad_arguments(examples_dir, tmp_path, args, message):
    run = subprocess.run(
        [sys.executable, examples_dir / "plot_distribution.py", *args],
        capture_output=True,
        text=True,
        cwd=tmp_path,
    )
    assert run.returncode == 2
    assert run.stderr.splitlines()[-1] == f"plot_distribution.py: error: {message}"
    assert list(tmp_path.iterdir()) == []


def test_plot_example_keeps_the_smallest_bars_visible(examples_dir, tmp_path):
    """Seed 5 draws 7 scrambles of length 6 in 20,000: that bar, like every other, rises well
    above the axis in the SVG, and each bar is labelled with its count."""
    run = plot(examples_dir, tmp_path, "--count", "20000", "--seed", "5", "chart.svg")
    assert (run.returncode, run.stderr) == (0, "")
    text, counts = histogram_text(20000, 5)
    assert run.stdout == text
    assert counts[6] == 7

    svg = "{http://www.w3.org/2000/svg}"
    root = ElementTree.parse(tmp_path / "chart.svg").getroot()
    groups = {g.get("id"): g for g in root.iter(f"{svg}g") if g.get("id")}
    # The bars are drawn inside the axes' clip rectangle: its lower edge is the axis.
    clip = next(root.iter(f"{svg}clipPath")).find(f"{svg}rect")
    axis = float(clip.get("y")) + float(clip.get("height"))
    shown = [length for length in range(len(counts)) if counts[length] > 0]
    assert sorted(name for name in groups if name.startswith("bar-")) == sorted(
        f"bar-{length}" for length in shown
    )
    for length in shown:
        path = groups[f"bar-{length}"].find(f"{svg}path").get("d")
        top = min(float(y) for y in re.findall(r"[ML] [-0-9.]+ ([-0-9.]+)", path))
        assert axis - top > 30, f"bar {length} of {counts[length]} rises {axis - top:.1f} px"
        label = groups[f"label-{length}"].find(f".//{svg}text")
        assert label.text == str(counts[length])


def test_plot_example_writes_pdf(examples_dir, tmp_path):
    run = plot(examples_dir, tmp_path, "--count", "300", "--seed", "2", "chart.PDF")
    assert (run.returncode, run.stderr) == (0, "")
    data = (tmp_path / "chart.PDF").read_bytes()
    assert data.startswith(b"%PDF-") and data.rstrip().endswith(b"%%EOF")


@pytest.mark.parametrize(
    "make, reason",
    [
        (lambda d: d / "missing" / "chart.png", "No such file or directory"),
        (lambda d: (d / "dir.png").mkdir() or d / "dir.png", "Is a directory"),
        (
            lambda d: (d / "full.png").symlink_to("/dev/full") or d / "full.png",
            "No space left on device",
        ),
    ],
    ids=["missing directory", "a directory", "full device"],
)
def test_plot_example_says_why_it_cannot_write(examples_dir, tmp_path, make, reason):
    if reason.startswith("No space") and not os.path.exists("/dev/full"):
        pytest.skip("no /dev/full here")
    path = make(tmp_path)
    before = sorted(p.name for p in tmp_path.iterdir())
    run = plot(examples_dir, tmp_path, "--count", "50", path)
    assert run.returncode == 1
    assert run.stderr == f"plot_distribution.py: cannot write {path}: {reason}\n"
    assert sorted(p.name for p in tmp_path.iterdir()) == before
