"""Many scrambles on several threads: the same answers for every thread count, and solves from
several Python threads at once (the GIL is released while the library works)."""

import concurrent.futures
import os
import subprocess
import sys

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
        np.testing.assert_array_equal(
            solver.lengths_within(head, stop, threads=np.int64(7)), within
        )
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


def test_first_use_from_two_threads_at_once_does_not_hang():
    """Two threads whose first call is made at the same moment, in a process that has not
    imported numpy before: neither may wait for the other while holding the GIL."""
    code = """
import threading, vintaro
solver = vintaro.Solver()
for target, args in [(solver.solve, ([0] * 14,)), (vintaro.apply, ([0] * 14, []))]:
    start = threading.Barrier(2)
    def first_use():
        start.wait()
        target(*args)
    threads = [threading.Thread(target=first_use) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
print("done")
"""
    for _ in range(3):
        try:
            run = subprocess.run(
                [sys.executable, "-c", code], capture_output=True, text=True, timeout=60
            )
        except subprocess.TimeoutExpired:
            pytest.fail("two threads making their first call hung")
        assert (run.returncode, run.stdout, run.stderr) == (0, "done\n", "")


def test_any_thread_count_runs_on_few_threads():
    """threads far beyond the work (10**9, or one per row) gives the same lengths on at most
    1024 threads: in a child process whose address space leaves room for some 1,500 thread
    stacks, where one per row (thousands) could not start."""
    if os.environ.get("VINTARO_SANITIZED"):
        pytest.skip("the sanitizers' run-time needs an unlimited address space")
    code = """
import resource, sys
import numpy as np, vintaro
solver = vintaro.Solver()
scrambles = vintaro.random_scrambles(3000, 17)
expected = solver.optimal_lengths(scrambles, threads=1)
with open("/proc/self/status") as status:
    size = next(int(line.split()[1]) for line in status if line.startswith("VmSize:")) * 1024
limit = size + 12 * 2**30  # 1536 stacks of 8 MiB; one per row would take 24 GiB
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
for threads in [3000, 10**9, 2**32 - 1]:
    assert (solver.optimal_lengths(scrambles, threads=threads) == expected).all(), threads
    assert (solver.optimal_lengths(np.zeros((3000, 14), int), threads=threads) == 0).all(), threads
print("same")
"""
    if not os.path.exists("/proc/self/status"):
        pytest.skip("no /proc/self/status to read the address space's size from")
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=300)
    assert (run.returncode, run.stdout, run.stderr) == (0, "same\n", "")
