"""The census of every position, and random-sample statistics, as tasks of a Dask cluster.

census(client, results, ...) counts how many of the 12**14 positions have each optimal length
0..12: it runs the classes of cosets under the puzzle's symmetries (vintaro.CosetClasses) in
ranges, one task per range, and writes each finished range into the folder `results` as its own
small file, whole or not at all; a run started again with the same folder skips what is done.
With sample=K it counts K random cosets instead and estimates the shares with 95% intervals.

statistics(client, count, ...) solves random scrambles as vintaro_stats does, one shard per task,
and returns what vintaro_stats --format json reports.

`client` is a dask.distributed.Client; the tasks call the functions of this module on the
workers, which need this package too. Each worker process enumerates the classes once and keeps
its working memory from task to task.
"""

import dataclasses
import functools
import hashlib
import json
import math
import os
import pathlib
import statistics as _statistics
import tempfile
import time
import warnings
from typing import Callable, Dict, List, Optional, Tuple

import vintaro

#: Optimal lengths 0..12: the number of counts in every report.
LENGTHS = 13
#: Every position: 12**14.
POSITIONS = 12**14
#: Classes per task and results file of a census, unless chosen otherwise.
CENSUS_CHUNK = 4096
#: Sampled cosets per task and results file, unless chosen otherwise.
SAMPLE_CHUNK = 10

_FORMAT = "vintaro census range 1"
_Z95 = _statistics.NormalDist().inv_cdf(0.975)


class DamagedResultsFile(Exception):
    """A results file that is not what this module writes for its range."""


# --- What the workers run -------------------------------------------------------------------


@functools.lru_cache(maxsize=None)
def _classes():
    """The classes of cosets, enumerated once per process."""
    return vintaro.CosetClasses()


def _census_range(first, end):
    """Counts of the classes numbered first..end-1, each class's coset counts times its size."""
    classes = _classes()  # once per process, before the clock starts
    start = time.thread_time()
    counts = [0] * LENGTHS
    for invariants, size in classes.range(first, end):
        for length, n in enumerate(vintaro.coset_histogram(invariants)):
            counts[length] += size * n
    return {"counts": counts, "squares": None, "core_seconds": time.thread_time() - start}


def _sample_range(seed, first, end):
    """Counts of the sampled cosets first..end-1: the cosets of the scrambles vintaro_stats
    draws with `seed`, with the sums of their squares for the intervals. (The draws before
    `first` are made too: a few hundred nanoseconds each.)"""
    start = time.thread_time()
    counts = [0] * LENGTHS
    squares = [0] * LENGTHS
    for coset in vintaro.sample_cosets(seed, first, end):
        for length, n in enumerate(vintaro.coset_histogram(coset)):
            counts[length] += n
            squares[length] += n * n
    return {"counts": counts, "squares": squares, "core_seconds": time.thread_time() - start}


# --- Results files --------------------------------------------------------------------------


def _file_name(seed, first, end):
    if seed is None:
        return f"classes-{first:08d}-{end:08d}.json"
    return f"sample-{seed}-{first:08d}-{end:08d}.json"


def _digest(body):
    text = json.dumps(body, sort_keys=True, separators=(",", ":"))
    return hashlib.sha256(text.encode()).hexdigest()


def _write_atomically(path, record):
    """Writes the record to `path` through a temporary file in the same folder, renamed into
    place once written and synced: the file is there whole or not at all."""
    text = json.dumps({**record, "check": _digest(record)}) + "\n"
    handle, temporary = tempfile.mkstemp(prefix=".tmp-", suffix=".json", dir=path.parent)
    try:
        with os.fdopen(handle, "w") as out:
            out.write(text)
            out.flush()
            os.fsync(out.fileno())
        os.replace(temporary, path)
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise
    try:
        folder = os.open(path.parent, os.O_RDONLY)
    except OSError:
        return
    try:
        os.fsync(folder)
    except OSError:
        pass
    finally:
        os.close(folder)


def _read_results_file(path, seed, first, end, positions):
    """The record in `path` for the range first..end-1, which holds `positions` positions;
    DamagedResultsFile saying what is wrong with it otherwise."""
    try:
        document = json.loads(path.read_text())
    except (OSError, UnicodeDecodeError, ValueError) as error:
        raise DamagedResultsFile(f"not readable as JSON ({error})") from None
    fields = {"format", "seed", "first", "end", "counts", "squares", "positions", "core_seconds"}
    if not isinstance(document, dict) or set(document) != fields | {"check"}:
        raise DamagedResultsFile("not a results file: its fields differ")
    body = {key: document[key] for key in fields}
    if document["check"] != _digest(body):
        raise DamagedResultsFile("its check does not match its contents")
    if (body["format"], body["seed"], body["first"], body["end"]) != (_FORMAT, seed, first, end):
        raise DamagedResultsFile("it belongs to another range")
    counts = body["counts"]

    def integers(values):
        return (
            isinstance(values, list)
            and len(values) == LENGTHS
            and all(type(n) is int and n >= 0 for n in values)
        )

    if not integers(counts) or sum(counts) != positions or body["positions"] != positions:
        raise DamagedResultsFile(f"its counts do not add up to the range's {positions} positions")
    if (seed is None) != (body["squares"] is None) or (
        seed is not None and not integers(body["squares"])
    ):
        raise DamagedResultsFile("its squares do not fit the range")
    core = body["core_seconds"]
    if not isinstance(core, (int, float)) or isinstance(core, bool) or not core >= 0:
        raise DamagedResultsFile("its processor time is not a time")
    return body


# --- The census -----------------------------------------------------------------------------


def _ranges(first, end, chunk):
    """[first, end) cut at the multiples of `chunk`, so that every run with the same chunk cuts
    alike and finds the files of the others."""
    return [
        (max(lo, first), min(lo + chunk, end)) for lo in range(first - first % chunk, end, chunk)
    ]


def _interval(n, total, squares):
    """The share of one length over n cosets, with its 95% interval: per-coset shares averaged,
    their spread from the sums of counts and squares (exact integers up to the last step)."""
    size = vintaro.COSET_SIZE
    share = total / (n * size)
    if n < 2:
        return {"share": share, "low": 0.0, "high": 1.0}
    spread = (n * squares - total * total) / (n * (n - 1) * size * size)
    half = _Z95 * math.sqrt(max(spread, 0.0) / n)
    return {"share": share, "low": max(0.0, share - half), "high": min(1.0, share + half)}


@dataclasses.dataclass(frozen=True)
class _Plan:
    """What a census counts: the classes first..end-1 (or, with a sample, the sampled cosets
    first..end-1), cut into ranges, the positions each range holds, and the task that counts
    one range on a worker."""

    first: int
    end: int
    sample: Optional[int]
    seed: Optional[int]
    ranges: List[Tuple[int, int]]
    sizes: Dict[Tuple[int, int], int]
    task: Callable[[int, int], dict]


def _plan(classes, sample, seed, chunk):
    """The plan of a census from its options; ValueError for options that do not fit together."""
    if chunk is not None and (type(chunk) is not int or chunk < 1):
        raise ValueError(f"chunk must be a positive integer, not {chunk!r}")
    if sample is None:
        if seed is not None:
            raise ValueError("seed goes with sample")
        total = len(_classes())
        first, end = (0, total) if classes is None else classes
        if not (isinstance(first, int) and isinstance(end, int) and 0 <= first <= end <= total):
            raise ValueError(f"classes must be A, B with 0 <= A <= B <= {total}, not {classes!r}")
        ranges = _ranges(first, end, chunk or CENSUS_CHUNK)
        sizes = {r: _classes().cosets(*r) * vintaro.COSET_SIZE for r in ranges}
        return _Plan(first, end, None, None, ranges, sizes, _census_range)
    if classes is not None:
        raise ValueError("classes and sample exclude each other")
    if type(sample) is not int or sample < 1:
        raise ValueError(f"sample must be a positive number of cosets, not {sample!r}")
    if type(seed) is not int or not 0 <= seed < 2**32:
        raise ValueError(f"a sample needs a seed in 0..2**32-1, not {seed!r}")
    ranges = _ranges(0, sample, chunk or SAMPLE_CHUNK)
    sizes = {r: (r[1] - r[0]) * vintaro.COSET_SIZE for r in ranges}
    return _Plan(0, sample, sample, seed, ranges, sizes, functools.partial(_sample_range, seed))


def _counted_ranges(folder, plan, compute, log):
    """The records of the plan's ranges whose files are in `folder`, by range. A damaged file is
    named to `log`, and its range left out."""
    done = {}
    for r in plan.ranges:
        path = folder / _file_name(plan.seed, *r)
        if not path.exists():
            continue
        try:
            done[r] = _read_results_file(path, plan.seed, *r, plan.sizes[r])
        except DamagedResultsFile as damage:
            consequence = "its range is counted again" if compute else "its range is not counted"
            log(f"damaged results file {path}: {damage}; {consequence}")
    return done


def _count(client, plan, todo, folder, done, progress):
    """Counts the ranges `todo` as tasks of the cluster, writes each range's file to `folder` as
    its task finishes, and adds its record to `done`."""
    from dask.distributed import as_completed

    futures = {client.submit(plan.task, lo, hi, pure=False): (lo, hi) for lo, hi in todo}
    for future in as_completed(futures):
        lo, hi = futures[future]
        outcome = future.result()
        record = {
            "format": _FORMAT,
            "seed": plan.seed,
            "first": lo,
            "end": hi,
            "counts": outcome["counts"],
            "squares": outcome["squares"],
            "positions": sum(outcome["counts"]),
            "core_seconds": outcome["core_seconds"],
        }
        if record["positions"] != plan.sizes[(lo, hi)]:
            raise RuntimeError(
                f"range {lo}..{hi} counted {record['positions']} positions, "
                f"not {plan.sizes[(lo, hi)]}"
            )
        _write_atomically(folder / _file_name(plan.seed, lo, hi), record)
        done[(lo, hi)] = record
        if progress:
            progress(len(done), len(plan.ranges))


def _report(plan, done, started):
    """The report of census() from the records of the ranges counted."""
    counts = [sum(done[r]["counts"][k] for r in done) for k in range(LENGTHS)]
    positions = sum(counts)
    classes_done = sum(hi - lo for lo, hi in done)
    every_class = plan.sample is None and (plan.first, plan.end) == (0, len(_classes()))
    report = {
        "counts": counts,
        "positions": positions,
        "mean": sum(k * n for k, n in enumerate(counts)) / positions if positions else None,
        "classes_done": classes_done,
        "classes_total": plan.end - plan.first,
        "complete": every_class and len(done) == len(plan.ranges),
        "sample": None if plan.sample is None else {"cosets": plan.sample, "seed": plan.seed},
        "estimate": None,
        "seconds": time.monotonic() - started,
        "core_seconds": sum(done[r]["core_seconds"] for r in done),
    }
    if report["complete"] and positions != POSITIONS:
        raise RuntimeError(
            f"the whole census counts {positions} positions, not 12**14 = {POSITIONS}"
        )
    if plan.sample is not None and classes_done > 0:
        squares = [sum(done[r]["squares"][k] for r in done) for k in range(LENGTHS)]
        report["estimate"] = [
            _interval(classes_done, counts[k], squares[k]) for k in range(LENGTHS)
        ]
    return report


def _warn(message):
    """A warning attributed to the caller of census()."""
    warnings.warn(message, stacklevel=4)


def census(
    client,
    results,
    classes=None,
    sample=None,
    seed=None,
    chunk=None,
    compute=True,
    progress=None,
    log=None,
):
    """Counts the optimal lengths of every position, of the classes numbered in [A, B)
    (classes=(A, B)), or of `sample` random cosets (with `seed`), and returns the report:

        counts        13 integers: the positions at each optimal length 0..12
        positions     their sum (12**14 for the whole census, which is checked)
        mean          the mean optimal length (None before anything is counted)
        classes_done  classes counted so far (with sample: cosets)
        classes_total classes of the run (with sample: cosets)
        complete      True only for the whole census, every class counted
        sample        None, or {"cosets": K, "seed": S}
        estimate      None, or per length {"share", "low", "high"}: the share of all positions
                      and its 95% interval, estimated from the sampled cosets
        seconds       elapsed time of this call
        core_seconds  processor time of the tasks behind the counts, in this run or before

    The work is cut into ranges of `chunk` classes (default CENSUS_CHUNK) or sampled cosets
    (SAMPLE_CHUNK), one task each, and each finished range is written to the folder `results`
    (created if missing) as its own file. Ranges whose file is there are not run again; a damaged
    file is named to `log` (default: a warning) and its range run again. With compute=False
    nothing is run (and `client` may be None): the report of what `results` holds.
    `progress(done, total)` is called with the ranges done as they finish.

    A sampled coset is the coset of a scramble that vintaro_stats draws with `seed`: the K
    cosets of a sample are uniform over all 12**8, and a larger sample with the same seed
    extends a smaller one. ValueError for arguments that do not fit together.
    """
    started = time.monotonic()
    plan = _plan(classes, sample, seed, chunk)
    folder = pathlib.Path(results)
    folder.mkdir(parents=True, exist_ok=True)
    done = _counted_ranges(folder, plan, compute, log or _warn)
    todo = [r for r in plan.ranges if r not in done]
    if progress:
        progress(len(done), len(plan.ranges))
    if compute and todo:
        if client is None:
            raise ValueError("there are ranges to count, and no client")
        _count(client, plan, todo, folder, done, progress)
    return _report(plan, done, started)


# --- Statistics -----------------------------------------------------------------------------


def _statistics_shard(count, stop, seed, index, shards):
    """One shard's report, as vintaro_stats --shard INDEX/SHARDS writes it; its time is the
    processor time of the task."""
    start = time.thread_time()
    report = vintaro.statistics_shard(count, stop, seed, index, shards)
    report["seconds"] = round((time.thread_time() - start) * 1000) / 1000
    return report


def statistics(client, count, stop=0, seed=None, shards=None, progress=None):
    """Solves `count` random scrambles as vintaro_stats --count COUNT --stop STOP --seed SEED
    does, one shard of the draws per task, and returns what that program reports with
    --format json, as a dict with the same fields and values: solves, stop, seed, shard,
    seconds, histogram, average, easiest, hardest. The shards' reports are merged by the
    library's merge, the one vintaro_stats --merge uses; only "seconds" differs from the
    program's (the processor time of the tasks, added up).

    seed: 0..2**32-1, or None for the calendar time in seconds as the program takes it.
    shards: how many tasks (default: four per worker thread of the cluster, at most one per
    scramble); every shard draws all `count` scrambles and solves its own. `progress(done,
    total)` is called as shards finish. ValueError for values out of range.
    """
    if type(count) is not int or not 0 <= count <= 2**63 - 1:
        raise ValueError(f"count must be a whole number from 0 to 2**63-1, not {count!r}")
    if type(stop) is not int or not -(2**31) <= stop < 2**31:
        raise ValueError(f"stop must be a whole number within 32 bits, not {stop!r}")
    if seed is None:
        seed = int(time.time()) & 0xFFFFFFFF
    if type(seed) is not int or not 0 <= seed < 2**32:
        raise ValueError(f"seed must lie in 0..2**32-1, not {seed!r}")
    if shards is None:
        threads = sum(client.nthreads().values()) if client is not None else 1
        shards = max(1, min(count, 4 * max(threads, 1)))
    if type(shards) is not int or shards < 1:
        raise ValueError(f"shards must be a positive integer, not {shards!r}")
    from dask.distributed import as_completed

    futures = [
        client.submit(_statistics_shard, count, stop, seed, index, shards, pure=False)
        for index in range(shards)
    ]
    reports = []
    if progress:
        progress(0, shards)
    for future in as_completed(futures):
        reports.append(future.result())
        if progress:
            progress(len(reports), shards)
    return vintaro.merge_statistics(reports)
