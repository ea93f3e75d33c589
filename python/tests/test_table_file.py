"""Solver(table_path): the programs' table file, the same guarantees, errors as exceptions."""

import os
import pathlib
import subprocess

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
    assert written.solve(SCRAMBLE).text == loaded.solve(SCRAMBLE).text == solver.solve(SCRAMBLE).text
    assert capfd.readouterr() == ("", "")

    # The interactive program takes the file as its own, and the module takes the program's.
    program_dir = tmp_path / "program"
    program_dir.mkdir()
    os.link(path, program_dir / "phase2.table")
    run = subprocess.run([vintaro_exe], input="q\n", capture_output=True, text=True, cwd=program_dir)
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
    return path, b"\0" * 100


def all_zero(tmp_path):
    path = tmp_path / "zero.table"
    path.write_bytes(b"\0" * TABLE_SIZE)
    return path, b"\0" * TABLE_SIZE


def directory(tmp_path):
    path = tmp_path / "dir.table"
    path.mkdir()
    return path, None


def unwritable(tmp_path):
    # A directory that is not there cannot take the file (root writes everywhere else).
    return tmp_path / "missing" / "p2.table", None


@pytest.mark.parametrize("make", [damaged, all_zero, directory, unwritable])
def test_file_errors_name_the_path_and_change_nothing(tmp_path, capfd, make):
    path, contents = make(tmp_path)
    before = sorted(tmp_path.rglob("*"))
    with pytest.raises(vintaro.TableFileError) as raised:
        vintaro.Solver(path)
    error = raised.value
    assert isinstance(error, OSError)
    assert str(error) == f"table file {path} is damaged or unreadable, or could not be written"
    assert error.filename == str(path)
    assert sorted(tmp_path.rglob("*")) == before
    if contents is not None:
        assert path.read_bytes() == contents
    assert capfd.readouterr() == ("", "")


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
