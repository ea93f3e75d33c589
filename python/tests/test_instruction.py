"""Moves as the hands make them: vintaro.instruction and Solution.instructions say what
vintaro --batch --explain says, and each instruction, carried out on a model of the puzzle
(18 dials, four pins, four wheels), makes its move."""

import json
import subprocess

import pytest

import vintaro

CORNERS = ("top-left", "top-right", "bottom-left", "bottom-right")


def carried_out(step):
    """The 14 dials after `step` from all zeros, on the mechanism: a pin up couples its 2x2
    block of the front, a pin down its block of the back; a wheel turns its corner's axle (the
    corner dial of both faces) and every dial coupled to a turning one. Dials count clockwise as
    their own face sees them; the back's cells are (row, column) as seen from the back."""
    up = [p == "up" for p in step.pins]
    turns = step.steps if step.direction == "clockwise" else -step.steps

    def block(pin, front):
        r, c = divmod(pin, 2)
        cells = [(r + i, c + j) for i in (0, 1) for j in (0, 1)]
        return {("F", rr, cc) if front else ("B", rr, 2 - cc) for rr, cc in cells}

    def axle(corner):
        r, c = divmod(corner, 2)
        return {("F", 2 * r, 2 * c), ("B", 2 * r, 2 - 2 * c)}

    moving = axle(CORNERS.index(step.wheel))
    while True:
        grown = set(moving)
        for pin in range(4):
            if block(pin, up[pin]) & grown:
                grown |= block(pin, up[pin])
        for corner in range(4):
            if axle(corner) & grown:
                grown |= axle(corner)
        if grown == moving:
            break
        moving = grown
    dials = {}
    for face, r, c in moving:
        dials[(face, r, c)] = turns if face == "F" else -turns
    front = [dials.get(("F", r, c), 0) % 12 for r in range(3) for c in range(3)]
    back = [dials.get(("B", r, c), 0) % 12 for r, c in ((0, 1), (1, 0), (1, 1), (1, 2), (2, 1))]
    return front + back


def test_every_instruction_makes_its_move():
    for slot in vintaro.MOVES:
        for amount in range(1, 12):
            step = vintaro.instruction((slot.name, amount))
            assert 1 <= step.steps <= 6
            assert carried_out(step) == vintaro.apply([0] * 14, [(slot.name, amount)]), step


def test_the_program_explains_as_python_does(solver, vintaro_exe):
    scrambles = vintaro.random_scrambles(8, seed=23).tolist()
    scrambles.append([11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0])
    lines = "".join(" ".join(map(str, s)) + "\n" for s in scrambles)
    run = subprocess.run(
        [vintaro_exe, "--batch", "--explain", "--format", "jsonl"],
        input=lines,
        capture_output=True,
        text=True,
        check=True,
    )
    records = [json.loads(line) for line in run.stdout.splitlines()]
    assert len(records) == len(scrambles)
    for scramble, record in zip(scrambles, records):
        solution = solver.solve(scramble)
        assert solution.instructions == [vintaro.instruction(m) for m in solution.moves]
        assert record["instructions"] == [
            {
                "move": s.move,
                "pins": list(s.pins),
                "wheel": s.wheel,
                "steps": s.steps,
                "direction": s.direction,
                "text": s.text,
            }
            for s in solution.instructions
        ]
    text = subprocess.run(
        [vintaro_exe, "--batch", "--explain"],
        input=lines,
        capture_output=True,
        text=True,
        check=True,
    ).stdout
    expected = ""
    for scramble in scrambles:
        solution = solver.solve(scramble)
        expected += f"{solution.length}: {solution.text}\n"
        expected += "".join(f"  {s.move}: {s.text}\n" for s in solution.instructions)
    assert text == expected


def test_one_move_given_as_text_or_as_a_pair():
    step = vintaro.instruction("UUUD d2'")
    assert step == vintaro.instruction(("UUUD d", 10)) == vintaro.instruction(("UUUD d", -2))
    assert (step.move, step.pins, step.wheel, step.steps, step.direction) == (
        "UUUD d2'",
        ("up", "up", "up", "down"),
        "bottom-right",
        2,
        "anticlockwise",
    )
    assert step.text == (
        "with the front facing you, set the bottom-right pin down and the others up, "
        "then turn the bottom-right wheel 2 steps anticlockwise"
    )
    assert repr(step) == f"Instruction({step.move!r}: {step.text})"


@pytest.mark.parametrize(
    "move, error",
    [
        (("UDDD u", 0), ValueError),
        (("UDDD u", 12), ValueError),
        ("UDDD u UDDD u", ValueError),
        ("", ValueError),
        ("XDDD u", ValueError),
        (("XDDD u", 1), ValueError),
        (3, TypeError),
    ],
)
def test_what_is_not_one_move_is_refused(move, error):
    with pytest.raises(error):
        vintaro.instruction(move)
