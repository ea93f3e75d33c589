"""examples/plot_distribution.py, run headless: the histogram it prints and the PNG it writes."""

import os
import struct
import subprocess
import sys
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


def test_plot_example(examples_dir, tmp_path):
    out = tmp_path / "out.png"
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    run = subprocess.run(
        [sys.executable, examples_dir / "plot_distribution.py", "--count", "3000", "--seed", "1", out],
        capture_output=True,
        text=True,
        env=env,
        cwd=tmp_path,
    )
    assert (run.returncode, run.stderr) == (0, "")

    lengths = vintaro.Solver().optimal_lengths(vintaro.random_scrambles(3000, 1))
    counts = np.bincount(lengths)
    expected = ["3000 scrambles, seed 1", "length\tcount\tshare"]
    for length in range(lengths.min(), lengths.max() + 1):
        expected.append(f"{length}\t{counts[length]}\t{100 * counts[length] / 3000:.2f}%")
    expected.append(f"average\t{lengths.mean():.3f}")
    assert run.stdout == "\n".join(expected) + "\n"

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
        (["--count", "10"], "the following arguments are required: png"),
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
