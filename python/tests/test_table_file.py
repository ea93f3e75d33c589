"""Solver(table): the programs' table file, the same guarantees, errors as exceptions."""

import errno
import os
import pathlib
import shutil
import socket
import subprocess
import sys
import tempfile

import pytest

import vintaro

TABLE_SIZE = 2_985_984
SCRAMBLE = [9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2]


def test_no_path_touches_no_file(tmp_path, monkeypatch, capfd):
    monkeypatch.chdir(tmp_path)
    vintaro.Solver().solve(SCRAMBLE)
    vintaro.Solver(None)
    assert list(tmp_path.iterdir()) == []
    assert capfd.readouterr() == ("", "")


def test_written_then_loaded_and_shared_with_the_programs(solver, vintaro_exe, tmp_path, capfd):
    path = tmp_path / "mine.table"
    written = vintaro.Solver(path)
    assert path.stat().st_size == TABLE_SIZE
    assert sorted(p.name for p in tmp_path.iterdir()) == ["mine.table"]
    loaded = vintaro.Solver(str(path))
    assert (
        written.solve(SCRAMBLE).text == loaded.solve(SCRAMBLE).text == solver.solve(SCRAMBLE).text
    )
    assert capfd.readouterr() == ("", "")

    # The interactive program takes the file as its own, and the module takes the program's.
    program_dir = tmp_path / "program"
    program_dir.mkdir()
    os.link(path, program_dir / "phase2.table")
    run = subprocess.run(
        [vintaro_exe], input="q\n", capture_output=True, text=True, cwd=program_dir
    )
    assert (run.returncode, run.stderr) == (0, "")
    assert "Phase 2 pruning tables found on file." in run.stdout.splitlines()
    fresh = tmp_path / "fresh"
    fresh.mkdir()
    subprocess.run([vintaro_exe], input=b"q\n", capture_output=True, cwd=fresh, check=True)
    assert (fresh / "phase2.table").read_bytes() == path.read_bytes()
    vintaro.Solver(fresh / "phase2.table")


def damaged(tmp_path):
    path = tmp_path / "short.table"
    path.write_bytes(b"\0" * 100)
    return path, b"\0" * 100, "shorter than the table", None


def all_zero(tmp_path):
    path = tmp_path / "zero.table"
    path.write_bytes(b"\0" * TABLE_SIZE)
    return path, b"\0" * TABLE_SIZE, "not the table", None


def directory(tmp_path):
    path = tmp_path / "dir.table"
    path.mkdir()
    return path, None, "is a directory", errno.EISDIR


def unwritable(tmp_path):
    # A directory that is not there cannot take the file (root writes everywhere else).
    return tmp_path / "missing" / "p2.table", None, "no such file or directory", errno.ENOENT


def a_socket(tmp_path):
    # Something there that cannot be opened (not even by root): kept, never replaced.
    path = tmp_path / "socket.table"
    with socket.socket(socket.AF_UNIX) as s:
        s.bind(str(path))
    return path, None, "no such device or address", errno.ENXIO


@pytest.mark.parametrize("make", [damaged, all_zero, directory, unwritable, a_socket])
def test_file_errors_name_the_path_and_the_reason_and_change_nothing(tmp_path, capfd, make):
    path, contents, reason, number = make(tmp_path)
    before = [(p, p.lstat().st_mode) for p in sorted(tmp_path.rglob("*"))]
    with pytest.raises(vintaro.TableFileError) as raised:
        vintaro.Solver(path)
    error = raised.value
    assert isinstance(error, OSError)
    assert str(error) == f"table file {path}: {reason}"
    assert (error.filename, error.errno, error.strerror) == (str(path), number, reason)
    assert [(p, p.lstat().st_mode) for p in sorted(tmp_path.rglob("*"))] == before
    if contents is not None:
        assert path.read_bytes() == contents
    assert capfd.readouterr() == ("", "")


def test_unreadable_file_of_someone_else_is_never_replaced():
    """A file its owner keeps private (mode 000), in a directory anyone may write: a user who
    cannot open it gets the error with the reason, and the file stays. Root opens any file, so
    as root the solver runs as the user nobody, in a child process."""
    directory = pathlib.Path(tempfile.mkdtemp())
    try:
        directory.chmod(0o777)
        path = directory / "phase2.table"
        path.write_bytes(b"someone's file")
        path.chmod(0)
        code = (
            "import sys, vintaro\n"
            "try:\n"
            "    vintaro.Solver(sys.argv[1])\n"
            "except vintaro.TableFileError as e:\n"
            "    print(e.errno, e.filename, e, sep='|')\n"
        )
        user = {"user": 65534, "group": 65534, "extra_groups": []} if os.geteuid() == 0 else {}
        try:
            run = subprocess.run(
                [sys.executable, "-c", code, str(path)], capture_output=True, text=True, **user
            )
        except PermissionError as e:
            pytest.skip(f"cannot run as the user nobody: {e}")
        assert (run.returncode, run.stderr) == (0, "")
        assert run.stdout == f"{errno.EACCES}|{path}|table file {path}: permission denied\n"
        assert path.stat().st_mode & 0o7777 == 0
        path.chmod(0o400)
        assert path.read_bytes() == b"someone's file"
        assert [p.name for p in directory.iterdir()] == ["phase2.table"]
    finally:
        shutil.rmtree(directory)


@pytest.mark.parametrize(
    "arguments, message",
    [
        ({"table": "a\0b.table"}, "the table file's path holds a NUL character"),
        ({"table": ""}, "the table file's path is empty"),
        ({"table_path": "a\0b.table"}, "the table file's path holds a NUL character"),
        ({"table_path": b"a\0b.table"}, "the table file's path holds a NUL character"),
        ({"table_path": ""}, "the table file's path is empty"),
        ({"lengths_table": "a\0b.lengths"}, "the lengths table's path holds a NUL character"),
    ],
)
def test_nul_or_empty_path_is_refused_and_makes_nothing(tmp_path, monkeypatch, arguments, message):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(ValueError) as raised:
        vintaro.Solver(**arguments)
    assert str(raised.value) == message
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize(
    "make",
    [
        lambda path: vintaro.Solver(path),
        lambda path: vintaro.Solver(path, None),
        lambda path: vintaro.Solver(table=path),
        lambda path: vintaro.Solver(table_path=path),
        lambda path: vintaro.Solver(None, table_path=path),
    ],
    ids=[
        "positional",
        "positional with lengths_table",
        "table",
        "table_path",
        "table None, table_path",
    ],
)
def test_the_table_under_its_name_and_its_old_name(tmp_path, make):
    path = tmp_path / "t.table"
    assert make(path).solve(SCRAMBLE).length == 10
    assert path.stat().st_size == TABLE_SIZE
    with pytest.raises(vintaro.TableFileError):
        make(tmp_path / "missing" / "t.table")


def test_path_like_and_bytes_of_other_encodings(tmp_path):
    vintaro.Solver(pathlib.PurePath(tmp_path / "p.table"))
    assert (tmp_path / "p.table").stat().st_size == TABLE_SIZE
    odd = os.fsdecode(bytes(tmp_path) + b"/\xff.table")  # a name that is not UTF-8
    with open(odd, "wb") as f:
        f.write(b"short")
    with pytest.raises(vintaro.TableFileError) as raised:
        vintaro.Solver(odd)
    assert raised.value.filename == odd
    assert "\\xff.table" in str(raised.value)
