"""Shared fixtures: one solver, the programs' paths from the build (set by ctest). With
VINTARO_INSTALLED_IN set (the test of the package that pip installs), the package imported must
lie in that folder, not in the build tree."""

import os
import pathlib

import pytest

import vintaro


def pytest_configure(config):
    config.addinivalue_line("markers", "threads: solves on more than one thread")
    config.addinivalue_line(
        "markers", "lengths: needs the lengths table file (VINTARO_LENGTHS_TABLE)"
    )
    config.addinivalue_line("markers", "dask: runs on a local Dask cluster of two worker processes")
    config.addinivalue_line("markers", "notebook: runs examples/research.ipynb in a Jupyter kernel")
    # Debian's Dask 2022.12 starts its event loop the way Tornado 6.2 deprecates.
    config.addinivalue_line(
        "filterwarnings", "ignore:make_current is deprecated:DeprecationWarning"
    )


def pytest_sessionstart(session):
    installed = os.environ.get("VINTARO_INSTALLED_IN")
    if installed:
        folder = os.path.realpath(installed)
        package = os.path.realpath(vintaro.__file__)
        if os.path.commonpath([folder, package]) != folder:
            raise pytest.UsageError(f"vintaro imported from {package}, not from {folder}")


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


@pytest.fixture(scope="session")
def dask_client():
    """A client of a local Dask cluster of two worker processes (one thread each) on
    127.0.0.1, shared by the tests marked dask."""
    dask_distributed = pytest.importorskip("dask.distributed")
    with dask_distributed.LocalCluster(
        n_workers=2,
        threads_per_worker=1,
        processes=True,
        host="127.0.0.1",
        dashboard_address="127.0.0.1:0",
        scheduler_kwargs={"dashboard": False},
    ) as cluster, dask_distributed.Client(cluster) as client:
        yield client
