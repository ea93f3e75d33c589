"""Statistics on a real Dask cluster (two worker processes on 127.0.0.1) against the statistics
program's own reports for the same options, for several shard counts; bad values."""

import json
import signal
import subprocess
import sys
import time

import pytest

import vintaro
from vintaro import distributed

pytest.importorskip("dask.distributed")

pytestmark = pytest.mark.dask


def program_report(stats_exe, cwd, *args):
    run = subprocess.run(
        [stats_exe, *args], capture_output=True, text=True, cwd=cwd, stdin=subprocess.DEVNULL
    )
    assert run.returncode == 0, run.stderr
    return run.stdout


def without_seconds(report):
    return {key: value for key, value in report.items() if key != "seconds"}


@pytest.mark.parametrize(
    "count, stop, seed, shards",
    [(600, 0, 424242, 1), (600, 0, 424242, 3), (601, 9, 17, 8), (5, 0, 2, 7), (0, 0, 1, None)],
)
def test_the_programs_json_report_for_every_shard_count(
    dask_client, stats_exe, tmp_path, count, stop, seed, shards
):
    expected = json.loads(
        program_report(
            stats_exe,
            tmp_path,
            "--count",
            str(count),
            "--stop",
            str(stop),
            "--seed",
            str(seed),
            "--format",
            "json",
        )
    )
    report = distributed.statistics(dask_client, count, stop, seed=seed, shards=shards)
    assert list(report) == list(expected)
    assert without_seconds(report) == without_seconds(expected)
    assert report["seconds"] >= 0


def test_the_command_prints_what_the_program_prints(dask_client, stats_exe, tmp_path):
    options = ["--count", "2000", "--stop", "0", "--seed", "7"]
    program = program_report(stats_exe, tmp_path, *options)
    took = program.index("\nTook ") + 1
    run = subprocess.run(
        [
            sys.executable,
            "-m",
            "vintaro.stats",
            "--scheduler",
            dask_client.scheduler.address,
            *options,
        ],
        capture_output=True,
        text=True,
        stdin=subprocess.DEVNULL,
    )
    assert run.returncode == 0 and run.stderr == ""
    assert run.stdout.startswith("Took ") and run.stdout.split("\n", 1)[0].endswith(" seconds.")
    assert run.stdout.split("\n", 1)[1] == program[took:].split("\n", 1)[1]
    as_json = subprocess.run(
        [
            sys.executable,
            "-m",
            "vintaro.stats",
            "--scheduler",
            dask_client.scheduler.address,
            *options,
            "--format",
            "json",
            "--shards",
            "5",
        ],
        capture_output=True,
        text=True,
        stdin=subprocess.DEVNULL,
    )
    assert as_json.returncode == 0
    expected = json.loads(program_report(stats_exe, tmp_path, *options, "--format", "json"))
    assert without_seconds(json.loads(as_json.stdout)) == without_seconds(expected)


@pytest.mark.parametrize(
    "args, message",
    [
        (["--count", "-1", "--stop", "0"], "must lie in 0.."),
        (["--count", "10", "--stop", "x"], "not a whole number"),
        (["--count", "10", "--stop", "2147483648"], "must lie in -2147483648..2147483647"),
        (["--count", "10", "--stop", "0", "--seed", "4294967296"], "must lie in 0..4294967295"),
        (["--count", "10", "--stop", "0", "--shards", "0"], "must be at least 1"),
        (["--count", "10", "--stop", "0", "--format", "xml"], "invalid choice"),
        (
            ["--count", "10", "--stop", "0", "--shards", "11"],
            "--shards 11: more than the 10 scrambles",
        ),
        (
            ["--count", "100000", "--stop", "0", "--shards", "10001"],
            "--shards 10001: more than 10000, each of which draws every scramble",
        ),
        (["--stop", "0"], "--count"),
        (["--count", "10"], "--stop"),
    ],
)
def test_bad_options_end_with_status_2(args, message):
    run = subprocess.run(
        [sys.executable, "-m", "vintaro.stats", *args],
        capture_output=True,
        text=True,
        stdin=subprocess.DEVNULL,
    )
    assert run.returncode == 2 and run.stdout == ""
    assert message in run.stderr


def test_bad_values_and_reports(dask_client):
    for kwargs in [
        {"count": -1},
        {"count": 5, "stop": 2**31},
        {"count": 5, "seed": 2**32},
        {"count": 5, "shards": 0},
    ]:
        with pytest.raises(ValueError):
            distributed.statistics(dask_client, **kwargs)
    shards = [vintaro.statistics_shard(50, 0, 3, i, 2) for i in range(2)]
    assert (
        vintaro.merge_statistics(shards)["histogram"]
        == vintaro.statistics_shard(50, 0, 3, 0, 1)["histogram"]
    )
    tampered = dict(shards[1], histogram=[1] + shards[1]["histogram"][1:])
    with pytest.raises(ValueError, match=r"reports\[1\]"):
        vintaro.merge_statistics([shards[0], tampered])
    with pytest.raises(ValueError, match="missing"):
        vintaro.merge_statistics(shards[:1])


def tasks_on(client):
    """Whether the scheduler holds shards of a statistics run."""

    def shards(dask_scheduler):
        return any(str(key).startswith("_statistics_shard") for key in dask_scheduler.tasks)

    return client.run_on_scheduler(shards)


@pytest.mark.parametrize("number, status", [(signal.SIGINT, 130), (signal.SIGTERM, 143)])
def test_a_signal_stops_the_command_with_one_line(dask_client, number, status):
    deadline = time.monotonic() + 60
    while tasks_on(dask_client) and time.monotonic() < deadline:
        time.sleep(0.05)  # the shards of an earlier stopped run are still being forgotten
    run = subprocess.Popen(
        [sys.executable, "-m", "vintaro.stats", "--scheduler", dask_client.scheduler.address]
        + ["--count", "1000000", "--stop", "0", "--seed", "9", "--shards", "60"],
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
    )
    # The signal is sent once the run's shards are on the scheduler: before that the command may
    # still be starting (importing Dask takes seconds on a busy machine).
    deadline = time.monotonic() + 120
    while run.poll() is None and time.monotonic() < deadline and not tasks_on(dask_client):
        time.sleep(0.05)
    assert run.poll() is None, "the run ended before the signal"
    run.send_signal(number)
    out, err = run.communicate(timeout=60)
    assert (run.returncode, out) == (status, "")
    name = signal.Signals(number).name
    assert err == f"python3 -m vintaro.stats: stopped by {name}; nothing is reported\n"
