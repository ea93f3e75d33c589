"""Every wrong argument raises the exception Python code expects, with a message that says
what is wrong; nothing is printed."""

import json
import os
import subprocess
import sys
import warnings

import numpy as np
import pytest

import vintaro
import vintaro.exceptions

SCRAMBLE = [9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2]
FLOATS = np.zeros((3, 14))

# The beginnings of messages the table gives often.
NOT_A_SCRAMBLE = "a scramble must be a sequence of 14 integers, not "
NOT_AN_ARRAY = "scrambles must be an integer array, not dtype "
SHAPE = "scrambles must have shape (n, 14), not "
THREADS = "threads must lie in 0..4294967295, not "
NOT_MOVES = "moves must be a sequence of (name, amount) pairs, not "
X = SCRAMBLE
ZEROS3 = np.zeros((3, 14), int)

# (call, exception, message) with the solver as the call's argument.
CASES = [
    # solve
    (lambda s: s.solve(SCRAMBLE[:13]), ValueError, "a scramble has 14 dials, not 13"),
    (lambda s: s.solve(SCRAMBLE + [0]), ValueError, "a scramble has 14 dials, not 15"),
    (lambda s: s.solve([]), ValueError, "a scramble has 14 dials, not 0"),
    (lambda s: s.solve(np.zeros(13, np.int32)), ValueError, "a scramble has 14 dials, not 13"),
    (
        lambda s: s.solve(np.zeros((14, 1), dtype=int)),
        TypeError,
        "a dial must be an integer, not numpy.ndarray",
    ),
    (lambda s: s.solve([1.0] * 14), TypeError, "a dial must be an integer, not float"),
    (lambda s: s.solve(np.zeros(14)), TypeError, "a dial must be an integer, not numpy.float64"),
    (lambda s: s.solve(["1"] * 14), TypeError, "a dial must be an integer, not str"),
    (lambda s: s.solve([None] * 14), TypeError, "a dial must be an integer, not NoneType"),
    (lambda s: s.solve(SCRAMBLE[:13] + [0.5]), TypeError, "a dial must be an integer, not float"),
    (lambda s: s.solve("12345678901234"), TypeError, NOT_A_SCRAMBLE + "str"),
    (lambda s: s.solve(b"12345678901234"), TypeError, NOT_A_SCRAMBLE + "bytes"),
    (lambda s: s.solve(None), TypeError, NOT_A_SCRAMBLE + "NoneType"),
    (lambda s: s.solve(7), TypeError, NOT_A_SCRAMBLE + "int"),
    (lambda s: s.solve(set(range(14))), TypeError, NOT_A_SCRAMBLE + "set"),
    (lambda s: s.solve(np.array(5)), TypeError, NOT_A_SCRAMBLE + "a numpy array of shape ()"),
    # optimal_lengths and lengths_within
    (lambda s: s.optimal_lengths(FLOATS), TypeError, NOT_AN_ARRAY + "float64"),
    (lambda s: s.optimal_lengths([["a"] * 14]), TypeError, NOT_AN_ARRAY + "<U1"),
    (lambda s: s.optimal_lengths(None), TypeError, NOT_AN_ARRAY + "object"),
    (lambda s: s.optimal_lengths(np.zeros(14, int)), ValueError, SHAPE + "(14,)"),
    (lambda s: s.optimal_lengths(np.zeros((3, 13), int)), ValueError, SHAPE + "(3, 13)"),
    (lambda s: s.optimal_lengths(np.zeros((2, 3, 14), int)), ValueError, SHAPE + "(2, 3, 14)"),
    (lambda s: s.optimal_lengths(np.zeros((3, 13), object)), ValueError, SHAPE + "(3, 13)"),
    # Rows numpy cannot make an integer array of are read as solve reads one, and named.
    (
        lambda s: s.optimal_lengths([[0] * 14, [0] * 13]),
        ValueError,
        "scrambles[1]: a scramble has 14 dials, not 13",
    ),
    (
        lambda s: s.optimal_lengths([[2**70] * 14, [0.5] * 14]),
        TypeError,
        "scrambles[1]: a dial must be an integer, not float",
    ),
    (
        lambda s: s.optimal_lengths([[2**70] * 14, None]),
        TypeError,
        "scrambles[1]: a scramble must be a sequence of 14 integers, not NoneType",
    ),
    (lambda s: s.optimal_lengths(ZEROS3, threads=-1), ValueError, THREADS + "-1"),
    (lambda s: s.optimal_lengths(ZEROS3, threads=2**32), ValueError, THREADS + "4294967296"),
    (
        lambda s: s.optimal_lengths(ZEROS3, threads=1.5),
        TypeError,
        "threads must be an integer, not float",
    ),
    (
        lambda s: s.optimal_lengths(ZEROS3, threads="2"),
        TypeError,
        "threads must be an integer, not str",
    ),
    (lambda s: s.lengths_within(ZEROS3, 9.0), TypeError, "stop must be an integer, not float"),
    (lambda s: s.lengths_within(ZEROS3, None), TypeError, "stop must be an integer, not NoneType"),
    (lambda s: s.lengths_within(FLOATS, 9), TypeError, NOT_AN_ARRAY + "float64"),
    (lambda s: s.lengths_within(ZEROS3, 9, threads=-2), ValueError, THREADS + "-2"),
    # apply
    (lambda s: vintaro.apply(X, [("UDDD x", 1)]), ValueError, "no move slot is named 'UDDD x'"),
    (lambda s: vintaro.apply(X, [("UDDD u4", 1)]), ValueError, "no move slot is named 'UDDD u4'"),
    (
        lambda s: vintaro.apply(X, [("UDDD u", 1, 2)]),
        ValueError,
        "a move is a (name, amount) pair, not 3 items",
    ),
    (
        lambda s: vintaro.apply(X, [("UDDD u",)]),
        ValueError,
        "a move is a (name, amount) pair, not 1 items",
    ),
    (lambda s: vintaro.apply(X, [(0, 1)]), TypeError, "a move's name must be a str, not int"),
    (
        lambda s: vintaro.apply(X, [("UDDD u", 1.0)]),
        TypeError,
        "a move's amount must be an integer, not float",
    ),
    (
        lambda s: vintaro.apply(X, ["UDDD u"]),
        TypeError,
        "a move must be a (name, amount) pair, not str",
    ),
    (lambda s: vintaro.apply(X, "UDDD u"), TypeError, NOT_MOVES + "str"),
    (lambda s: vintaro.apply(X, None), TypeError, NOT_MOVES + "NoneType"),
    (lambda s: vintaro.apply(SCRAMBLE[:5], []), ValueError, "a scramble has 14 dials, not 5"),
    # parse_moves
    (lambda s: vintaro.parse_moves(None), TypeError, None),
    (lambda s: vintaro.parse_moves(b"UDDD u"), TypeError, None),
    (lambda s: vintaro.scramble_from_moves(None), TypeError, None),
    # random_scrambles
    (
        lambda s: vintaro.random_scrambles(-1, 1),
        ValueError,
        "count must lie in 0..82351536043346212, not -1",
    ),
    (
        lambda s: vintaro.random_scrambles(2, -1),
        ValueError,
        "seed must lie in 0..4294967295, not -1",
    ),
    (
        lambda s: vintaro.random_scrambles(2, 2**32),
        ValueError,
        "seed must lie in 0..4294967295, not 4294967296",
    ),
    (lambda s: vintaro.random_scrambles(2, 1.0), TypeError, "seed must be an integer, not float"),
    (lambda s: vintaro.random_scrambles("2", 1), TypeError, "count must be an integer, not str"),
    (
        lambda s: vintaro.random_scrambles(n="2", seed=1),
        TypeError,
        "count must be an integer, not str",
    ),
    (
        lambda s: vintaro.random_scrambles(2, 1, n=2),
        TypeError,
        "random_scrambles() got count and its old name n: give one",
    ),
    (
        lambda s: vintaro.random_scrambles(seed=1),
        TypeError,
        "random_scrambles() missing required argument 'count'",
    ),
    # Solver
    (lambda s: vintaro.Solver(5), TypeError, None),
    (
        lambda s: vintaro.Solver("a", table_path="b"),
        TypeError,
        "Solver() got table and its old name table_path: give one",
    ),
    (lambda s: vintaro.Solver.solve(5, SCRAMBLE), TypeError, "expected a Solver, not int"),
]


@pytest.mark.parametrize("call, error, message", CASES)
def test_wrong_arguments(solver, capfd, call, error, message):
    with pytest.raises(error) as raised:
        call(solver)
    if message is not None:
        assert str(raised.value) == message
    assert capfd.readouterr() == ("", "")


def test_one_error_vocabulary(tmp_path):
    """Each error of the module's own is a vintaro.Error and the built-in exception that code
    expects of its kind; the classes are those of vintaro.exceptions, named as vintaro's."""
    short = tmp_path / "short.table"
    short.write_bytes(b"short")
    cases = [
        (lambda: vintaro.Solver(short), vintaro.TableFileError, OSError),
        (
            lambda: vintaro.Solver(lengths_table=tmp_path / "no" / "l"),
            vintaro.LengthsTableError,
            OSError,
        ),
        (
            lambda: vintaro.merge_statistics([vintaro.statistics_shard(2, 0, 1, 0, 2)]),
            vintaro.ReportError,
            ValueError,
        ),
        (lambda: vintaro.merge_statistics([{}]), vintaro.ReportError, ValueError),
    ]
    for call, error, builtin in cases:
        with pytest.raises(vintaro.Error) as raised:
            call()
        assert type(raised.value) is error and isinstance(raised.value, builtin)
    for name in ["Error", "TableFileError", "LengthsTableError", "ReportError"]:
        error = getattr(vintaro, name)
        assert error is getattr(vintaro.exceptions, name)
        assert f"{error.__module__}.{error.__qualname__}" == f"vintaro.{name}"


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


class RaisingPath:
    """A path-like object whose __fspath__ raises the error it was given."""

    def __init__(self, error):
        self.error = error

    def __fspath__(self):
        raise self.error


ZEROS = np.zeros((2, 14), int)
INVARIANTS = (0,) * 8
MAX_INT64 = 2**63 - 1
CLASSES = 13_635_404

# Every argument of every entry point that takes an integer, as (entry point, call with the
# value x in that argument and the solver s).
INTEGER_ARGUMENTS = [
    ("Solver.solve", lambda s, x: s.solve([x] + [0] * 13)),
    ("Solver.optimal_lengths", lambda s, x: s.optimal_lengths([[x] + [0] * 13])),
    ("Solver.optimal_lengths", lambda s, x: s.optimal_lengths(ZEROS, threads=x)),
    ("Solver.lengths_within", lambda s, x: s.lengths_within([[x] + [0] * 13], 0)),
    ("Solver.lengths_within", lambda s, x: s.lengths_within(ZEROS, x)),
    ("Solver.lengths_within", lambda s, x: s.lengths_within(ZEROS, 0, threads=x)),
    ("apply", lambda s, x: vintaro.apply([x] + [0] * 13, [])),
    ("apply", lambda s, x: vintaro.apply(SCRAMBLE, [("UDDD u", x)])),
    ("instruction", lambda s, x: vintaro.instruction(("UDDD u", x))),
    ("random_scrambles", lambda s, x: vintaro.random_scrambles(x, 1)),
    ("random_scrambles", lambda s, x: vintaro.random_scrambles(n=x, seed=1)),
    ("random_scrambles", lambda s, x: vintaro.random_scrambles(1, x)),
    ("coset_of", lambda s, x: vintaro.coset_of([x] + [0] * 13)),
    ("coset_histogram", lambda s, x: vintaro.coset_histogram([x] + [0] * 7)),
    ("coset_distances", lambda s, x: vintaro.coset_distances([x] + [0] * 7)),
    ("coset_member", lambda s, x: vintaro.coset_member([x] + [0] * 7, 0)),
    ("coset_member", lambda s, x: vintaro.coset_member(INVARIANTS, x)),
    ("sample_cosets", lambda s, x: vintaro.sample_cosets(x, 0, 1)),
    ("sample_cosets", lambda s, x: vintaro.sample_cosets(1, x, 1)),
    ("sample_cosets", lambda s, x: vintaro.sample_cosets(1, 0, x)),
    ("CosetClasses.range", lambda s, x: vintaro.CosetClasses().range(x, 1)),
    ("CosetClasses.range", lambda s, x: vintaro.CosetClasses().range(0, x)),
    ("CosetClasses.cosets", lambda s, x: vintaro.CosetClasses().cosets(x, 1)),
    ("CosetClasses.cosets", lambda s, x: vintaro.CosetClasses().cosets(0, x)),
    ("statistics_shard", lambda s, x: vintaro.statistics_shard(x, 0, 1, 0, 1)),
    ("statistics_shard", lambda s, x: vintaro.statistics_shard(1, x, 1, 0, 1)),
    ("statistics_shard", lambda s, x: vintaro.statistics_shard(1, 0, x, 0, 1)),
    ("statistics_shard", lambda s, x: vintaro.statistics_shard(1, 0, 1, x, 1)),
    ("statistics_shard", lambda s, x: vintaro.statistics_shard(1, 0, 1, 0, x)),
    ("merge_statistics", lambda s, x: vintaro.merge_statistics([{"solves": x}])),
]

# Every argument of every entry point that takes a path.
PATH_ARGUMENTS = [
    ("Solver", lambda x: vintaro.Solver(x)),
    ("Solver", lambda x: vintaro.Solver(table_path=x)),
    ("Solver", lambda x: vintaro.Solver(lengths_table=x)),
]

# The entry points that take neither, and the attributes.
NEITHER = {
    "CosetClasses",
    "Instruction",
    "Instruction.move",
    "Instruction.pins",
    "Instruction.wheel",
    "Instruction.steps",
    "Instruction.direction",
    "Instruction.text",
    "MoveSlot.name",
    "MoveSlot.effect",
    "Solution.length",
    "Solution.phase1",
    "Solution.moves",
    "Solution.instructions",
    "Solution.text",
    "Solver.lengths_source",
    "isa",
    "parse_moves",
    "scramble_from_moves",
}


def entry_points():
    """Every public function, class and method of the module, by name."""
    names = set()
    for name in vintaro.__all__:
        item = getattr(vintaro, name)
        if isinstance(item, type) and issubclass(item, BaseException):
            continue
        if isinstance(item, type):
            names |= {f"{name}.{member}" for member in vars(item) if not member.startswith("_")}
        if callable(item):
            names.add(name)
    return names


def test_every_entry_point_is_in_the_tables():
    covered = {name for name, _ in INTEGER_ARGUMENTS + PATH_ARGUMENTS} | NEITHER
    assert entry_points() - {"MoveSlot", "Solution"} == covered


@pytest.mark.parametrize("name, call", INTEGER_ARGUMENTS)
@pytest.mark.parametrize("error", [KeyboardInterrupt(), ValueError("mine"), TypeError("mine too")])
def test_an_exception_from_index_comes_through_as_it_is(solver, name, call, error):
    with pytest.raises(type(error)) as raised:
        call(solver, RaisingIndex(error))
    assert raised.value is error


@pytest.mark.parametrize("name, call", PATH_ARGUMENTS)
@pytest.mark.parametrize("error", [KeyboardInterrupt(), ValueError("mine"), OSError("mine too")])
def test_an_exception_from_fspath_comes_through_as_it_is(name, call, error):
    with pytest.raises(type(error)) as raised:
        call(RaisingPath(error))
    assert raised.value is error


# Every integer argument with a range: (call with x and the solver, the name the message gives,
# lowest, highest, the exception).
BOUNDED = [
    (lambda s, x: s.optimal_lengths(ZEROS, threads=x), "threads", 0, 2**32 - 1, ValueError),
    (lambda s, x: s.lengths_within(ZEROS, 0, threads=x), "threads", 0, 2**32 - 1, ValueError),
    (lambda s, x: vintaro.random_scrambles(x, 1), "count", 0, MAX_INT64 // 112, ValueError),
    (lambda s, x: vintaro.random_scrambles(n=x, seed=1), "count", 0, MAX_INT64 // 112, ValueError),
    (lambda s, x: vintaro.random_scrambles(1, x), "seed", 0, 2**32 - 1, ValueError),
    (lambda s, x: vintaro.coset_member(INVARIANTS, x), "index", 0, 12**6 - 1, ValueError),
    (lambda s, x: vintaro.sample_cosets(x, 0, 1), "seed", 0, 2**32 - 1, ValueError),
    (lambda s, x: vintaro.sample_cosets(1, x, 0), "first", 0, MAX_INT64, ValueError),
    (lambda s, x: vintaro.sample_cosets(1, 0, x), "end", 0, 2**58 - 1, ValueError),
    (lambda s, x: vintaro.sample_cosets(1, 5, x), "end", 5, 2**58 + 4, ValueError),
    (lambda s, x: vintaro.CosetClasses().range(x, 1), "first", 0, CLASSES, ValueError),
    (lambda s, x: vintaro.CosetClasses().range(0, x), "end", 0, CLASSES, ValueError),
    (lambda s, x: vintaro.CosetClasses().range(5, x), "end", 5, CLASSES, ValueError),
    (lambda s, x: vintaro.CosetClasses().cosets(x, 1), "first", 0, CLASSES, ValueError),
    (lambda s, x: vintaro.CosetClasses().cosets(0, x), "end", 0, CLASSES, ValueError),
    (lambda s, x: vintaro.statistics_shard(x, 0, 1, 0, 1), "count", 0, MAX_INT64, ValueError),
    (
        lambda s, x: vintaro.statistics_shard(1, x, 1, 0, 1),
        "stop",
        -(2**31),
        2**31 - 1,
        ValueError,
    ),
    (lambda s, x: vintaro.statistics_shard(1, 0, x, 0, 1), "seed", 0, 2**32 - 1, ValueError),
    (lambda s, x: vintaro.statistics_shard(1, 0, 1, x, 3), "shard", 0, 2, ValueError),
    (lambda s, x: vintaro.statistics_shard(1, 0, 1, 0, x), "shards", 1, MAX_INT64, ValueError),
    (
        lambda s, x: vintaro.merge_statistics([{"solves": x}]),
        "reports[0]: solves",
        0,
        MAX_INT64,
        vintaro.ReportError,
    ),
]


@pytest.mark.parametrize("call, name, low, high, error", BOUNDED)
@pytest.mark.parametrize("outside", ["below", "above", "far below", "far above"])
def test_a_value_out_of_range_names_its_argument(
    solver, capfd, call, name, low, high, error, outside
):
    x = {"below": low - 1, "above": high + 1, "far below": -(2**70), "far above": 2**70}[
        outside
    ]
    with pytest.raises(ValueError) as raised:
        call(solver, x)
    assert (type(raised.value), str(raised.value)) == (
        error,
        f"{name} must lie in {low}..{high}, not {x}",
    )
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("huge", [2**70 + 5, -(2**70) + 5, np.uint64(2**64 - 7)])
def test_values_that_are_reduced_take_any_size(solver, huge):
    five = int(huge) % 12
    assert solver.solve([huge] * 14).text == solver.solve([five] * 14).text
    assert vintaro.apply(X, [("UDDD u", huge)]) == vintaro.apply(X, [("UDDD u", five)])
    assert vintaro.coset_member([huge] * 8, 7) == vintaro.coset_member([five] * 8, 7)
    # A stop beyond any solution's length is the first solution found; one below 0 is optimal.
    within = solver.lengths_within(ZEROS + 1, huge).tolist()
    assert within == solver.lengths_within(ZEROS + 1, 1000 if huge > 0 else 0).tolist()


@pytest.mark.skipif(
    bool(os.environ.get("VINTARO_SANITIZED")), reason="the sanitizers' allocator ends the process"
)
def test_more_cosets_than_memory_holds_is_a_memory_error_at_once():
    with pytest.raises(MemoryError) as raised:
        vintaro.sample_cosets(1, 0, 2**50)
    assert str(raised.value) == f"no memory for {2**50} cosets from first to end"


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
        assert vintaro.apply([0] * 14, [("UDDD u", np.True_)]) == vintaro.apply(
            [0] * 14, [("UDDD u", 1)]
        )
        assert (
            vintaro.random_scrambles(True, False).tolist()
            == vintaro.random_scrambles(1, 0).tolist()
        )


def test_objects_never_initialised_raise_type_error():
    """Made by __new__ alone, whose __init__ never ran: every use is a TypeError (run in a child
    process, where a crash would end only the child)."""
    code = """
import json, vintaro
uses = {
    "Solver.solve": lambda: vintaro.Solver.__new__(vintaro.Solver).solve([0] * 14),
    "Solver.optimal_lengths": lambda: vintaro.Solver.__new__(vintaro.Solver).optimal_lengths(
        [[0] * 14]
    ),
    "Solver.lengths_within": lambda: vintaro.Solver.__new__(vintaro.Solver).lengths_within(
        [[0] * 14], 3
    ),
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
        assert (
            seen == f"TypeError: this {kind} was never initialised: it was made by __new__ alone"
        ), name
