"""Whole cosets from Python against the solver, position by position, and the classes."""

import numpy as np
import pytest

import vintaro


def test_a_cosets_distances_are_the_solvers_optimal_lengths(solver):
    rng = np.random.default_rng(7)
    for scramble in vintaro.random_scrambles(4, 99):
        coset = vintaro.coset_of(scramble)
        distances = vintaro.coset_distances(coset)
        assert distances.dtype == np.uint8 and distances.shape == (12**6,)
        counts = vintaro.coset_histogram(coset)
        assert list(counts) == np.bincount(distances, minlength=13).tolist()
        assert sum(counts) == vintaro.COSET_SIZE
        at = rng.integers(0, 12**6, 60)
        members = np.array([vintaro.coset_member(coset, int(i)) for i in at])
        assert all(vintaro.coset_of(m) == coset for m in members)
        np.testing.assert_array_equal(solver.optimal_lengths(members), distances[at])


def test_invariants_are_the_differences_within_the_groups():
    scramble = [0, 5, 0, 7, 4, 9, 0, 11, 0, 3, 4, 5, 6, 7]
    assert vintaro.coset_of(scramble) == (1, 3, 5, 7, 10, 11, 1, 2)
    assert vintaro.coset_of(np.array(scramble) + 24) == (1, 3, 5, 7, 10, 11, 1, 2)
    # Invariants are reduced into 0..11 like dials; the coset of equal groups is the table's.
    assert vintaro.coset_histogram([12, -12, 0, 0, 24, 0, 0, np.int64(0)])[:7] == (
        1,
        154,
        10291,
        266136,
        1858614,
        850068,
        720,
    )


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: vintaro.coset_histogram([0] * 7), ValueError),
        (lambda: vintaro.coset_histogram("01234567"), TypeError),
        (lambda: vintaro.coset_histogram([0.5] * 8), TypeError),
        (lambda: vintaro.coset_member([0] * 8, 12**6), ValueError),
        (lambda: vintaro.coset_member([0] * 8, -1), ValueError),
        (lambda: vintaro.coset_member([0] * 8, 1.0), TypeError),
        (lambda: vintaro.coset_of([0] * 13), ValueError),
        (lambda: vintaro.CosetClasses().range(5, 4), ValueError),
    ],
)
def test_bad_arguments(call, error):
    with pytest.raises(error):
        call()


def test_classes_in_python_as_in_the_library():
    classes = vintaro.CosetClasses()
    assert len(classes) == 13_635_404
    some = classes.range(4_000_000, 4_000_500)
    assert len(some) == 500
    assert sum(size for _, size in some) == classes.cosets(4_000_000, 4_000_500)
    assert all(32 % size == 0 for _, size in some)
    numbers = [int("".join(f"{x:x}" for x in invariants), 12) for invariants, _ in some]
    assert numbers == sorted(numbers) and len(set(numbers)) == 500
    assert classes.range(0, 2) == [((0,) * 8, 1), ((0,) * 7 + (1,), 16)]


def test_sampled_cosets_are_those_of_the_statistics_draws():
    drawn = [vintaro.coset_of(s) for s in vintaro.random_scrambles(40, 5)]
    assert vintaro.sample_cosets(5, 0, 40) == drawn
    assert vintaro.sample_cosets(5, 13, 29) == drawn[13:29]
    assert vintaro.sample_cosets(5, 7, 7) == []
    with pytest.raises(ValueError):
        vintaro.sample_cosets(5, 8, 7)
    with pytest.raises(ValueError):
        vintaro.sample_cosets(2**32, 0, 1)
