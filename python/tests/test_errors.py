"""Every wrong argument raises the exception Python code expects, with a message that says
what is wrong; nothing is printed."""

import numpy as np
import pytest

import vintaro

SCRAMBLE = [9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2]
FLOATS = np.zeros((3, 14))

# (call, exception, message) with the solver as the call's argument.
CASES = [
    # solve
    (lambda s: s.solve(SCRAMBLE[:13]), ValueError, "a scramble has 14 dials, not 13"),
    (lambda s: s.solve(SCRAMBLE + [0]), ValueError, "a scramble has 14 dials, not 15"),
    (lambda s: s.solve([]), ValueError, "a scramble has 14 dials, not 0"),
    (lambda s: s.solve(np.zeros(13, np.int32)), ValueError, "a scramble has 14 dials, not 13"),
    (lambda s: s.solve(np.zeros((14, 1), dtype=int)), TypeError, "a dial must be an integer, not numpy.ndarray"),
    (lambda s: s.solve([1.0] * 14), TypeError, "a dial must be an integer, not float"),
    (lambda s: s.solve(np.zeros(14)), TypeError, "a dial must be an integer, not numpy.float64"),
    (lambda s: s.solve(["1"] * 14), TypeError, "a dial must be an integer, not str"),
    (lambda s: s.solve([None] * 14), TypeError, "a dial must be an integer, not NoneType"),
    (lambda s: s.solve(SCRAMBLE[:13] + [0.5]), TypeError, "a dial must be an integer, not float"),
    (lambda s: s.solve("12345678901234"), TypeError, "a scramble must be a sequence of 14 integers, not str"),
    (lambda s: s.solve(b"12345678901234"), TypeError, "a scramble must be a sequence of 14 integers, not bytes"),
    (lambda s: s.solve(None), TypeError, "a scramble must be a sequence of 14 integers, not NoneType"),
    (lambda s: s.solve(7), TypeError, "a scramble must be a sequence of 14 integers, not int"),
    (lambda s: s.solve(set(range(14))), TypeError, "a scramble must be a sequence of 14 integers, not set"),
    # optimal_lengths and lengths_within
    (lambda s: s.optimal_lengths(FLOATS), TypeError, "scrambles must be an integer array, not dtype float64"),
    (lambda s: s.optimal_lengths(FLOATS.astype(bool)), TypeError, "scrambles must be an integer array, not dtype bool"),
    (lambda s: s.optimal_lengths([["a"] * 14]), TypeError, "scrambles must be an integer array, not dtype <U1"),
    (lambda s: s.optimal_lengths(None), TypeError, "scrambles must be an integer array, not dtype object"),
    (lambda s: s.optimal_lengths(np.zeros(14, int)), ValueError, "scrambles must have shape (n, 14), not (14,)"),
    (lambda s: s.optimal_lengths(np.zeros((3, 13), int)), ValueError, "scrambles must have shape (n, 14), not (3, 13)"),
    (lambda s: s.optimal_lengths(np.zeros((2, 3, 14), int)), ValueError, "scrambles must have shape (n, 14), not (2, 3, 14)"),
    (lambda s: s.optimal_lengths(np.zeros((3, 14), int), threads=-1), ValueError, "threads must lie in 0..4294967295, not -1"),
    (lambda s: s.optimal_lengths(np.zeros((3, 14), int), threads=2**32), ValueError, "threads must lie in 0..4294967295, not 4294967296"),
    (lambda s: s.optimal_lengths(np.zeros((3, 14), int), threads=1.5), TypeError, "threads must be an integer, not float"),
    (lambda s: s.optimal_lengths(np.zeros((3, 14), int), threads="2"), TypeError, "threads must be an integer, not str"),
    (lambda s: s.lengths_within(np.zeros((3, 14), int), 9.0), TypeError, "stop must be an integer, not float"),
    (lambda s: s.lengths_within(np.zeros((3, 14), int), None), TypeError, "stop must be an integer, not NoneType"),
    (lambda s: s.lengths_within(FLOATS, 9), TypeError, "scrambles must be an integer array, not dtype float64"),
    (lambda s: s.lengths_within(np.zeros((3, 14), int), 9, threads=-2), ValueError, "threads must lie in 0..4294967295, not -2"),
    # apply
    (lambda s: vintaro.apply(SCRAMBLE, [("UDDD x", 1)]), ValueError, "no move slot is named 'UDDD x'"),
    (lambda s: vintaro.apply(SCRAMBLE, [("UDDD u4", 1)]), ValueError, "no move slot is named 'UDDD u4'"),
    (lambda s: vintaro.apply(SCRAMBLE, [("UDDD u", 1, 2)]), ValueError, "a move is a (name, amount) pair, not 3 items"),
    (lambda s: vintaro.apply(SCRAMBLE, [("UDDD u",)]), ValueError, "a move is a (name, amount) pair, not 1 items"),
    (lambda s: vintaro.apply(SCRAMBLE, [(0, 1)]), TypeError, "a move's name must be a str, not int"),
    (lambda s: vintaro.apply(SCRAMBLE, [("UDDD u", 1.0)]), TypeError, "a move's amount must be an integer, not float"),
    (lambda s: vintaro.apply(SCRAMBLE, ["UDDD u"]), TypeError, "a move must be a (name, amount) pair, not str"),
    (lambda s: vintaro.apply(SCRAMBLE, "UDDD u"), TypeError, "moves must be a sequence of (name, amount) pairs, not str"),
    (lambda s: vintaro.apply(SCRAMBLE, None), TypeError, "moves must be a sequence of (name, amount) pairs, not NoneType"),
    (lambda s: vintaro.apply(SCRAMBLE[:5], []), ValueError, "a scramble has 14 dials, not 5"),
    # parse_moves
    (lambda s: vintaro.parse_moves(None), TypeError, None),
    (lambda s: vintaro.parse_moves(b"UDDD u"), TypeError, None),
    (lambda s: vintaro.scramble_from_moves(None), TypeError, None),
    # random_scrambles
    (lambda s: vintaro.random_scrambles(-1, 1), ValueError, "n must lie in 0..658812288346769700, not -1"),
    (lambda s: vintaro.random_scrambles(2, -1), ValueError, "seed must lie in 0..4294967295, not -1"),
    (lambda s: vintaro.random_scrambles(2, 2**32), ValueError, "seed must lie in 0..4294967295, not 4294967296"),
    (lambda s: vintaro.random_scrambles(2, 1.0), TypeError, "seed must be an integer, not float"),
    (lambda s: vintaro.random_scrambles("2", 1), TypeError, "n must be an integer, not str"),
    # Solver
    (lambda s: vintaro.Solver(5), TypeError, None),
]


@pytest.mark.parametrize("call, error, message", CASES)
def test_wrong_arguments(solver, capfd, call, error, message):
    with pytest.raises(error) as raised:
        call(solver)
    if message is not None:
        assert str(raised.value) == message
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize(
    "text, message",
    [
        ("UDDD q", "not a move name at character 1"),
        ("UDDD", "not a move name at character 1"),
        ("UDDDu", "not a move name at character 1"),
        ("UDDD u DUDD", "not a move name at character 8"),
        ("UDDD u0", "amount out of 1..11 at character 8"),
        ("UDDD u12", "amount out of 1..11 at character 9"),
        ("UDDD u4''", "unexpected character at character 9"),
    ],
)
def test_move_text_faults_name_the_fault(text, message, capfd):
    with pytest.raises(ValueError) as raised:
        vintaro.parse_moves(text)
    assert str(raised.value) == message
    with pytest.raises(ValueError) as raised:
        vintaro.scramble_from_moves(text)
    assert str(raised.value) == message
    assert capfd.readouterr() == ("", "")
