"""Solver(lengths_table=...): the same arrays and solutions as without it, and errors that name
the file. The table is the file the ctest fixture builds once (VINTARO_LENGTHS_TABLE)."""

import os
import pathlib
import signal
import time

import numpy as np
import pytest

import vintaro

pytestmark = pytest.mark.lengths

FILE_SIZE = 2_617_716_736


@pytest.fixture(scope="module")
def lengths_file():
    path = os.environ.get("VINTARO_LENGTHS_TABLE")
    if not path:
        pytest.fail("VINTARO_LENGTHS_TABLE is not set: run these tests through ctest")
    return pathlib.Path(path)


@pytest.fixture(scope="module")
def fast(lengths_file):
    return vintaro.Solver(lengths_table=lengths_file)


def test_arrays_are_the_searchs(solver, fast):
    scrambles = vintaro.random_scrambles(5000, 19)
    expected = solver.optimal_lengths(scrambles)
    assert fast.lengths_source == "loaded" and solver.lengths_source is None
    for threads in (1, 2, None):
        np.testing.assert_array_equal(fast.optimal_lengths(scrambles, threads=threads), expected)
        np.testing.assert_array_equal(fast.lengths_within(scrambles, 0, threads=threads), expected)
    np.testing.assert_array_equal(fast.lengths_within(scrambles, -5), expected)
    # A stop above 0 is the search's own.
    np.testing.assert_array_equal(
        fast.lengths_within(scrambles[:500], 9), solver.lengths_within(scrambles[:500], 9)
    )
    assert fast.optimal_lengths(np.zeros((0, 14), dtype=np.int8)).shape == (0,)


def test_solutions_are_the_searchs(solver, fast, lengths_file):
    for scramble in vintaro.random_scrambles(300, 20):
        assert fast.solve(scramble).text == solver.solve(scramble).text
    with_file = vintaro.Solver(None, str(lengths_file))
    assert with_file.solve([11, 11, 0, 11, 11] + [0] * 9).text == "UDDD u"


def sparse(path, size, head=b""):
    path.write_bytes(head)
    os.truncate(path, size)
    return path


@pytest.mark.parametrize(
    "make, cause",
    [
        (
            lambda d: sparse(d / "short", 10),
            "is short: it has 10 bytes (0.0 GB) of the "
            "2,617,716,736 bytes (2.6 GB) a lengths table has",
        ),
        (
            lambda d: sparse(d / "other", FILE_SIZE, b"not a lengths table"),
            "is damaged: it does not begin as a lengths table of this version does",
        ),
        (lambda d: d / "missing" / "lengths.table", "cannot be written: No such file or directory"),
    ],
    ids=["short", "other", "missing directory"],
)
def test_errors_name_the_file_and_the_cause(tmp_path, make, cause):
    path = make(tmp_path)
    with pytest.raises(vintaro.LengthsTableError) as error:
        vintaro.Solver(lengths_table=path)
    assert isinstance(error.value, OSError)
    assert error.value.filename == str(path)
    assert str(error.value) == f"lengths table {path}: {cause}"
    with pytest.raises(ValueError, match="the lengths table file's path is empty"):
        vintaro.Solver(lengths_table="")


def test_a_slice_that_fails_its_check_raises_instead_of_a_length(tmp_path, lengths_file):
    """A file with the table's header and slice hashes but zeros after them (as one zeroed in
    place): it opens, and every call that needs a slice raises, naming it."""
    path = tmp_path / "zeroed.table"
    with open(lengths_file, "rb") as table, open(path, "wb") as out:
        out.write(table.read(4096 + 248_832 * 8))
    os.truncate(path, FILE_SIZE)
    zeroed = vintaro.Solver(lengths_table=path)
    cause = (
        f"lengths table {path}: is damaged: the bytes of slice 0 do not match their hash: "
        "the file was changed or damaged after it was made"
    )
    for call in (
        lambda: zeroed.lengths_within(np.zeros((1, 14), dtype=np.int8), 0, threads=1),
        lambda: zeroed.optimal_lengths(np.zeros((3, 14), dtype=np.int8), threads=2),
        lambda: zeroed.solve([0] * 14),
    ):
        with pytest.raises(vintaro.LengthsTableError) as error:
            call()
        assert str(error.value) == cause and error.value.filename == str(path)


def test_ctrl_c_stops_a_first_build_and_writes_nothing(tmp_path):
    """The build takes tens of seconds; Ctrl-C a second in stops it at once (the signal is
    SIGALRM, whose handler raises KeyboardInterrupt as Ctrl-C's does)."""

    def interrupt(*_):
        raise KeyboardInterrupt

    previous = signal.signal(signal.SIGALRM, interrupt)
    start = time.monotonic()
    try:
        signal.setitimer(signal.ITIMER_REAL, 1.0)
        with pytest.raises(KeyboardInterrupt):
            vintaro.Solver(lengths_table=tmp_path / "lengths.table")
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    assert time.monotonic() - start < 4
    assert list(tmp_path.iterdir()) == []
