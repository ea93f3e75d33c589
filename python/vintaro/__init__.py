"""Optimal solutions of the 14-dial puzzle (each dial 0..11), on the solver of the programs
vintaro and vintaro_stats.

    >>> import vintaro
    >>> solver = vintaro.Solver()
    >>> solver.solve([11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0]).text
    'UDDD u'
    >>> lengths = solver.optimal_lengths(vintaro.random_scrambles(1000, seed=1))

Scramble values of any size and sign are reduced into 0..11, as the programs read them.

Whole cosets of 12**6 positions at a time (coset_of, coset_histogram, CosetClasses) are the
basis of the census of every position; vintaro.distributed runs it, and random-sample
statistics, on a Dask cluster (python3 -m vintaro.census, python3 -m vintaro.stats).
"""

from . import _vintaro
from ._vintaro import (
    COSET_COUNT,
    COSET_SIZE,
    MOVES,
    CosetClasses,
    Instruction,
    MoveSlot,
    Solution,
    Solver,
    apply,
    coset_distances,
    coset_histogram,
    coset_member,
    coset_of,
    instruction,
    isa,
    merge_statistics,
    parse_moves,
    random_scrambles,
    sample_cosets,
    scramble_from_moves,
    statistics_shard,
)
from .exceptions import Error, LengthsTableError, ReportError, TableFileError

__version__ = _vintaro.__version__

__all__ = [
    "COSET_COUNT",
    "COSET_SIZE",
    "MOVES",
    "CosetClasses",
    "Error",
    "Instruction",
    "LengthsTableError",
    "MoveSlot",
    "ReportError",
    "Solution",
    "Solver",
    "TableFileError",
    "apply",
    "coset_distances",
    "coset_histogram",
    "coset_member",
    "coset_of",
    "instruction",
    "isa",
    "merge_statistics",
    "parse_moves",
    "random_scrambles",
    "sample_cosets",
    "scramble_from_moves",
    "statistics_shard",
]

# The classes and functions belong to this package as far as help() and reprs are concerned.
for _name in __all__:
    _item = globals()[_name]
    if hasattr(_item, "__module__") and not isinstance(_item, tuple):
        try:
            _item.__module__ = __name__
        except (AttributeError, TypeError):
            pass
del _name, _item
