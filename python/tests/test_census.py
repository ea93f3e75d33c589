"""The census on a real Dask cluster (two worker processes on 127.0.0.1) against the same counts
made in-process, a coset at a time; restarts, lost workers, damaged files and bad options."""

import functools
import json
import os
import signal
import subprocess
import sys
import threading
import time

import pytest

import vintaro
from vintaro.census import duration

distributed = pytest.importorskip("vintaro.distributed")
pytest.importorskip("dask.distributed")

pytestmark = pytest.mark.dask

REPORT_FIELDS = {
    "counts",
    "positions",
    "mean",
    "classes_done",
    "classes_total",
    "complete",
    "sample",
    "estimate",
    "seconds",
    "core_seconds",
    "missing",
    "interval_method",
    "projection",
    "chunk",
    "verified",
}
MANIFEST = "vintaro-census.json"
# Fields that depend on the machine, the folder or the run's options rather than the counts.
TIMES = {"seconds", "core_seconds", "projection", "chunk", "verified"}


@pytest.fixture
def client(dask_client):
    return dask_client


@pytest.fixture(scope="module")
def classes():
    return vintaro.CosetClasses()


@functools.lru_cache(maxsize=None)
def in_process(first, end):
    """Counts of the classes first..end-1, each representative's coset counted here."""
    counts = [0] * 13
    for invariants, size in vintaro.CosetClasses().range(first, end):
        for length, n in enumerate(vintaro.coset_histogram(invariants)):
            counts[length] += size * n
    return counts


def expected_report(counts, done, total, sample=None, missing=()):
    positions = sum(counts)
    return {
        "missing": [list(r) for r in missing],
        "interval_method": None if sample is None else distributed.INTERVAL_METHOD,
        "counts": counts,
        "positions": positions,
        "mean": sum(k * n for k, n in enumerate(counts)) / positions,
        "classes_done": done,
        "classes_total": total,
        "complete": False,
        "sample": sample,
    }


def without(report, fields):
    return {key: value for key, value in report.items() if key not in fields}


def run_census(*args, **kwargs):
    return subprocess.run(
        [sys.executable, "-m", "vintaro.census", *args],
        capture_output=True,
        text=True,
        stdin=subprocess.DEVNULL,
        **kwargs,
    )


def files_of(folder):
    """Name -> (inode, modification time, bytes) of the results files in `folder`."""
    out = {}
    for entry in os.scandir(folder):
        if entry.name.endswith(".json") and entry.name[0] != "." and entry.name != MANIFEST:
            stat = entry.stat()
            with open(entry.path, "rb") as f:
                out[entry.name] = (stat.st_ino, stat.st_mtime_ns, f.read())
    return out


@pytest.mark.parametrize(
    "first, end, chunk", [(0, 24, 8), (5, 29, 8), (13_635_380, 13_635_404, 10)]
)
def test_classes_are_the_sum_of_their_cosets_counted_in_process(
    client, classes, tmp_path, first, end, chunk
):
    report = distributed.census(client, tmp_path, classes=(first, end), chunk=chunk)
    assert set(report) == REPORT_FIELDS
    assert without(report, TIMES | {"estimate"}) == expected_report(
        in_process(first, end), end - first, end - first
    )
    assert report["estimate"] is None and report["core_seconds"] > 0
    assert report["positions"] == classes.cosets(first, end) * 12**6
    # One file per range, the ranges cut at the multiples of the chunk.
    cuts = sorted({first, end} | set(range(first - first % chunk + chunk, end, chunk)))
    assert sorted(files_of(tmp_path)) == [
        f"classes-{a:08d}-{b:08d}.json" for a, b in zip(cuts, cuts[1:])
    ]
    # Read back, the same report; nothing is counted again.
    again = distributed.census(None, tmp_path, classes=(first, end), chunk=chunk)
    assert without(again, {"seconds"}) == without(report, {"seconds"})


def test_a_sample_is_its_cosets_counted_in_process(client, tmp_path):
    report = distributed.census(client, tmp_path, sample=12, seed=5, chunk=4)
    cosets = [vintaro.coset_of(s) for s in vintaro.random_scrambles(12, 5)]
    histograms = [vintaro.coset_histogram(c) for c in cosets]
    counts = [sum(h[k] for h in histograms) for k in range(13)]
    assert without(report, TIMES | {"estimate"}) == expected_report(
        counts, 12, 12, {"cosets": 12, "seed": 5}
    )
    assert len(report["estimate"]) == 13
    for k, e in enumerate(report["estimate"]):
        assert set(e) == {"share", "low", "high"}
        assert e["share"] == pytest.approx(counts[k] / (12 * 12**6))
        assert 0 <= e["low"] <= e["share"] <= e["high"] <= 1
    # A length no sampled coset holds: at most the share of cosets that hold it at all, which
    # 12 cosets without one bound at 95% by the p with (1 - p)**12 = 0.05.
    unseen = [k for k in range(13) if counts[k] == 0]
    assert 12 in unseen and 0 in unseen
    for k in unseen:
        high = report["estimate"][k]["high"]
        assert report["estimate"][k] == {"share": 0.0, "low": 0.0, "high": high}
        assert high > 0 and (1 - high) ** 12 == pytest.approx(0.05)
    assert report["interval_method"].startswith("cosets as clusters")
    # The per-coset spread: the lengths that vary between cosets get an interval of width.
    assert report["estimate"][10]["high"] > report["estimate"][10]["low"]
    # A larger sample with the same seed extends this one: its first ranges are the same files.
    before = files_of(tmp_path)
    bigger = distributed.census(client, tmp_path, sample=16, seed=5, chunk=4)
    after = files_of(tmp_path)
    assert {name: after[name] for name in before} == before and len(after) == 4
    extra = [
        vintaro.coset_histogram(vintaro.coset_of(s)) for s in vintaro.random_scrambles(16, 5)[12:]
    ]
    assert bigger["counts"] == [counts[k] + sum(h[k] for h in extra) for k in range(13)]


def test_a_damaged_file_is_named_and_counted_again(client, classes, tmp_path):
    reference = distributed.census(client, tmp_path, classes=(0, 40), chunk=8)
    names = sorted(files_of(tmp_path))
    digit = tmp_path / names[0]
    digit.write_text(digit.read_text().replace('"counts": [1,', '"counts": [2,', 1))
    (tmp_path / names[1]).write_text((tmp_path / names[1]).read_text()[:50])
    (tmp_path / names[2]).write_bytes(b"\xff\xfe")
    os.replace(tmp_path / names[4], tmp_path / names[3])  # another range's file in its place
    messages = []
    report = distributed.census(client, tmp_path, classes=(0, 40), chunk=8, log=messages.append)
    assert without(report, TIMES) == without(reference, TIMES)
    # The moved file's own range is missing, not damaged: counted again without a word.
    assert [m.split(":")[0] for m in messages] == [
        f"damaged results file {tmp_path / n}" for n in names[:4]
    ]
    assert all(m.endswith("; its range is counted again") for m in messages)
    assert (
        distributed.census(None, tmp_path, classes=(0, 40), chunk=8, log=messages.append)[
            "classes_done"
        ]
        == 40
    )
    assert len(messages) == 4


def test_a_run_killed_half_way_and_started_again(client, classes, tmp_path):
    args = ["--scheduler", client.scheduler.address, "--results", str(tmp_path)]
    args += ["--classes", "0:288", "--chunk", "24"]
    run = subprocess.Popen(
        [sys.executable, "-m", "vintaro.census", *args, "--format", "json"],
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    deadline = time.monotonic() + 120
    while len(files_of(tmp_path)) < 3 and time.monotonic() < deadline and run.poll() is None:
        time.sleep(0.01)
    run.send_signal(signal.SIGKILL)
    run.wait()
    done = files_of(tmp_path)
    assert 3 <= len(done) < 12, "the run was not stopped half-way"
    again = run_census(*args, "--format", "json")
    assert again.returncode == 0, again.stderr
    report = json.loads(again.stdout)
    # Nothing that was done is done again: those files are untouched.
    after = files_of(tmp_path)
    assert {name: after[name] for name in done} == done and len(after) == 12
    assert without(report, TIMES | {"estimate"}) == expected_report(in_process(0, 288), 288, 288)


def test_a_worker_killed_during_a_run_changes_nothing(client, classes, tmp_path):
    outcome = {}

    def count():
        outcome["report"] = distributed.census(client, tmp_path, classes=(0, 288), chunk=24)

    counting = threading.Thread(target=count)
    counting.start()
    deadline = time.monotonic() + 120
    while not files_of(tmp_path) and time.monotonic() < deadline:
        time.sleep(0.01)
    pids = client.run(os.getpid)
    os.kill(next(iter(pids.values())), signal.SIGKILL)
    assert len(files_of(tmp_path)) < 12, "the run ended before the worker was killed"
    counting.join(timeout=300)
    assert "report" in outcome
    assert without(outcome["report"], TIMES | {"estimate"}) == expected_report(
        in_process(0, 288), 288, 288
    )
    client.wait_for_workers(2, timeout=120)


def test_the_whole_census_before_any_count(tmp_path):
    report = distributed.census(None, tmp_path, compute=False)
    assert without(report, TIMES) == {
        "counts": [0] * 13,
        "positions": 0,
        "mean": None,
        "classes_done": 0,
        "classes_total": 13_635_404,
        "complete": False,
        "sample": None,
        "estimate": None,
        "missing": [[0, 13_635_404]],
        "interval_method": None,
    }
    assert report["projection"] is None
    with pytest.raises(ValueError, match="no client"):
        distributed.census(None, tmp_path, classes=(0, 1))


def test_command_reports_as_text_what_it_reports_as_json(client, tmp_path):
    args = ["--scheduler", client.scheduler.address, "--results", str(tmp_path)]
    args += ["--classes", "3:9", "--chunk", "4"]
    as_json = run_census(*args, "--format", "json")
    assert as_json.returncode == 0, as_json.stderr
    report = json.loads(as_json.stdout)
    as_text = run_census(*args, "--report")
    assert as_text.returncode == 0 and as_text.stderr == ""
    lines = as_text.stdout.splitlines()
    expected = [
        "Census of 6 classes of cosets: 6 of 6 counted",
        f"{'length':>6}  {'positions':>20}  {'share':>12}",
    ]
    expected += [
        f"{k:>6}  {n:>20}  {n / report['positions']:>12.6e}" for k, n in enumerate(report["counts"])
    ]
    expected += [f"Positions: {report['positions']}", f"Mean: {report['mean']:.6f}"]
    took = lines[len(expected)]
    assert took.startswith("Took ") and took.endswith(
        f" seconds; the counts took {report['core_seconds']:.1f} seconds of processor time"
    )
    projection, whole = report["projection"], report["projection"]["census_core_seconds"]
    cores = projection["cores_here"]
    assert cores == os.cpu_count() and whole == pytest.approx(
        report["core_seconds"] / 6 * 13_635_404
    )
    expected += [
        took,
        f"Processor time per coset: {projection['core_seconds_per_coset'] * 1000:.2f} ms",
        f"The whole census: {duration(whole)} of processor time: {duration(whole / cores)} on "
        f"the {cores} cores here, {duration(whole / 100)} on 100 cores",
        "Counted again: 2 finished ranges chosen at random, as written",
    ]
    assert lines == expected


@pytest.mark.parametrize(
    "args, message",
    [
        (["--classes", "5:2"], "needs 0 <= A <= B"),
        (["--classes", "7"], "not A:B"),
        (["--classes", "0:13635405"], "there are 13635404 classes"),
        (["--sample", "0", "--seed", "1"], "must be at least 1"),
        (["--sample", "3"], "--sample and --seed go together"),
        (["--seed", "3"], "--sample and --seed go together"),
        (["--sample", "3", "--seed", "4294967296"], "must lie in 0..4294967295"),
        (["--sample", "3", "--seed", "1", "--classes", "0:4"], "exclude each other"),
        (["--chunk", "0"], "must be at least 1"),
        (["--format", "xml"], "invalid choice"),
        (
            ["--sample", "429981697", "--seed", "1"],
            "a sample of 429981697 cosets is more than the 429981696 cosets there are",
        ),
        (
            ["--chunk", "13635405"],
            "a chunk of 13635405 is more than the 13635404 classes there are",
        ),
        (
            ["--chunk", "1"],
            "a chunk of 1 cuts the 13635404 classes to count into 13635404 ranges, more than "
            "100000: count at most 50000 classes at a time, or use a chunk of at least 273 in a "
            "new folder",
        ),
        (
            ["--sample", "10000000", "--seed", "1", "--chunk", "10"],
            "a chunk of 10 cuts the 10000000 cosets to count into 1000000 ranges, more than "
            "100000: count at most 500000 cosets at a time, or use a chunk of at least 200 in a "
            "new folder",
        ),
        (
            ["--workers", str(os.cpu_count() + 1)],
            f"--workers {os.cpu_count() + 1}: more than the {os.cpu_count()} cores here",
        ),
        (["--workers", "-1"], "must be at least 1"),
        (["--workers", "2", "--scheduler", "tcp://127.0.0.1:1"], "not with --scheduler"),
    ],
)
def test_bad_options_end_with_status_2(tmp_path, args, message):
    run = run_census("--results", str(tmp_path), *args)
    assert run.returncode == 2 and run.stdout == ""
    # One line: argparse's usage comes before it for the options it checks itself.
    *usage, line = run.stderr.splitlines()
    assert message in line and (not usage or usage[0].startswith("usage: "))
    assert not any(os.scandir(tmp_path))


def test_without_results_folder_status_2():
    run = run_census("--classes", "0:1")
    assert run.returncode == 2 and "--results" in run.stderr


def test_progress_bar_on_a_terminal_only():
    class Terminal:
        def __init__(self, tty):
            self.text, self.tty = "", tty

        def isatty(self):
            return self.tty

        def write(self, text):
            self.text += text

        def flush(self):
            pass

    from vintaro import _command

    for tty in (True, False):
        stream = Terminal(tty)
        bar = _command.ProgressBar("census", stream)
        bar(0, 4)
        bar(3, 4)
        bar.finish()
        expected = "\rcensus [" + "." * 40 + "] 0/4\rcensus [" + "#" * 30 + "." * 10 + "] 3/4\n"
        assert stream.text == (expected if tty else "")
    # The rate and the time left once there is enough to go by, from the last two minutes.
    now = [0.0]
    stream = Terminal(True)
    bar = _command.ProgressBar("sample", stream, clock=lambda: now[0])
    drawn = []
    for now[0], done in [(0, 0), (4, 3), (10, 6), (130, 96), (250, 100), (400, 130)]:
        stream.text = ""
        bar(done, 200)
        drawn.append(stream.text.split("] ")[1])
    assert drawn == [
        "0/200",
        "3/200",
        "6/200  36/min, 5 min left\033[K",  # 6 in 10 s; 194 left at 0.6/s: 323 s
        "96/200  45/min, 2 min left\033[K",  # 90 in the window's 120 s; 104 at 0.75/s
        "100/200  2/min, 50 min left\033[K",  # 4 in 120 s; 100 at 1/30 s: 3,000 s
        "130/200  12/min, 6 min left\033[K",  # 30 in 150 s; 70 at 0.2/s: 350 s
    ]


def folder_state(folder):
    """Every entry of `folder` with its bytes and mode: what "nothing written" compares."""
    return {e.name: (e.stat().st_mode, open(e.path, "rb").read()) for e in os.scandir(folder)}


@pytest.fixture
def census_folder(client, tmp_path):
    """A census folder cut in chunks of 4, classes 0..7 counted."""
    folder = tmp_path / "census"
    distributed.census(client, folder, classes=(0, 8), chunk=4)
    return folder


@pytest.fixture
def sample_folder(client, tmp_path):
    """The folder of a sample of seed 5 cut in chunks of 4, cosets 0..7 counted."""
    folder = tmp_path / "sample"
    distributed.census(client, folder, sample=8, seed=5, chunk=4)
    return folder


def put(folder, name, source):
    (folder / name).write_bytes(source.read_bytes())


# Each row: the folder, what is done to it first, the options of the run, the line it ends with.
REFUSED = [
    ("census", None, ["--chunk", "8"], "{folder} is cut in chunks of 4, not 8"),
    (
        "census",
        None,
        ["--sample", "4", "--seed", "5"],
        "{folder} holds the census, not the sample of seed 5",
    ),
    (
        "sample",
        None,
        ["--sample", "8", "--seed", "6"],
        "{folder} holds the sample of seed 5, not the sample of seed 6",
    ),
    ("sample", None, [], "{folder} holds the sample of seed 5, not the census"),
    (
        "sample",
        None,
        ["--sample", "8", "--seed", "5", "--chunk", "10"],
        "{folder} is cut in chunks of 4, not 10",
    ),
    (
        "census",
        None,
        ["--classes", "2:8"],
        "classes 2..7 cut the finished range 0..3 ({folder}/classes-00000000-00000004.json): "
        "ask for classes that begin and end where the folder's files do",
    ),
    (
        "census",
        lambda census, sample: put(
            census, "sample-5-00000000-00000004.json", sample / "sample-5-00000000-00000004.json"
        ),
        ["--classes", "0:8"],
        "{folder}/sample-5-00000000-00000004.json is a results file of the sample of seed 5, "
        "not of the census: move it out of the folder",
    ),
    (
        "census",
        lambda census, sample: put(
            census, "classes-00000002-00000006.json", census / "classes-00000004-00000008.json"
        ),
        ["--classes", "0:8"],
        "{folder}/classes-00000002-00000006.json is not a range of the folder's chunks of 4 "
        "classes: move it out of the folder",
    ),
    (
        "census",
        lambda census, sample: put(
            census, "classes-00000001-00000003.json", census / "classes-00000004-00000008.json"
        ),
        ["--classes", "0:8"],
        "{folder}/classes-00000000-00000004.json and {folder}/classes-00000001-00000003.json "
        "overlap: their classes 1..2 would be counted twice; move one out of the folder",
    ),
    (
        "census",
        lambda census, sample: (census / "vintaro-census.json").write_text("{}"),
        ["--classes", "0:8"],
        "{folder}/vintaro-census.json: not a manifest of a results folder",
    ),
]


@pytest.mark.parametrize("which, change, args, line", REFUSED)
@pytest.mark.parametrize("report", [False, True], ids=["run", "report"])
def test_a_folder_for_something_else_is_refused_and_left_as_it_is(
    census_folder, sample_folder, which, change, args, line, report
):
    folder = census_folder if which == "census" else sample_folder
    if change:
        change(census_folder, sample_folder)
    before = folder_state(folder)
    run = run_census("--results", str(folder), *args, *(["--report"] if report else []))
    assert (run.returncode, run.stdout) == (2, "")
    assert run.stderr == f"python3 -m vintaro.census: {line.format(folder=folder)}\n"
    assert folder_state(folder) == before


def test_finished_ranges_are_found_whatever_a_run_asks(client, tmp_path):
    address = ["--scheduler", client.scheduler.address, "--results", str(tmp_path)]
    for classes in ("0:3", "0:6", "6:13", "0:13"):
        run = run_census(*address, "--classes", classes, "--chunk", "4", "--format", "json")
        assert run.returncode == 0 and run.stderr == ""
    # Every class counted once, in the ranges the runs left.
    assert sorted(files_of(tmp_path)) == [
        f"classes-{a:08d}-{b:08d}.json"
        for a, b in [(0, 3), (3, 4), (4, 6), (6, 8), (8, 12), (12, 13)]
    ]
    assert without(json.loads(run.stdout), TIMES) == without(
        expected_report(in_process(0, 13), 13, 13), {"estimate"}
    ) | {"estimate": None}
    whole = run_census("--results", str(tmp_path), "--report", "--format", "json")
    assert whole.returncode == 0 and whole.stderr == ""
    report = json.loads(whole.stdout)
    assert report["counts"] == in_process(0, 13) and report["classes_done"] == 13
    assert report["missing"] == [[13, 13_635_404]] and not report["complete"]
    projection = report["projection"]
    assert projection["rest_core_seconds"] == pytest.approx(
        report["core_seconds"] / 13 * (13_635_404 - 13)
    )


def test_only_regular_files_are_read_and_files_are_made_with_the_umask(client, tmp_path):
    args = ["--scheduler", client.scheduler.address, "--results", str(tmp_path)]
    args += ["--classes", "0:8", "--chunk", "4"]
    os.mkfifo(tmp_path / "classes-00000004-00000008.json")
    report = run_census(*args, "--report", timeout=120)
    assert report.returncode == 0
    assert report.stderr == (
        f"python3 -m vintaro.census: damaged results file {tmp_path}/classes-00000004-00000008.json"
        f": not readable ({tmp_path}/classes-00000004-00000008.json is not a regular file); its "
        "range is not counted\n"
    )
    run = run_census(*args, timeout=120, preexec_fn=lambda: os.umask(0o027))
    assert run.returncode == 0
    assert {name: mode & 0o7777 for name, (mode, _) in folder_state(tmp_path).items()} == {
        "vintaro-census.json": 0o640,
        "classes-00000000-00000004.json": 0o640,
        "classes-00000004-00000008.json": 0o640,
    }


def census_in_background(args, folder, **popen):
    """A census run started as its own process, returned once two ranges of `folder` are
    finished (or once it has ended, or after two minutes)."""
    run = subprocess.Popen(
        [sys.executable, "-m", "vintaro.census", *args],
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
        **popen,
    )
    deadline = time.monotonic() + 120
    while len(files_of(folder)) < 2 and time.monotonic() < deadline and run.poll() is None:
        time.sleep(0.01)
    return run


@pytest.mark.parametrize("number, status", [(signal.SIGINT, 130), (signal.SIGTERM, 143)])
def test_a_signal_stops_a_run_with_one_line_and_the_next_resumes(client, tmp_path, number, status):
    args = ["--scheduler", client.scheduler.address, "--results", str(tmp_path)]
    args += ["--classes", "0:288", "--chunk", "24", "--format", "json"]
    run = census_in_background(args, tmp_path)
    run.send_signal(number)
    out, err = run.communicate(timeout=60)
    done = files_of(tmp_path)
    assert 2 <= len(done) < 12, "the run was not stopped half-way"
    assert (run.returncode, out) == (status, "")
    assert err == (
        f"python3 -m vintaro.census: stopped by {signal.Signals(number).name}; the finished "
        "ranges are kept: the same command again resumes\n"
    )
    again = run_census(*args)
    assert again.returncode == 0 and again.stderr == ""
    after = files_of(tmp_path)
    assert {name: after[name] for name in done} == done and len(after) == 12
    report = json.loads(again.stdout)
    assert without(report, TIMES | {"estimate"}) == expected_report(in_process(0, 288), 288, 288)


def test_a_file_changed_with_its_check_recomputed_is_found_by_counting_again(client, tmp_path):
    distributed.census(client, tmp_path, classes=(0, 12), chunk=4)
    changed = tmp_path / "classes-00000004-00000008.json"
    document = json.loads(changed.read_text())
    document["counts"][5] -= 1
    document["counts"][6] += 1
    del document["check"]
    document["check"] = distributed._digest(document)
    changed.write_text(json.dumps(document))
    # The checks read the file as whole and its own: it is accepted.
    args = ["--results", str(tmp_path), "--report", "--format", "json"]
    accepted = run_census(*args, "--verify", "0")
    assert accepted.returncode == 0 and accepted.stderr == ""
    assert json.loads(accepted.stdout)["counts"][5] == in_process(0, 12)[5] - 1
    # Counting every finished range again finds it; the folder is refused and left as it is.
    before = folder_state(tmp_path)
    refused = run_census(*args, "--verify", "3")
    assert (refused.returncode, refused.stdout) == (1, "")
    assert refused.stderr == (
        f"python3 -m vintaro.census: {changed}: its range counted again gives other counts: the "
        "folder is refused until that file is moved out of it\n"
    )
    assert folder_state(tmp_path) == before
    # Moved out, its range is counted anew; two finished ranges are counted again by default.
    changed.rename(tmp_path / "elsewhere")
    address = ["--scheduler", client.scheduler.address]
    again = run_census(
        "--results", str(tmp_path), *address, "--classes", "0:12", "--format", "json"
    )
    assert again.returncode == 0 and again.stderr == ""
    report = json.loads(again.stdout)
    assert report["counts"] == in_process(0, 12) and report["verified"] == 2


def test_dask_failures_are_one_line_naming_the_cause():
    from distributed.scheduler import KilledWorker
    from distributed.utils import CancelledError

    from vintaro import _command

    lost = ModuleNotFoundError("No module named 'vintaro'", name="vintaro")
    for error, line in [
        (
            KilledWorker("_census_range-1", None, 3),
            "the workers running a task died 3 times over, out of memory most likely (see the "
            "workers' logs)",
        ),
        (
            CancelledError("_census_range-1"),
            "the scheduler was lost, or the run's tasks were cancelled on it",
        ),
        (lost, "a worker cannot import 'vintaro': install Vintaro's package on every worker"),
    ]:

        def fails():
            raise error

        assert _command.dask_failure(error) == line
        assert _command.run("census", _command.ProgressBar("census"), fails) == (1, None)


def test_a_run_on_its_own_local_cluster_prints_its_report_only(tmp_path, stats_exe):
    run = run_census(
        "--results",
        str(tmp_path),
        "--sample",
        "4",
        "--seed",
        "3",
        "--chunk",
        "2",
        "--workers",
        "1",
        "--format",
        "json",
        timeout=300,
    )
    assert (run.returncode, run.stderr) == (0, "")
    assert json.loads(run.stdout)["classes_done"] == 4
    options = ["--count", "50", "--stop", "0", "--seed", "3", "--format", "json"]
    stats = subprocess.run(
        [sys.executable, "-m", "vintaro.stats", "--workers", "1", *options],
        capture_output=True,
        text=True,
        stdin=subprocess.DEVNULL,
        timeout=300,
    )
    assert (stats.returncode, stats.stderr) == (0, "")
    program = subprocess.run(
        [stats_exe, *options], capture_output=True, text=True, cwd=tmp_path, check=True
    )
    assert without(json.loads(stats.stdout), {"seconds"}) == without(
        json.loads(program.stdout), {"seconds"}
    )


def test_ctrl_c_at_a_terminal_stops_a_run_on_its_own_cluster_with_one_line(tmp_path):
    """A terminal's Ctrl-C reaches every process of the command's group, workers too."""
    args = ["--results", str(tmp_path), "--classes", "0:400", "--chunk", "20", "--workers", "1"]
    run = census_in_background(args, tmp_path, start_new_session=True)
    os.killpg(run.pid, signal.SIGINT)
    out, err = run.communicate(timeout=60)
    assert 2 <= len(files_of(tmp_path)) < 20, "the run was not stopped half-way"
    assert (run.returncode, out) == (130, "")
    assert err == (
        "python3 -m vintaro.census: stopped by SIGINT; the finished ranges are kept: the same "
        "command again resumes\n"
    )
