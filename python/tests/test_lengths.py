"""optimal_lengths, lengths_within and random_scrambles against solve, numpy's own MT19937 and
the statistics program's report for the same seed."""

import json
import subprocess
import time

import numpy as np
import pytest

import vintaro

# The integer part of 2**32 / 12: each dial value's share of the 32-bit engine outputs.
DIAL_SHARE = 357_913_941


def draws_by_numpy(n, seed):
    """The first n scrambles of vintaro_stats, drawn independently: numpy's legacy RandomState
    seeds MT19937 as std::mt19937 does; outputs whose quotient would be 12 are redrawn."""
    outputs = np.random.RandomState(seed).randint(0, 2**32, size=n * 20, dtype=np.uint32)
    dials = outputs // DIAL_SHARE
    dials = dials[dials < 12]
    assert dials.size >= n * 14
    return dials[: n * 14].reshape(n, 14).astype(np.int64)


@pytest.mark.parametrize("seed", [0, 1, 5489, 2**32 - 1])
def test_random_scrambles_are_the_statistics_draws(seed):
    scrambles = vintaro.random_scrambles(500, seed)
    assert scrambles.shape == (500, 14) and scrambles.dtype == np.int64
    np.testing.assert_array_equal(scrambles, draws_by_numpy(500, seed))
    # A prefix of a longer run, whatever n.
    np.testing.assert_array_equal(vintaro.random_scrambles(20, seed), scrambles[:20])


def test_random_scrambles_known_first_draw():
    # The README's example session starts with the first scramble of MT19937's default seed.
    assert vintaro.random_scrambles(1, 5489).tolist() == [
        [9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2]
    ]
    assert vintaro.random_scrambles(0, 1).shape == (0, 14)


def test_optimal_lengths_match_solve(solver):
    scrambles = vintaro.random_scrambles(300, 11)
    lengths = solver.optimal_lengths(scrambles)
    assert lengths.dtype == np.int8 and lengths.shape == (300,)
    assert lengths.tolist() == [solver.solve(s).length for s in scrambles]
    assert solver.optimal_lengths(np.zeros((0, 14), dtype=np.int64)).shape == (0,)
    assert solver.optimal_lengths([[0] * 14, [11, 11, 0, 11, 11] + [0] * 9]).tolist() == [0, 1]


def test_every_integer_dtype_and_layout(solver):
    scrambles = vintaro.random_scrambles(200, 12)
    expected = solver.optimal_lengths(scrambles)
    shift = np.arange(-7, 7) * 12  # whole turns, to each dial its own
    forms = {
        "list": scrambles.tolist(),
        "shifted": scrambles + shift,
        "negative": scrambles - 120,
        "fortran": np.asfortranarray(scrambles),
        "strided": np.repeat(scrambles, 2, axis=0)[::2],
        "columns reversed twice": scrambles[:, ::-1][:, ::-1],
        "big-endian": scrambles.astype(">i4"),
        "uint64 near the top": scrambles.astype(np.uint64) + np.uint64(2**64 - 16),  # 0 mod 12
        "int64 near the bottom": scrambles.astype(np.int64) - 12 * 2**59,
    }
    for dtype in [np.int8, np.int16, np.int32, np.int64, np.uint8, np.uint16, np.uint32, np.uint64]:
        forms[np.dtype(dtype).name] = scrambles.astype(dtype)
    for name, form in forms.items():
        np.testing.assert_array_equal(solver.optimal_lengths(form), expected, err_msg=name)
        np.testing.assert_array_equal(
            solver.lengths_within(form, 9), solver.lengths_within(scrambles, 9), err_msg=name
        )


def test_batch_calls_take_what_solve_takes(solver):
    base = vintaro.random_scrambles(4, 31).tolist()
    rows = [
        [v + 12 * 2**70 for v in base[0]],  # beyond 64 bits
        [v - 12 * 2**90 for v in base[1]],
        tuple(np.int16(v) for v in base[2]),  # numpy integers, in a tuple
        [True] * 14,
        base[3],
    ]
    expected = [solver.solve(row).length for row in rows]
    assert solver.optimal_lengths(rows).tolist() == expected
    assert solver.optimal_lengths(np.array(rows, dtype=object)).tolist() == expected
    assert solver.lengths_within(rows, 9).tolist() == [
        solver.lengths_within([r], 9)[0] for r in rows
    ]
    for empty in [[], (), np.zeros((0, 14), np.uint8)]:
        lengths = solver.optimal_lengths(empty)
        assert (lengths.shape, lengths.dtype) == ((0,), np.int8)
        assert solver.lengths_within(empty, 9).shape == (0,)


@pytest.mark.parametrize("dtype", [np.int16, np.int32, np.int64, np.uint64])
def test_unaligned_rows_are_read_alike(solver, dtype):
    """An array over a buffer may put its items at any address: they are read as bytes."""
    scrambles = vintaro.random_scrambles(40, 8)
    raw = bytearray(1) + scrambles.astype(dtype).tobytes()
    unaligned = np.frombuffer(raw, dtype, offset=1).reshape(40, 14)
    assert unaligned.ctypes.data % np.dtype(dtype).alignment != 0
    np.testing.assert_array_equal(
        solver.optimal_lengths(unaligned), solver.optimal_lengths(scrambles)
    )
    assert solver.solve(unaligned[7]).text == solver.solve(scrambles[7]).text


def test_lengths_within(solver):
    scrambles = vintaro.random_scrambles(300, 13)
    optimal = solver.optimal_lengths(scrambles)
    for stop in [0, -1, -(2**70)]:
        np.testing.assert_array_equal(solver.lengths_within(scrambles, stop), optimal)
    previous = optimal
    for stop in range(1, 16):
        within = solver.lengths_within(scrambles, stop)
        # A stop at or below the optimal length finds the optimal length; a higher stop ends at
        # the first solution short enough, never shorter than optimal.
        assert (within >= optimal).all() and (
            within[optimal >= stop] == optimal[optimal >= stop]
        ).all()
        assert (within[within > optimal] <= stop).all() or stop < 0
        previous = within
    # Beyond the longest solution every stop is the same search.
    np.testing.assert_array_equal(solver.lengths_within(scrambles, 2**80), previous)
    np.testing.assert_array_equal(solver.lengths_within(scrambles, np.int64(1000)), previous)


def expected_report(scrambles, lengths):
    """The statistics program's report after its "Took" line, made from the lengths."""
    histogram = np.bincount(lengths, minlength=15)
    lines = [f"{length}\t{count}" for length, count in enumerate(histogram)]
    lines.append("Average: %.6g" % lengths.mean())
    below = np.flatnonzero(lengths < 14)
    above = np.flatnonzero(lengths > 0)
    easiest = scrambles[below[lengths[below].argmin()]] if below.size else np.zeros(14, int)
    hardest = scrambles[above[lengths[above].argmax()]] if above.size else np.zeros(14, int)
    lines.append(f"Easiest scramble ({min(14, lengths.min())} moves):")
    lines.append("".join(f" {v}" for v in easiest))
    lines.append(f"Hardest scramble ({max(0, lengths.max())} moves):")
    lines.append("".join(f" {v}" for v in hardest))
    return "\n".join(lines) + "\n"


def stats_with_options(exe, count, stop, seed, cwd):
    """The JSON report of a seeded run, or None when the program takes no such options."""
    run = subprocess.run(
        [exe, "--count", str(count), "--stop", str(stop), "--seed", str(seed), "--format", "json"],
        capture_output=True,
        text=True,
        cwd=cwd,
        stdin=subprocess.DEVNULL,
    )
    if run.returncode == 2:
        return None
    assert run.returncode == 0, run.stderr
    start = run.stdout.index("{")
    return json.loads(run.stdout[start:])


def stats_by_calendar(exe, count, stop, cwd):
    """(seed, report after the "Took" line) of the program started without arguments: its seed
    is the calendar second it started in, known when the run began and ended in one second."""
    for _ in range(20):
        before = int(time.time())
        run = subprocess.run(
            [exe], input=f"{count} {stop}\n", capture_output=True, text=True, cwd=cwd, check=True
        )
        if int(time.time()) == before:
            report = run.stdout[run.stdout.index("\nTook ") + 1 :]
            return before, report[report.index("\n") + 1 :]
        time.sleep(0.2)
    pytest.fail("no run of the statistics program began and ended within one second")


@pytest.mark.parametrize("stop", [0, 9])
def test_lengths_match_a_statistics_run(solver, stats_exe, tmp_path, stop):
    count = 2000
    report = stats_with_options(stats_exe, count, stop, 424242, tmp_path)
    if report is not None:
        scrambles = vintaro.random_scrambles(count, 424242)
        lengths = solver.lengths_within(scrambles, stop)
        assert report["histogram"] == np.bincount(lengths, minlength=15).tolist()
        assert report["average"] == pytest.approx(lengths.mean())
        easiest = int(np.argmin(lengths))
        hardest = int(np.argmax(lengths))
        assert (report["easiest"]["index"], report["easiest"]["length"]) == (
            easiest,
            lengths[easiest],
        )
        assert report["easiest"]["scramble"] == scrambles[easiest].tolist()
        assert (report["hardest"]["index"], report["hardest"]["length"]) == (
            hardest,
            lengths[hardest],
        )
        assert report["hardest"]["scramble"] == scrambles[hardest].tolist()
    else:
        seed, text = stats_by_calendar(stats_exe, count, stop, tmp_path)
        scrambles = vintaro.random_scrambles(count, seed)
        assert text == expected_report(scrambles, solver.lengths_within(scrambles, stop))
