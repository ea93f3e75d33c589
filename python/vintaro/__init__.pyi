"""Optimal solutions of the 14-dial puzzle (each dial 0..11), on the solver of the programs
vintaro and vintaro_stats."""

import os
from typing import Final, Sequence, SupportsIndex, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

from .exceptions import Error as Error
from .exceptions import LengthsTableError as LengthsTableError
from .exceptions import ReportError as ReportError
from .exceptions import TableFileError as TableFileError

__version__: Final[str]

# A scramble: 14 integers (Python or numpy), each reduced into 0..11.
_Scramble = Sequence[SupportsIndex]
# A move: a slot name such as "UDDD u" and an amount, reduced into 0..11.
_Move = Tuple[str, SupportsIndex]
# Many scrambles: an (n, 14) array of any integer dtype (or bool), or rows as solve takes them.
_Scrambles = Union[npt.NDArray[np.integer], npt.NDArray[np.bool_], Sequence[_Scramble]]
# A file's path.
_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]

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

class Instruction:
    """A move as the hands make it, everything as seen from the front: the four pins up or
    down, one wheel turned some steps one way."""

    @property
    def move(self) -> str:
        """The move's text, such as "UDDD u4'"."""
    @property
    def pins(self) -> Tuple[str, str, str, str]:
        """The pins top-left, top-right, bottom-left, bottom-right: 'up' or 'down' each."""
    @property
    def wheel(self) -> str:
        """The corner whose wheel to turn: 'top-left', 'top-right', 'bottom-left' or
        'bottom-right'."""
    @property
    def steps(self) -> int:
        """How many positions to turn it, 1..6."""
    @property
    def direction(self) -> str:
        """'clockwise' or 'anticlockwise'."""
    @property
    def text(self) -> str:
        """The instruction as one sentence, as vintaro --batch --explain writes it."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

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
    def instructions(self) -> list[Instruction]:
        """Each move as the hands make it: a list of Instruction, one per move of moves."""
    @property
    def text(self) -> str:
        """The moves as the interactive program prints them, such as 'DUDD u UUDU d3'."""

class Solver:
    """The solver with its phase-2 table, and a lengths table when asked for one.

    Solver() generates the table in memory (a few milliseconds) and touches no file.
    Solver(table) loads the table from that file, or generates it and writes the file
    when nothing is there (whole or not at all, as the programs do). A damaged file, or one
    that cannot be opened, read or written, raises TableFileError naming the path and the
    reason; something that is there but cannot be opened is never replaced. An empty path, or
    one with a NUL character, raises ValueError.

    lengths_table names a lengths table file: optimal lengths (optimal_lengths, and
    lengths_within with a stop of 0 or less) are then read from it, many times faster, and
    solve() finds its solution knowing the length; every result is the same as without it.
    The file is checked when the Solver is made; when it is not there it is built (about a
    minute on two cores, with 2.6 GB of memory) and written whole (2.6 GB of disk), and later
    Solvers, in any process, map it and share it. Ctrl-C during the build stops it within about
    a second and raises KeyboardInterrupt; nothing is written. LengthsTableError names the file
    and the cause when it cannot be used or made; an empty path raises ValueError.
    table_path, the old name of table, is taken too.
    A Solver may be used from several threads at once."""

    def __init__(
        self,
        table: _Path | None = None,
        lengths_table: _Path | None = None,
        *,
        table_path: _Path | None = None,
    ) -> None: ...
    def solve(self, scramble: _Scramble) -> Solution:
        """The scramble's optimal solution. ValueError unless there are 14 values, TypeError
        for a value that is not an integer (booleans are 1 and 0)."""
    def optimal_lengths(
        self, scrambles: _Scrambles, threads: SupportsIndex | None = None
    ) -> npt.NDArray[np.int8]:
        """The optimal length of every row of an (n, 14) integer array (or of rows as solve
        takes them), as an int8 array. Runs without the GIL on up to `threads` threads (None
        or 0: all cores; at most 1024, and no more than rows); the result is the same for every
        count. Ctrl-C stops it."""
    def lengths_within(
        self, scrambles: _Scrambles, stop: SupportsIndex, threads: SupportsIndex | None = None
    ) -> npt.NDArray[np.int8]:
        """Lengths as vintaro_stats finds them with a stop length (0: optimal lengths)."""

def apply(scramble: _Scramble, moves: Sequence[_Move]) -> list[int]:
    """The scramble after the moves, as 14 ints 0..11; apply(x, solver.solve(x).moves) is all
    zeros."""

def parse_moves(text: str) -> list[tuple[str, int]]:
    """Move text, such as Solution.text, read back into (name, amount) pairs."""

def instruction(move: Union[_Move, str]) -> Instruction:
    """The move as the hands make it: which pins up, which wheel, how many steps, which way.
    move: a (slot name, amount) pair, such as an item of Solution.moves, or the text of one
    move, such as "UDDD u4'". ValueError for an amount of 0 or text that is not one move."""

def isa() -> str:
    """The vector level the solver runs at: 'scalar', 'sse2', 'avx2' or 'avx512' on x86-64,
    'scalar' or 'neon' on AArch64. Chosen once per process, capped by the environment variable
    VINTARO_ISA when it is set; ValueError when VINTARO_ISA names no level."""

def scramble_from_moves(text: str) -> list[int]:
    """The scramble that the moves of `text` make from all zeros, as 14 ints 0..11."""

@overload
def random_scrambles(count: SupportsIndex, seed: SupportsIndex) -> npt.NDArray[np.int64]:
    """A (count, 14) int64 array of the first count scrambles vintaro_stats draws with `seed`
    (0..2**32-1). Ctrl-C stops it."""

@overload
def random_scrambles(*, n: SupportsIndex, seed: SupportsIndex) -> npt.NDArray[np.int64]:
    """n: the old name of count."""

# Whole cosets: the 12**8 sets of 12**6 positions that share the eight invariants.
COSET_COUNT: Final[int]
COSET_SIZE: Final[int]
_Invariants = Sequence[SupportsIndex]

def coset_of(scramble: _Scramble) -> Tuple[int, ...]:
    """The coset of a scramble: its eight invariants, d1, d3, d5, d7 minus d4 and d9, d10, d12,
    d13 minus d11, each 0..11."""

def coset_histogram(invariants: _Invariants) -> Tuple[int, ...]:
    """How many of the coset's 12**6 positions have each optimal length 0..12: 13 counts that
    add up to 12**6. Runs without the GIL, about 6 ms."""

def coset_distances(invariants: _Invariants) -> npt.NDArray[np.uint8]:
    """The optimal length of each of the coset's 12**6 positions, indexed by the position's
    phase-2 coordinates c0..c5 read as a base-12 number."""

def coset_member(invariants: _Invariants, index: SupportsIndex) -> list[int]:
    """The position of the coset at `index` of coset_distances: 14 dials 0..11."""

def sample_cosets(
    seed: SupportsIndex, first: SupportsIndex, end: SupportsIndex
) -> list[tuple[int, ...]]:
    """The cosets of the scrambles first..end-1 that vintaro_stats draws with `seed`: uniform
    over all 12**8 cosets. ValueError unless 0 <= first <= end. Ctrl-C stops it."""

class CosetClasses:
    """The classes of cosets under the puzzle's 32 symmetries, by representative (the coset of
    smallest number in each class). len() is the number of classes."""

    def __init__(self) -> None: ...
    def __len__(self) -> int: ...
    def range(self, first: SupportsIndex, end: SupportsIndex) -> list[tuple[tuple[int, ...], int]]:
        """The classes numbered first..end-1, each as (representative's invariants, size).
        ValueError unless 0 <= first <= end <= len(self)."""
    def cosets(self, first: SupportsIndex, end: SupportsIndex) -> int:
        """How many cosets the classes numbered first..end-1 hold."""

# Statistics runs: a report is a dict with the fields of vintaro_stats --format json.
def statistics_shard(count: int, stop: int, seed: int, shard: int, shards: int) -> dict:
    """Shard `shard` of `shards` of a statistics run of `count` draws with `seed` and the stop
    length `stop`, solved on this thread; its "seconds" is 0 (the caller times it). Ctrl-C
    stops it."""

def merge_statistics(reports: Sequence[dict]) -> dict:
    """The whole run's report from its shards' reports, by the merge vintaro_stats --merge
    uses. ReportError (a ValueError) naming the first report at fault."""
