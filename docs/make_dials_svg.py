#!/usr/bin/env python3
"""Draws docs/dials.svg, the two faces of the puzzle with each dial named, from the move table.

The front holds d0..d8 row by row. Where the dials of the back sit follows from the moves that
turn one 2x2 block ("single-block" moves, four dials each): every single-block `d` move turns
one corner dial of the front and three dials of the back. The back's corners are the front's
corners seen from the other side (left and right swapped); the dial all four turn is the
centre, and each other back dial lies between the two corners whose moves turn it. The script
checks that every single-block move of either face turns exactly a 2x2 block of that face and
stops with an error when the table says otherwise.

    python3 docs/make_dials_svg.py [TABLE.md] [OUT.svg]

reads the table "What each move turns" of docs/notation.md and writes docs/dials.svg unless
given other paths. Python 3 standard library only; the output depends on the table alone.
"""

import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROW = re.compile(r"^\|\s*(\d+)\s*\|\s*`([UD]{4} [ud])`\s*\|\s*([^|]+?)\s*\|\s*$")
TERM = re.compile(r"^([+-])d(\d+)$")


def read_moves(table_path):
    """The 30 rows of the move table: slot -> (name, {dial: sign})."""
    moves = {}
    for line in table_path.read_text(encoding="utf-8").splitlines():
        match = ROW.match(line)
        if not match:
            continue
        slot, name, turns = int(match[1]), match[2], {}
        for term in match[3].split():
            term_match = TERM.match(term)
            if not term_match:
                sys.exit(f"{table_path}: slot {slot}: cannot read {term!r}")
            turns[int(term_match[2])] = 1 if term_match[1] == "+" else -1
        moves[slot] = (name, turns)
    if sorted(moves) != list(range(30)):
        sys.exit(f"{table_path}: expected the 30 slots 0..29, found {sorted(moves)}")
    return moves


def blocks(grid):
    """The four 2x2 blocks of a 3x3 grid {(row, col): dial}, keyed by their top-left cell."""
    return {
        (r, c): {grid[(r + i, c + j)] for i in (0, 1) for j in (0, 1)}
        for r in (0, 1)
        for c in (0, 1)
    }


def place(moves):
    """(front, back): {(row, col): dial} for each face, the back as seen from the back."""
    front = {(i // 3, i % 3): i for i in range(9)}
    single = {slot: (name, set(turns)) for slot, (name, turns) in moves.items() if len(turns) == 4}
    u_moves = {slot: dials for slot, (name, dials) in single.items() if name.endswith("u")}
    d_moves = {slot: dials for slot, (name, dials) in single.items() if name.endswith("d")}
    if sorted(map(frozenset, u_moves.values()), key=sorted) != sorted(
        map(frozenset, blocks(front).values()), key=sorted
    ):
        sys.exit("the single-block u moves are not the four 2x2 blocks of d0..d8 row by row")

    # The back: the front's corners mirrored left-right, then the rest from the d moves.
    corner_cells = {
        front[cell]: (cell[0], 2 - cell[1]) for cell in front if cell[0] != 1 and cell[1] != 1
    }
    back = {cell: dial for dial, cell in corner_cells.items()}
    if len(d_moves) != 4:
        sys.exit(f"expected 4 single-block d moves, found {len(d_moves)}")
    corner_of = {}
    for slot, dials in d_moves.items():
        corners = dials & set(corner_cells)
        if len(corners) != 1 or dials & (set(range(9)) - set(corner_cells)):
            sys.exit(f"slot {slot} does not turn exactly one corner and three back dials")
        corner_of[slot] = corners.pop()
    back_dials = set().union(*d_moves.values()) - set(corner_cells)
    for dial in sorted(back_dials):
        corners = [corner_of[slot] for slot, dials in d_moves.items() if dial in dials]
        if len(corners) == 4:
            cell = (1, 1)
        elif len(corners) == 2:
            (r0, c0), (r1, c1) = (corner_cells[c] for c in corners)
            if r0 != r1 and c0 != c1:
                sys.exit(f"d{dial} is turned with two opposite corners")
            cell = ((r0 + r1) // 2, (c0 + c1) // 2)
        else:
            sys.exit(f"d{dial} is turned by {len(corners)} single-block d moves")
        if cell in back:
            sys.exit(f"d{dial} and d{back[cell]} would share a place on the back")
        back[cell] = dial
    if len(back) != 9:
        sys.exit(f"the back has {len(back)} dials, not 9")

    # The check: each single-block d move turns a corner and the rest of a 2x2 block.
    back_blocks = list(blocks(back).values())
    for slot, dials in d_moves.items():
        if dials not in back_blocks:
            sys.exit(f"slot {slot} ({moves[slot][0]}) does not turn a 2x2 block of the back")
    # And every move of the table turns a union of blocks of its own face.
    for slot, (name, turns) in moves.items():
        face_blocks = back_blocks if name.endswith("d") else list(blocks(front).values())
        covered = set().union(*(b for b in face_blocks if b <= set(turns)))
        if covered != set(turns):
            sys.exit(f"slot {slot} ({name}) turns dials outside whole blocks of its face")
    return front, back


# Drawing: two panels side by side, 3x3 dials each.
WIDTH, HEIGHT = 600, 300
PITCH, RADIUS = 74, 29
PANEL_X = (12, 306)
PANEL_W, PANEL_TOP, PANEL_H = 282, 10, 280
GRID_TOP = 92  # centre of the top row
CORNERS = {0, 2, 6, 8}


def dial_svg(cx, cy, dial):
    corner = dial in CORNERS
    fill = "#eef3fa" if corner else "#ffffff"
    return "\n".join(
        [
            f'  <g class="dial" transform="translate({cx},{cy})">',
            f'    <circle r="{RADIUS}" fill="{fill}" stroke="#2d3e50" stroke-width="2"/>',
            '    <line x1="0" y1="0" x2="0" y2="-20" stroke="#c0392b" stroke-width="3"'
            ' stroke-linecap="round"/>',
            '    <circle r="3" fill="#c0392b"/>',
            f'    <text y="19" text-anchor="middle" font-size="13" font-weight="600"'
            f' fill="#2d3e50">d{dial}</text>',
            "  </g>",
        ]
    )


def panel_svg(x, title, subtitle, grid):
    left = x + (PANEL_W - 2 * PITCH) // 2
    parts = [
        f'  <rect x="{x}" y="{PANEL_TOP}" width="{PANEL_W}" height="{PANEL_H}" rx="14"'
        ' fill="#f8f9fb" stroke="#c8d0da"/>',
        f'  <text x="{x + PANEL_W // 2}" y="{PANEL_TOP + 24}" text-anchor="middle"'
        f' font-size="16" font-weight="700" fill="#2d3e50">{title}</text>',
        f'  <text x="{x + PANEL_W // 2}" y="{PANEL_TOP + 42}" text-anchor="middle"'
        f' font-size="11" fill="#5a6b7d">{subtitle}</text>',
    ]
    # The four pins between the dials, one per 2x2 block.
    for r in (0, 1):
        for c in (0, 1):
            px, py = left + c * PITCH + PITCH // 2, GRID_TOP + r * PITCH + PITCH // 2
            parts.append(f'  <circle cx="{px}" cy="{py}" r="4" fill="#c8d0da"/>')
    for (r, c), dial in sorted(grid.items()):
        parts.append(dial_svg(left + c * PITCH, GRID_TOP + r * PITCH, dial))
    return parts


def svg(front, back):
    lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}"'
        f' viewBox="0 0 {WIDTH} {HEIGHT}" font-family="Helvetica, Arial, sans-serif">',
        "  <title>Vintaro: which dial is which</title>",
        "  <desc>Front, turned by the u moves: d0 d1 d2 / d3 d4 d5 / d6 d7 d8. Back, turned by"
        " the d moves, seen from the back: d2 d9 d0 / d10 d11 d12 / d8 d13 d6; its corners are"
        " the front's corner dials. Generated by docs/make_dials_svg.py.</desc>",
        '  <rect width="100%" height="100%" fill="#ffffff"/>',
    ]
    lines += panel_svg(PANEL_X[0], "front: u moves", "d0..d8 row by row", front)
    lines += panel_svg(
        PANEL_X[1], "back: d moves", "seen from the back; corners are d0 d2 d6 d8", back
    )
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    table = Path(sys.argv[1]) if len(sys.argv) > 1 else HERE / "notation.md"
    out = Path(sys.argv[2]) if len(sys.argv) > 2 else HERE / "dials.svg"
    front, back = place(read_moves(table))
    out.write_text(svg(front, back), encoding="utf-8")
    for name, grid in (("front", front), ("back", back)):
        rows = (" ".join(f"d{grid[(r, c)]}" for c in range(3)) for r in range(3))
        print(f"{name}: " + " / ".join(rows))


if __name__ == "__main__":
    main()
