"""Many scrambles on several threads: the same answers for every thread count, and solves from
several Python threads at once (the GIL is released while the library works)."""

import concurrent.futures

import numpy as np
import pytest

import vintaro

pytestmark = pytest.mark.threads


def test_every_thread_count_gives_the_same_lengths(solver):
    # More scrambles than one block of the conversion, so blocks are joined too.
    scrambles = vintaro.random_scrambles(2**16 + 300, 99)
    one = solver.optimal_lengths(scrambles, threads=1)
    np.testing.assert_array_equal(solver.optimal_lengths(scrambles, threads=2), one)
    head = scrambles[-500:]
    np.testing.assert_array_equal(solver.optimal_lengths(head), one[-500:])
    np.testing.assert_array_equal(solver.optimal_lengths(head, threads=0), one[-500:])
    assert one[-500:].tolist() == [solver.solve(s).length for s in head]
    for stop in [9, 10]:
        within = solver.lengths_within(head, stop, threads=1)
        np.testing.assert_array_equal(solver.lengths_within(head, stop, threads=2), within)
        np.testing.assert_array_equal(solver.lengths_within(head, stop, threads=np.int64(7)), within)
    # More threads than scrambles.
    assert solver.optimal_lengths(head[:3], threads=16).tolist() == one[-500:-497].tolist()


def test_one_solver_from_several_python_threads(solver):
    scrambles = vintaro.random_scrambles(400, 5)
    expected = [solver.solve(s).text for s in scrambles]
    lengths = solver.optimal_lengths(scrambles, threads=1)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        texts = list(pool.map(lambda s: solver.solve(s).text, scrambles))
        batches = list(pool.map(lambda _: solver.optimal_lengths(scrambles, threads=2), range(4)))
    assert texts == expected
    for batch in batches:
        np.testing.assert_array_equal(batch, lengths)
