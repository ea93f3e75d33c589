"""The commands on a cluster started as a user starts one: a `dask scheduler` and two `dask
worker` processes on 127.0.0.1. A run at a scheduler without workers ends at its --timeout
with the cause named; a census range with a worker killed half-way, and the statistics, give
the exact results."""

import json
import os
import signal
import subprocess
import sys
import time

import pytest

import vintaro

pytest.importorskip("dask.distributed")

pytestmark = pytest.mark.dask

# The `dask` command, run by this interpreter, so that the scheduler and the workers import the
# vintaro under test: in a virtual environment the system's `dask` script would run the system's
# interpreter, whose workers could not import the package installed there.
DASK = [sys.executable, "-m", "dask"]


def started(*args, log):
    return subprocess.Popen(
        [*DASK, *args], stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT
    )


def command(name, *args, **kwargs):
    return subprocess.run(
        [sys.executable, "-m", f"vintaro.{name}", *args],
        capture_output=True,
        text=True,
        stdin=subprocess.DEVNULL,
        **kwargs,
    )


def results_files(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith("classes-"))


@pytest.fixture
def scheduler(tmp_path):
    """The address of a `dask scheduler` on 127.0.0.1, and the processes to stop after."""
    file = tmp_path / "scheduler.json"
    processes = []
    with open(tmp_path / "dask.log", "w") as log:
        processes.append(
            started(
                "scheduler",
                "--host",
                "127.0.0.1",
                "--port",
                "0",
                "--no-dashboard",
                "--scheduler-file",
                str(file),
                log=log,
            )
        )
        deadline = time.monotonic() + 60
        while not file.exists() and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(0.5)
        address = json.loads(file.read_text())["address"]

        def worker():
            processes.append(
                started(
                    "worker",
                    address,
                    "--nthreads",
                    "1",
                    "--no-nanny",
                    "--no-dashboard",
                    "--host",
                    "127.0.0.1",
                    log=log,
                )
            )
            return processes[-1]

        yield address, worker
    for process in reversed(processes):
        process.kill()
        process.wait()


def test_a_census_and_statistics_on_dask_processes(scheduler, stats_exe, tmp_path):
    address, worker = scheduler
    folder = tmp_path / "census"
    args = ["--scheduler", address, "--results", str(folder), "--format", "json"]
    args += ["--classes", "0:240", "--chunk", "24"]
    # No workers yet: the run ends at its timeout, saying why, and has written nothing.
    waiting = command("census", *args, "--timeout", "3", timeout=120)
    assert (waiting.returncode, waiting.stdout) == (1, "")
    assert waiting.stderr == (
        "python3 -m vintaro.census: no task finished in 3 s: the scheduler has no workers\n"
    )
    assert results_files(folder) == []
    doomed = worker()
    worker()
    run = subprocess.Popen(
        [sys.executable, "-m", "vintaro.census", *args],
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
    )
    deadline = time.monotonic() + 120
    while len(results_files(folder)) < 2 and time.monotonic() < deadline:
        time.sleep(0.01)
    assert run.poll() is None and len(results_files(folder)) < 10, "the run ended first"
    doomed.send_signal(signal.SIGKILL)
    out, err = run.communicate(timeout=600)
    assert (run.returncode, err) == (0, "")
    report = json.loads(out)
    counts = [0] * 13
    for invariants, size in vintaro.CosetClasses().range(0, 240):
        for length, n in enumerate(vintaro.coset_histogram(invariants)):
            counts[length] += size * n
    assert report["counts"] == counts and report["classes_done"] == 240
    assert len(results_files(folder)) == 10
    # The statistics on the one worker left, against the program's own report.
    options = ["--count", "500", "--stop", "0", "--seed", "11", "--format", "json"]
    stats = command("stats", "--scheduler", address, *options, timeout=600)
    assert (stats.returncode, stats.stderr) == (0, "")
    program = subprocess.run(
        [stats_exe, *options], capture_output=True, text=True, cwd=tmp_path, check=True
    )
    expected = json.loads(program.stdout)
    del expected["seconds"]
    assert {k: v for k, v in json.loads(stats.stdout).items() if k != "seconds"} == expected
