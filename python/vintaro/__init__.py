"""Optimal solutions of the 14-dial puzzle (each dial 0..11), on the solver of the programs
vintaro and vintaro_stats.

    >>> import vintaro
    >>> solver = vintaro.Solver()
    >>> solver.solve([11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0]).text
    'UDDD u'
    >>> lengths = solver.optimal_lengths(vintaro.random_scrambles(1000, seed=1))

Scramble values of any size and sign are reduced into 0..11, as the programs read them.
"""

from ._vintaro import (
    MOVES,
    MoveSlot,
    Solution,
    Solver,
    TableFileError,
    __version__,
    apply,
    isa,
    parse_moves,
    random_scrambles,
    scramble_from_moves,
)

__all__ = [
    "MOVES",
    "MoveSlot",
    "Solution",
    "Solver",
    "TableFileError",
    "apply",
    "isa",
    "parse_moves",
    "random_scrambles",
    "scramble_from_moves",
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
