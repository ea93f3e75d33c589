"""Ctrl-C during a long call: the call stops within a few milliseconds of work, raises, and
returns nothing. The signal is SIGALRM from a timer, whose handler raises KeyboardInterrupt as
Ctrl-C's does; each call is also timed whole, so that "stopped early" does not depend on the
machine's speed."""

import signal
import time

import numpy as np
import pytest

import vintaro

# 20,000 random scrambles: about a second of solving on one thread of the machines it runs on.
ROWS = np.tile(vintaro.random_scrambles(1000, 41).astype(np.int8), (20, 1))


def interrupt(*_):
    raise KeyboardInterrupt


def timed(call):
    start = time.monotonic()
    result = call()
    return time.monotonic() - start, result


def interrupted_after(seconds, call):
    """How long `call` ran when a Ctrl-C-like signal came after `seconds`, or None if it ended
    first."""
    previous = signal.signal(signal.SIGALRM, interrupt)
    start = time.monotonic()
    try:
        signal.setitimer(signal.ITIMER_REAL, seconds)
        call()
        return None
    except KeyboardInterrupt:
        return time.monotonic() - start
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)


CALLS = [
    pytest.param(lambda s, rows: s.optimal_lengths(rows, threads=1), id="optimal_lengths"),
    pytest.param(lambda s, rows: s.lengths_within(rows, 10, threads=1), id="lengths_within"),
    pytest.param(
        lambda s, rows: s.optimal_lengths(rows, threads=2),
        id="two threads",
        marks=pytest.mark.threads,
    ),
]


@pytest.mark.parametrize("call", CALLS)
def test_ctrl_c_stops_many_solves(solver, call):
    whole, lengths = timed(lambda: call(solver, ROWS))
    stopped = interrupted_after(whole / 20, lambda: call(solver, ROWS))
    assert stopped is not None, "the call ended before the signal came"
    assert stopped < whole / 2, (stopped, whole)
    # The solver is whole after the interruption.
    np.testing.assert_array_equal(call(solver, ROWS[:500]), lengths[:500])


def test_ctrl_c_stops_random_draws():
    n = 1_000_000
    # The faster of two calls: the first also pays for the memory the process had not touched.
    whole, head = min(
        (timed(lambda: vintaro.random_scrambles(n, 7)[:100].copy()) for _ in range(2)),
        key=lambda r: r[0],
    )
    stopped = interrupted_after(whole / 20, lambda: vintaro.random_scrambles(n, 7))
    assert stopped is not None, "the call ended before the signal came"
    assert stopped < whole / 2, (stopped, whole)
    np.testing.assert_array_equal(vintaro.random_scrambles(100, 7), head)


def test_ctrl_c_stops_a_statistics_shard():
    whole, report = timed(lambda: vintaro.statistics_shard(20_000, 0, 41, 0, 1))
    stopped = interrupted_after(whole / 20, lambda: vintaro.statistics_shard(20_000, 0, 41, 0, 1))
    assert stopped is not None, "the call ended before the signal came"
    assert stopped < whole / 2, (stopped, whole)
    assert vintaro.statistics_shard(20_000, 0, 41, 0, 1) == report


def test_ctrl_c_stops_passing_over_draws():
    """Passing over 10**15 draws would take months: the signal stops it."""
    stopped = interrupted_after(0.2, lambda: vintaro.sample_cosets(1, 10**15, 10**15 + 1))
    assert stopped is not None and stopped < 5, stopped
    assert vintaro.sample_cosets(1, 3, 5) == vintaro.sample_cosets(1, 0, 5)[3:]
