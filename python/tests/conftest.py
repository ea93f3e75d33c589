"""Shared fixtures: one solver, the programs' paths from the build (set by ctest)."""

import os
import pathlib

import pytest

import vintaro


def pytest_configure(config):
    config.addinivalue_line("markers", "threads: solves on more than one thread")
    config.addinivalue_line("markers", "dask: runs on a local Dask cluster of two worker processes")


def _program(variable):
    path = os.environ.get(variable)
    if not path:
        pytest.fail(f"{variable} is not set: run these tests through ctest")
    return pathlib.Path(path)


@pytest.fixture(scope="session")
def solver():
    return vintaro.Solver()


@pytest.fixture(scope="session")
def vintaro_exe():
    return _program("VINTARO_EXE")


@pytest.fixture(scope="session")
def stats_exe():
    return _program("VINTARO_STATS_EXE")


@pytest.fixture(scope="session")
def examples_dir():
    return _program("VINTARO_EXAMPLES")
