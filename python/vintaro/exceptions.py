"""The errors vintaro raises of its own: every one is a vintaro.Error, and also the built-in
exception that Python code expects of its kind (an OSError for a file, a ValueError for a value).

Wrong arguments raise Python's own TypeError and ValueError, naming the argument.
"""


class Error(Exception):
    """An error of vintaro's own; str() is its message alone."""

    def __str__(self):
        # OSError's own text would read "[Errno 13] ..." once errno is set.
        return str(self.args[0]) if self.args else ""


class TableFileError(Error, OSError):
    """The table file is damaged, or cannot be opened, read or written. str() names the file
    and the reason; filename is the path, strerror the reason, and errno the system's error
    number where the system gave one (None for a file that is short or not the table)."""


class LengthsTableError(Error, OSError):
    """The lengths table file cannot be used or made: unreadable, short, damaged, unwritable,
    or too little memory or disk space (the message says how much is needed). The message and
    the attribute filename name the file."""


class ReportError(Error, ValueError):
    """merge_statistics refuses a report: it is not a report of the run, or disagrees with
    itself or with the others. The message names the report at fault (reports[i])."""
