"""Optimal solutions of the 14-dial puzzle (each dial 0..11), on the solver of the programs
vintaro and vintaro_stats."""

import os
from typing import Final, Sequence, SupportsIndex, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: Final[str]

# A scramble: 14 integers (Python or numpy), each reduced into 0..11.
_Scramble = Sequence[SupportsIndex]
# A move: a slot name such as "UDDD u" and an amount, reduced into 0..11.
_Move = Tuple[str, SupportsIndex]
# Many scrambles: an (n, 14) array of any integer dtype, or anything numpy makes one of.
_Scrambles = Union[npt.NDArray[np.integer], Sequence[_Scramble]]

class TableFileError(OSError):
    """The table file is damaged or unreadable, or could not be written. The message and the
    attribute filename name the file."""

class MoveSlot:
    """One of the 30 move slots: its name and its effect."""

    @property
    def name(self) -> str:
        """The slot's name, such as 'UDDD u'."""
    @property
    def effect(self) -> list[int]:
        """What one unit of the move does to d0..d13: a list of 14 ints, each +1, -1 or 0."""

# The 30 move slots in slot order (phase-1 slots 0-15, phase-2 slots 16-29).
MOVES: Final[Tuple[MoveSlot, ...]]

class Solution:
    """An optimal solution of one scramble."""

    @property
    def length(self) -> int:
        """The number of moves, 0..14."""
    @property
    def phase1(self) -> int:
        """How many of them are phase-1 moves."""
    @property
    def moves(self) -> list[tuple[str, int]]:
        """The moves in slot order: a list of (slot name, amount 1..11) pairs."""
    @property
    def text(self) -> str:
        """The moves as the interactive program prints them, such as 'DUDD u UUDU d3'."""

class Solver:
    """The solver with its phase-2 table.

    Solver() generates the table in memory (a few milliseconds) and touches no file.
    Solver(table_path) loads the table from that file, or generates it and writes the file
    when there is none (whole or not at all, as the programs do). A damaged or unreadable
    file, or one that cannot be written, raises TableFileError naming the path.
    A Solver may be used from several threads at once."""

    def __init__(self, table_path: Union[str, os.PathLike[str], None] = None) -> None: ...
    def solve(self, scramble: _Scramble) -> Solution:
        """The scramble's optimal solution. ValueError unless there are 14 values, TypeError
        for a value that is not an integer."""
    def optimal_lengths(
        self, scrambles: _Scrambles, threads: SupportsIndex | None = None
    ) -> npt.NDArray[np.int8]:
        """The optimal length of every row of an (n, 14) integer array, as an int8 array.
        Runs without the GIL on `threads` threads (None or 0: all cores); the result is the
        same for every count."""
    def lengths_within(
        self, scrambles: _Scrambles, stop: SupportsIndex, threads: SupportsIndex | None = None
    ) -> npt.NDArray[np.int8]:
        """Lengths as vintaro_stats finds them with a stop length (0: optimal lengths)."""

def apply(scramble: _Scramble, moves: Sequence[_Move]) -> list[int]:
    """The scramble after the moves, as 14 ints 0..11; apply(x, solver.solve(x).moves) is all
    zeros."""

def parse_moves(text: str) -> list[tuple[str, int]]:
    """Move text, such as Solution.text, read back into (name, amount) pairs."""

def isa() -> str:
    """The vector level the solver runs at: 'scalar', 'sse2', 'avx2' or 'avx512' on x86-64,
    'scalar' or 'neon' on AArch64. Chosen once per process, capped by the environment variable
    VINTARO_ISA when it is set; ValueError when VINTARO_ISA names no level."""

def scramble_from_moves(text: str) -> list[int]:
    """The scramble that the moves of `text` make from all zeros, as 14 ints 0..11."""

def random_scrambles(n: SupportsIndex, seed: SupportsIndex) -> npt.NDArray[np.int64]:
    """An (n, 14) int64 array of the first n scrambles vintaro_stats draws with `seed`
    (0..2**32-1)."""
