"""solve, apply, parse_moves and MOVES against the interactive program and each other."""

import subprocess

import numpy as np

import vintaro

# Scrambles beside random ones: solved, one move away, every dial at its largest value, and
# values the programs reduce (negative, at and beyond 12, beyond 64 bits).
EDGE_SCRAMBLES = [
    [0] * 14,
    [11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0],
    [11] * 14,
    [-1, 12, 13, -13, 24, 25, -25, 1000, -1000, 7, 0, 0, 0, 5],
    [2**100 + 1, -(2**90), 10**30, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2**64 - 1],
]


def interactive_answers(exe, scrambles, cwd):
    """(length, moves line without its leading space) the interactive program prints for each
    scramble."""
    lines = "".join(" ".join(str(v) for v in s) + "\n" for s in scrambles) + "q\n"
    run = subprocess.run([exe], input=lines, capture_output=True, text=True, cwd=cwd, check=True)
    out = run.stdout.splitlines()
    answers = []
    for i, line in enumerate(out):
        if line.endswith(" moves is optimal:"):
            moves = out[i + 1]
            assert moves.startswith(" ") or moves == ""
            answers.append((int(line.split()[0]), moves[1:]))
    assert len(answers) == len(scrambles), run.stdout
    return answers


def test_solve_matches_the_interactive_program(solver, vintaro_exe, tmp_path):
    scrambles = EDGE_SCRAMBLES + vintaro.random_scrambles(60, 20240601).tolist()
    for scramble, (length, text) in zip(
        scrambles, interactive_answers(vintaro_exe, scrambles, tmp_path)
    ):
        solution = solver.solve(scramble)
        assert (solution.length, solution.text) == (length, text), scramble


def test_solutions_replay_and_read_back(solver):
    for scramble in EDGE_SCRAMBLES + vintaro.random_scrambles(200, 7).tolist():
        solution = solver.solve(scramble)
        assert vintaro.apply(scramble, solution.moves) == [0] * 14, scramble
        assert vintaro.parse_moves(solution.text) == solution.moves
        # The solution read as a scramble is the one it solves, negated.
        assert vintaro.scramble_from_moves(solution.text) == [-v % 12 for v in scramble]
        assert len(solution.moves) == solution.length
        assert all(isinstance(n, str) and 1 <= a <= 11 for n, a in solution.moves)
        names = [slot.name for slot in vintaro.MOVES]
        slots = [names.index(name) for name, _ in solution.moves]
        assert slots == sorted(set(slots)), "moves come in slot order, each slot once"
        assert solution.phase1 == sum(slot < 16 for slot in slots)


def test_known_solutions(solver):
    solved = solver.solve([0] * 14)
    assert (solved.length, solved.phase1, solved.moves, solved.text) == (0, 0, [], "")
    one = solver.solve([11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0])
    assert (one.length, one.phase1, one.moves, one.text) == (1, 1, [("UDDD u", 1)], "UDDD u")
    assert repr(one) == "Solution(length=1, phase1=1, text='UDDD u')"
    # The README's example session.
    readme = solver.solve([9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2])
    assert readme.text == (
        "DUDD u UUDU d3 DUDU u4' UDUD u2' DUDU d2 UDUD d3 DDUU d4 UDDD d5' DUUD u4 DDUD d'"
    )
    assert (readme.length, readme.phase1) == (10, 7)


def test_any_integers_are_reduced_like_the_programs(solver):
    base = [9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2]
    expected = solver.solve(base).text
    shifted = [v + 12 * k for v, k in zip(base, range(-7, 7))]
    forms = [
        tuple(base),
        np.array(base),
        np.array(base, dtype=np.uint8),
        np.array(base, dtype=">i2"),
        np.repeat(base, 2)[::2],  # a strided view
        np.array([base, base])[1],
        [np.int16(v) for v in base],
        np.array(shifted, dtype=np.int64),
        [v + 12 * 2**80 for v in base],
        [v - 12 * 2**80 for v in base],
        [np.uint64(2**64 - 16 + v) for v in base],  # 2**64 - 16 is 0 mod 12
    ]
    for form in forms:
        assert solver.solve(form).text == expected, form
    assert vintaro.apply(shifted, []) == base
    # True and False are the integers 1 and 0 in Python.
    assert solver.solve([True] + [False] * 13).text == solver.solve([1] + [0] * 13).text


def test_moves_table():
    assert len(vintaro.MOVES) == 30
    names = [slot.name for slot in vintaro.MOVES]
    assert len(set(names)) == 30
    for slot in vintaro.MOVES:
        assert len(slot.name) == 6 and set(slot.name[:4]) <= set("UD") and slot.name[4] == " "
        assert slot.name[5] in "ud"
        assert len(slot.effect) == 14 and all(-11 <= e <= 11 for e in slot.effect)
        assert any(slot.effect)
    assert repr(vintaro.MOVES[0]) == "MoveSlot('UDDD u')"
    # A fresh list each time: changing one changes nothing.
    vintaro.MOVES[0].effect[0] = 5
    assert vintaro.MOVES[0].effect[0] == 1


def test_apply_is_the_sum_of_effects(solver):
    rng = np.random.default_rng(3)
    for index, slot in enumerate(vintaro.MOVES):
        amount = int(rng.integers(1, 12))
        after = vintaro.apply([0] * 14, [(slot.name, amount)])
        assert after == [(e * amount) % 12 for e in slot.effect], slot
        # Undoing one move: a scramble one move from solved is solved in one move.
        undo = [(-e) % 12 for e in slot.effect]
        assert solver.solve(undo).length == 1, slot
        assert vintaro.apply(undo, [(slot.name, 1)]) == [0] * 14
    # Amounts are reduced like dials; 0 turns nothing; slots in any order add up.
    assert vintaro.apply([0] * 14, [("UDDD u", 13)]) == vintaro.apply([0] * 14, [("UDDD u", 1)])
    assert vintaro.apply([0] * 14, [("UDDD u", -1)]) == vintaro.apply([0] * 14, [("UDDD u", 11)])
    assert vintaro.apply([5] * 14, [("UDDD u", 0), ["UDDD u", 12]]) == [5] * 14
    pair = [("DDDD d", 3), ("UDDD u", 2)]
    assert vintaro.apply([1] * 14, pair) == vintaro.apply([1] * 14, pair[::-1])
    assert vintaro.apply([1] * 14, np.array([], dtype=np.int64)) == [1] * 14


def test_parse_moves_reads_every_written_form():
    assert vintaro.parse_moves("") == []
    assert vintaro.parse_moves("  UDDD u \t DUDD u4\nUUDU d3' DDDD d'  ") == [
        ("UDDD u", 1),
        ("DUDD u", 4),
        ("UUDU d", 9),
        ("DDDD d", 11),
    ]
