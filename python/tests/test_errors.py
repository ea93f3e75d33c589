"""Every wrong argument raises the exception Python code expects, with a message that says
what is wrong; nothing is printed."""

import json
import subprocess
import sys
import warnings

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
    (lambda s: s.solve(np.array(5)), TypeError, "a scramble must be a sequence of 14 integers, not a numpy array of shape ()"),
    # optimal_lengths and lengths_within
    (lambda s: s.optimal_lengths(FLOATS), TypeError, "scrambles must be an integer array, not dtype float64"),
    (lambda s: s.optimal_lengths([["a"] * 14]), TypeError, "scrambles must be an integer array, not dtype <U1"),
    (lambda s: s.optimal_lengths(None), TypeError, "scrambles must be an integer array, not dtype object"),
    (lambda s: s.optimal_lengths(np.zeros(14, int)), ValueError, "scrambles must have shape (n, 14), not (14,)"),
    (lambda s: s.optimal_lengths(np.zeros((3, 13), int)), ValueError, "scrambles must have shape (n, 14), not (3, 13)"),
    (lambda s: s.optimal_lengths(np.zeros((2, 3, 14), int)), ValueError, "scrambles must have shape (n, 14), not (2, 3, 14)"),
    (lambda s: s.optimal_lengths(np.zeros((3, 13), object)), ValueError, "scrambles must have shape (n, 14), not (3, 13)"),
    # Rows numpy cannot make an integer array of are read as solve reads one, and named.
    (lambda s: s.optimal_lengths([[0] * 14, [0] * 13]), ValueError, "scrambles[1]: a scramble has 14 dials, not 13"),
    (lambda s: s.optimal_lengths([[2**70] * 14, [0.5] * 14]), TypeError, "scrambles[1]: a dial must be an integer, not float"),
    (lambda s: s.optimal_lengths([[2**70] * 14, None]), TypeError, "scrambles[1]: a scramble must be a sequence of 14 integers, not NoneType"),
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
    (lambda s: vintaro.Solver.solve(5, SCRAMBLE), TypeError, "expected a Solver, not int"),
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


class RaisingIndex:
    """An integer-like object whose __index__ raises the error it was given."""

    def __init__(self, error):
        self.error = error

    def __index__(self):
        raise self.error


ZEROS = np.zeros((2, 14), int)


@pytest.mark.parametrize(
    "call",
    [
        lambda s, x: s.solve([x] + [0] * 13),
        lambda s, x: s.optimal_lengths([[x] + [0] * 13]),
        lambda s, x: s.optimal_lengths(ZEROS, threads=x),
        lambda s, x: s.lengths_within(ZEROS, x),
        lambda s, x: vintaro.apply(SCRAMBLE, [("UDDD u", x)]),
        lambda s, x: vintaro.random_scrambles(x, 1),
        lambda s, x: vintaro.random_scrambles(1, x),
    ],
)
@pytest.mark.parametrize("error", [KeyboardInterrupt(), ValueError("mine"), TypeError("mine too")])
def test_an_exception_from_index_comes_through_as_it_is(solver, call, error):
    with pytest.raises(type(error)) as raised:
        call(solver, RaisingIndex(error))
    assert raised.value is error


@pytest.mark.parametrize(
    "call",
    [
        lambda: vintaro.parse_moves("UDDD u \ud800"),
        lambda: vintaro.scramble_from_moves("\udcff"),
        lambda: vintaro.apply(SCRAMBLE, [("UDDD \ud800", 1)]),
    ],
)
def test_text_utf8_cannot_hold_says_so(call):
    with pytest.raises(UnicodeEncodeError) as raised:
        call()
    assert "surrogates not allowed" in str(raised.value)


def test_booleans_are_the_integers_1_and_0_everywhere(solver):
    ones = solver.solve([1] * 14).length
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert solver.solve(np.ones(14, bool)).length == ones
        assert solver.solve([np.True_] * 14).length == ones
        assert solver.optimal_lengths(np.ones((3, 14), bool)).tolist() == [ones] * 3
        assert solver.optimal_lengths([[True] * 14]).tolist() == [ones]
        assert solver.lengths_within(np.zeros((1, 14), bool), np.True_).tolist() == [0]
        assert vintaro.apply([0] * 14, [("UDDD u", np.True_)]) == vintaro.apply([0] * 14, [("UDDD u", 1)])
        assert vintaro.random_scrambles(True, False).tolist() == vintaro.random_scrambles(1, 0).tolist()


def test_objects_never_initialised_raise_type_error():
    """Made by __new__ alone, whose __init__ never ran: every use is a TypeError (run in a child
    process, where a crash would end only the child)."""
    code = """
import json, vintaro
uses = {
    "Solver.solve": lambda: vintaro.Solver.__new__(vintaro.Solver).solve([0] * 14),
    "Solver.optimal_lengths": lambda: vintaro.Solver.__new__(vintaro.Solver).optimal_lengths([[0] * 14]),
    "Solver.lengths_within": lambda: vintaro.Solver.__new__(vintaro.Solver).lengths_within([[0] * 14], 3),
    "Solution.length": lambda: vintaro.Solution.__new__(vintaro.Solution).length,
    "Solution.phase1": lambda: vintaro.Solution.__new__(vintaro.Solution).phase1,
    "Solution.moves": lambda: vintaro.Solution.__new__(vintaro.Solution).moves,
    "Solution.text": lambda: vintaro.Solution.__new__(vintaro.Solution).text,
    "Solution.repr": lambda: repr(vintaro.Solution.__new__(vintaro.Solution)),
    "MoveSlot.name": lambda: vintaro.MoveSlot.__new__(vintaro.MoveSlot).name,
    "MoveSlot.effect": lambda: vintaro.MoveSlot.__new__(vintaro.MoveSlot).effect,
    "MoveSlot.repr": lambda: repr(vintaro.MoveSlot.__new__(vintaro.MoveSlot)),
    "CosetClasses.len": lambda: len(vintaro.CosetClasses.__new__(vintaro.CosetClasses)),
    "CosetClasses.range": lambda: vintaro.CosetClasses.__new__(vintaro.CosetClasses).range(0, 1),
    "CosetClasses.cosets": lambda: vintaro.CosetClasses.__new__(vintaro.CosetClasses).cosets(0, 1),
}
seen = {}
for name, use in uses.items():
    try:
        use()
        seen[name] = "no error"
    except Exception as e:
        seen[name] = f"{type(e).__name__}: {e}"
print(json.dumps(seen))
"""
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
    assert (run.returncode, run.stderr) == (0, "")
    for name, seen in json.loads(run.stdout).items():
        kind = name.split(".")[0]
        assert seen == f"TypeError: this {kind} was never initialised: it was made by __new__ alone", name
