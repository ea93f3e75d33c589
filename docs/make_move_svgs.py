#!/usr/bin/env python3
"""Draws docs/move_*.svg, one picture per kind of move as the hands make it, from the move table.

Each picture shows both faces (the front as seen from the front, the back as seen from the
back, where left and right swap), the four pins in the move's states (a pin up stands out of
the front and is sunk on the back), the wheel to turn with an arrow for its direction and its
number of steps, and the dials the move turns, highlighted. The dials come from the table's row
of the move and their places from docs/make_dials_svg.py; the pins and the wheel from the move's
name: each letter is a pin (top-left, top-right, bottom-left, bottom-right as seen from the
front, U up, D down), and a `u` move turns a wheel at a corner whose pin is up, a `d` move one
whose pin is down (the first such corner in that order). The script checks that the dials the
table turns on each face are exactly the blocks of the pins engaged on that face, together with
the corner dials, and stops with an error when the table says otherwise.

    python3 docs/make_move_svgs.py [TABLE.md] [OUT_DIR]

reads the table "What each move turns" of docs/notation.md and writes the pictures into docs/
unless given other paths. Python 3 standard library only; the output depends on the table alone.
"""

import math
import sys
from pathlib import Path

from make_dials_svg import CORNERS, blocks, place, read_moves

HERE = Path(__file__).resolve().parent
CORNER_NAMES = ("top-left", "top-right", "bottom-left", "bottom-right")

# The kinds of move: one pin engaged or several, on the front (u) or on the back (d), each with
# an example amount, clockwise and anticlockwise.
KINDS = (
    ("move_u.svg", "UDDD u", 3, "a u move: the pin up engages its block on the front"),
    ("move_u_pins.svg", "UDDU u", 10, "a u move with two pins up: both blocks turn together"),
    ("move_d.svg", "UUUD d", 2, "a d move: the pin down engages its block on the back"),
    ("move_d_pins.svg", "DDDD d", 11, "a d move with every pin down: the whole back turns"),
)

WIDTH, HEIGHT = 600, 366
PITCH, RADIUS = 74, 27
PANEL_X = (12, 306)
PANEL_W, PANEL_TOP, PANEL_H = 282, 44, 312
GRID_TOP = 142
INK, MUTED, MOVING, PIN_UP = "#2d3e50", "#5a6b7d", "#ffd866", "#c0392b"


def reading(name, amount):
    """(pins up, wheel corner 0..3, steps 1..6, clockwise) of the move, from its name."""
    up = [letter == "U" for letter in name[:4]]
    wheel = next(i for i in range(4) if up[i] == (name[5] == "u"))
    if amount <= 6:
        return up, wheel, amount, True
    return up, wheel, 12 - amount, False


def short_form(name, amount):
    if amount == 1:
        return name
    if amount <= 6:
        return f"{name}{amount}"
    return f"{name}{12 - amount if amount < 11 else ''}'"


def check(name, turns, up, front, back):
    """The table's dials of the move are the engaged blocks of the face it turns."""
    on_front = name.endswith("u")
    engaged = [p for p in range(4) if up[p] == on_front]
    face_blocks = blocks(front if on_front else back)
    # Pin p sits in the block of front corner p; on the back that block is mirrored.
    cells = {0: (0, 0), 1: (0, 1), 2: (1, 0), 3: (1, 1)}
    expected = set()
    for p in engaged:
        r, c = cells[p]
        expected |= face_blocks[(r, c) if on_front else (r, 1 - c)]
    if expected != set(turns):
        sys.exit(f"{name}: the table turns {sorted(turns)}, the pins engage {sorted(expected)}")


def pin_svg(x, y, raised, label):
    if raised:
        return (
            f'  <circle cx="{x}" cy="{y}" r="9" fill="{PIN_UP}" stroke="{INK}" stroke-width="2">'
            f"<title>{label} pin, up</title></circle>"
        )
    return (
        f'  <circle cx="{x}" cy="{y}" r="6" fill="#ffffff" stroke="{MUTED}" stroke-width="2"'
        f' stroke-dasharray="3 2"><title>{label} pin, down</title></circle>'
    )


def arrow_svg(cx, cy, corner_cell, clockwise, steps):
    """A curved arrow around the corner dial at (cx, cy), outside the grid, and the steps."""
    r = RADIUS + 12
    # The arc sits on the outer side of the corner: towards the top for the top row, and so on.
    out_y = -1 if corner_cell[0] == 0 else 1
    start, end = (-60, 60) if out_y < 0 else (120, 240)
    if not clockwise:
        start, end = end, start

    def point(angle):
        rad = math.radians(angle - 90)
        return cx + r * math.cos(rad), cy + r * math.sin(rad)

    (x0, y0), (x1, y1) = point(start), point(end)
    sweep = 1 if clockwise else 0
    way = "clockwise" if clockwise else "anticlockwise"
    label_y = cy + out_y * (r + 14) + (4 if out_y > 0 else 0)
    return [
        f'  <path d="M {x0:.1f} {y0:.1f} A {r} {r} 0 0 {sweep} {x1:.1f} {y1:.1f}" fill="none"'
        f' stroke="{PIN_UP}" stroke-width="4" marker-end="url(#head)"/>',
        f'  <text x="{cx}" y="{label_y}" text-anchor="middle" font-size="13" font-weight="700"'
        f' fill="{PIN_UP}">{steps} {way}</text>',
    ]


def panel(x, title, grid, pins_raised, pin_labels, moving, wheel_cell, clockwise, steps):
    left = x + (PANEL_W - 2 * PITCH) // 2
    parts = [
        f'  <rect x="{x}" y="{PANEL_TOP}" width="{PANEL_W}" height="{PANEL_H}" rx="14"'
        ' fill="#f8f9fb" stroke="#c8d0da"/>',
        f'  <text x="{x + PANEL_W // 2}" y="{PANEL_TOP + 22}" text-anchor="middle"'
        f' font-size="15" font-weight="700" fill="{INK}">{title}</text>',
    ]
    for (r, c), dial in sorted(grid.items()):
        cx, cy = left + c * PITCH, GRID_TOP + r * PITCH
        fill = MOVING if dial in moving else ("#eef3fa" if dial in CORNERS else "#ffffff")
        parts.append(
            f'  <circle cx="{cx}" cy="{cy}" r="{RADIUS}" fill="{fill}" stroke="{INK}"'
            f' stroke-width="2"/>'
        )
        parts.append(
            f'  <text x="{cx}" y="{cy + 5}" text-anchor="middle" font-size="13"'
            f' font-weight="600" fill="{INK}">d{dial}</text>'
        )
    for (r, c), raised in pins_raised.items():
        px, py = left + c * PITCH + PITCH // 2, GRID_TOP + r * PITCH + PITCH // 2
        parts.append(pin_svg(px, py, raised, pin_labels[(r, c)]))
    if wheel_cell is not None:
        r, c = wheel_cell
        parts += arrow_svg(left + c * PITCH, GRID_TOP + r * PITCH, wheel_cell, clockwise, steps)
    return parts


def picture(name, amount, caption, turns, front, back):
    up, wheel, steps, clockwise = reading(name, amount)
    check(name, turns, up, front, back)
    pin_cells = {0: (0, 0), 1: (0, 1), 2: (1, 0), 3: (1, 1)}
    moving = set(turns)
    front_pins = {pin_cells[p]: up[p] for p in range(4)}
    back_pins = {(pin_cells[p][0], 1 - pin_cells[p][1]): not up[p] for p in range(4)}
    front_labels = {pin_cells[p]: CORNER_NAMES[p] for p in range(4)}
    back_labels = {(pin_cells[p][0], 1 - pin_cells[p][1]): CORNER_NAMES[p] for p in range(4)}
    wheel_cell = (pin_cells[wheel][0] * 2, pin_cells[wheel][1] * 2)
    move = short_form(name, amount)
    way = "clockwise" if clockwise else "anticlockwise"
    text = (
        f"{move}: pins {' '.join('up' if u else 'down' for u in up)} (top-left, top-right,"
        f" bottom-left, bottom-right, seen from the front); turn the {CORNER_NAMES[wheel]} wheel"
        f" {steps} {'step' if steps == 1 else 'steps'} {way}, seen from the front"
    )
    lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}"'
        f' viewBox="0 0 {WIDTH} {HEIGHT}" font-family="Helvetica, Arial, sans-serif">',
        f"  <title>{move}: {caption}</title>",
        f"  <desc>{text}. Highlighted: the dials it turns, d"
        + " d".join(str(d) for d in sorted(moving))
        + ". Generated by docs/make_move_svgs.py.</desc>",
        '  <defs><marker id="head" viewBox="0 0 10 10" refX="6" refY="5" markerWidth="4"'
        f' markerHeight="4" orient="auto-start-reverse"><path d="M 0 0 L 10 5 L 0 10 z"'
        f' fill="{PIN_UP}"/></marker></defs>',
        '  <rect width="100%" height="100%" fill="#ffffff"/>',
        f'  <text x="{WIDTH // 2}" y="26" text-anchor="middle" font-size="17" font-weight="700"'
        f' fill="{INK}">{move}: {CORNER_NAMES[wheel]} wheel, {steps} {way}</text>',
    ]
    lines += panel(
        PANEL_X[0],
        "front, seen from the front",
        front,
        front_pins,
        front_labels,
        moving,
        wheel_cell,
        clockwise,
        steps,
    )
    lines += panel(
        PANEL_X[1],
        "back, seen from the back",
        back,
        back_pins,
        back_labels,
        moving,
        None,
        clockwise,
        steps,
    )
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    table = Path(sys.argv[1]) if len(sys.argv) > 1 else HERE / "notation.md"
    out_dir = Path(sys.argv[2]) if len(sys.argv) > 2 else HERE
    moves = read_moves(table)
    front, back = place(moves)
    by_name = {name: turns for name, turns in moves.values()}
    for file_name, name, amount, caption in KINDS:
        (out_dir / file_name).write_text(
            picture(name, amount, caption, by_name[name], front, back), encoding="utf-8"
        )
        print(f"{file_name}: {short_form(name, amount)}")


if __name__ == "__main__":
    main()
