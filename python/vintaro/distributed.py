"""The census of every position, and random-sample statistics, as tasks of a Dask cluster.

census(client, results, ...) counts how many of the 12**14 positions have each optimal length
0..12: it runs the classes of cosets under the puzzle's symmetries (vintaro.CosetClasses) in
ranges, one task per range, and writes each finished range into the folder `results` as its own
small file, whole or not at all; a run started again with the same folder skips what is done.
The folder's manifest (MANIFEST) says what it is for, and a run that does not fit is refused.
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
import random
import re
import stat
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


class ChangedResultsFile(RuntimeError):
    """A results file whose range, counted again, gives other counts: a file changed after it
    was written (its check recomputed), or counting that is not what it was."""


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


# --- Waiting for tasks ----------------------------------------------------------------------

#: Seconds without a finished task before a run says why it might be waiting.
NOTICE_SECONDS = 300.0


def _stall_cause(client):
    """The likeliest reason why no task finishes, from what the scheduler says."""
    try:
        workers = client.scheduler_info()["workers"].values()
    except Exception:
        return "the scheduler does not answer"
    if not workers:
        return "the scheduler has no workers"
    if all(w.get("status") == "paused" for w in workers):
        return "every worker is paused at its memory limit"
    return f"the {len(workers)} workers are busy with tasks that take this long or longer"


def _finished(client, futures, timeout=None, log=None):
    """The futures as they finish. After NOTICE_SECONDS (or `timeout`, if sooner) without a
    finished one, `log` is told the likely cause; after `timeout` seconds, RuntimeError."""
    from dask.distributed import wait

    pending, last, told = set(futures), time.monotonic(), False
    notice = NOTICE_SECONDS if timeout is None else min(NOTICE_SECONDS, timeout)
    while pending:
        try:
            done, pending = wait(pending, timeout=1.0, return_when="FIRST_COMPLETED")
        except TimeoutError:
            done = ()
        for future in done:
            yield future
        now = time.monotonic()
        if done:
            last, told = now, False
            continue
        if timeout is not None and now - last >= timeout:
            raise RuntimeError(f"no task finished in {timeout:g} s: {_stall_cause(client)}")
        if not told and now - last >= notice and log:
            log(f"no task finished in {now - last:.0f} s: {_stall_cause(client)}")
            told = True


# --- Results files --------------------------------------------------------------------------

#: The folder's own file: what the folder is for. Written by the first run that counts.
MANIFEST = "vintaro-census.json"
#: The number of ranges one run may cut its classes or cosets into: each is a task, a file and
#: a few hundred bytes of the report's bookkeeping.
MAX_RANGES = 100_000

_FOLDER_FORMAT = "vintaro census folder 1"
_RESULTS_NAME = re.compile(r"(?:classes|sample-(\d+))-(\d{8,})-(\d{8,})\.json")


def _file_name(seed, first, end):
    if seed is None:
        return f"classes-{first:08d}-{end:08d}.json"
    return f"sample-{seed}-{first:08d}-{end:08d}.json"


def _digest(body):
    text = json.dumps(body, sort_keys=True, separators=(",", ":"))
    return hashlib.sha256(text.encode()).hexdigest()


@functools.lru_cache(maxsize=None)
def _file_mode():
    """The mode of new files: 0666 less the umask, as open() would give them. (The umask can
    only be read by setting it; this is done once, before any thread of ours writes.)"""
    mask = os.umask(0o022)
    os.umask(mask)
    return 0o666 & ~mask


def _write_atomically(path, text):
    """Writes `text` to `path` through a temporary file in the same folder, renamed into place
    once written and synced: the file is there whole or not at all."""
    handle, temporary = tempfile.mkstemp(prefix=".tmp-", suffix=".json", dir=path.parent)
    try:
        # mkstemp makes the file private; a results folder is often shared.
        os.fchmod(handle, _file_mode())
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


def _write_record(path, record):
    _write_atomically(path, json.dumps({**record, "check": _digest(record)}) + "\n")


def _read_regular(path):
    """The text of `path` if it is a regular file; OSError otherwise. Opened without blocking,
    so that a FIFO or a device under the name cannot stop the run."""
    handle = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    with os.fdopen(handle, "rb") as f:
        if not stat.S_ISREG(os.fstat(f.fileno()).st_mode):
            raise OSError(f"{path} is not a regular file")
        return f.read().decode()


def _read_results_file(path, seed, first, end, positions):
    """The record in `path` for the range first..end-1, which holds `positions` positions;
    DamagedResultsFile saying what is wrong with it otherwise."""
    try:
        document = json.loads(_read_regular(path))
    except OSError as error:
        raise DamagedResultsFile(f"not readable ({error.strerror or error})") from None
    except (UnicodeDecodeError, ValueError) as error:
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


def _what(seed):
    return "the census" if seed is None else f"the sample of seed {seed}"


def _folder_manifest(folder, seed, chunk):
    """What the folder is for, from its manifest: {"format", "seed", "chunk", "version"}, or
    None when it has none yet. ValueError when the manifest is unreadable or names another
    census, another sample or another chunk than the one asked for (chunk None: any)."""
    path = folder / MANIFEST
    try:
        text = _read_regular(path)
    except FileNotFoundError:
        return None
    except OSError as error:
        raise ValueError(f"{path}: not readable ({error.strerror or error})") from None
    try:
        manifest = json.loads(text)
        fields = (manifest["format"], manifest["seed"], manifest["chunk"])
    except (ValueError, TypeError, KeyError):
        raise ValueError(f"{path}: not a manifest of a results folder") from None
    if fields[0] != _FOLDER_FORMAT:
        raise ValueError(f"{path}: its format is {fields[0]!r}, not {_FOLDER_FORMAT!r}")
    if fields[1] != seed:
        raise ValueError(f"{folder} holds {_what(fields[1])}, not {_what(seed)}")
    if type(fields[2]) is not int or fields[2] < 1:
        raise ValueError(f"{path}: its chunk is not a positive whole number")
    if chunk is not None and fields[2] != chunk:
        raise ValueError(f"{folder} is cut in chunks of {fields[2]}, not {chunk}")
    return manifest


def _write_manifest(folder, seed, chunk):
    manifest = {
        "format": _FOLDER_FORMAT,
        "seed": seed,
        "chunk": chunk,
        "version": vintaro.__version__,
        "results": _FORMAT,
    }
    _write_atomically(folder / MANIFEST, json.dumps(manifest, indent=1) + "\n")


# --- The census -----------------------------------------------------------------------------


def _ranges(first, end, chunk):
    """[first, end) cut at the multiples of `chunk`, so that every run with the same chunk cuts
    alike and finds the files of the others."""
    return [
        (max(lo, first), min(lo + chunk, end)) for lo in range(first - first % chunk, end, chunk)
    ]


def _spans(ranges):
    """Sorted ranges with the adjacent ones joined."""
    spans = []
    for lo, hi in sorted(ranges):
        if spans and spans[-1][1] == lo:
            spans[-1][1] = hi
        else:
            spans.append([lo, hi])
    return spans


#: A one-sided 95% bound is 1 - 0.05**(1/n): for n cosets and no hit, "the rule of three"'s 3/n.
_MISSED = 0.05

#: How the intervals of a sample are made, as the report says it.
INTERVAL_METHOD = (
    "cosets as clusters: the mean of the per-coset shares \u00b1 1.96 standard errors; "
    "a length in no sampled coset: 0 .. 1 - 0.05^(1/K), the one-sided 95% bound on the share "
    "of cosets that hold it at all"
)


def _interval(n, total, squares):
    """The share of one length over n cosets, with its 95% interval: per-coset shares averaged,
    their spread from the sums of counts and squares (exact integers up to the last step). A
    length no sampled coset holds has no spread to go by: its share is at most the share of
    cosets that hold it at all, which n cosets without one bound by 1 - 0.05**(1/n)."""
    size = vintaro.COSET_SIZE
    share = total / (n * size)
    if total == 0:
        return {"share": 0.0, "low": 0.0, "high": 1.0 - _MISSED ** (1.0 / n)}
    if n < 2:
        return {"share": share, "low": 0.0, "high": 1.0}
    spread = (n * squares - total * total) / (n * (n - 1) * size * size)
    half = _Z95 * math.sqrt(max(spread, 0.0) / n)
    return {"share": share, "low": max(0.0, share - half), "high": min(1.0, share + half)}


@dataclasses.dataclass(frozen=True)
class _Plan:
    """What a census counts: the classes first..end-1 (or, with a sample, the sampled cosets
    first..end-1), the folder's chunk, and the task that counts one range on a worker. The
    ranges come from the folder (_Folder)."""

    first: int
    end: int
    sample: Optional[int]
    seed: Optional[int]
    chunk: Optional[int]
    task: Callable[[int, int], dict]

    def positions(self, lo, hi):
        if self.sample is None:
            return _classes().cosets(lo, hi) * vintaro.COSET_SIZE
        return (hi - lo) * vintaro.COSET_SIZE


def _bounded_chunk(chunk, limit, unit):
    """The chunk, checked: a positive whole number, at most `limit`."""
    if chunk is None:
        return None
    if type(chunk) is not int or chunk < 1:
        raise ValueError(f"chunk must be a positive integer, not {chunk!r}")
    if chunk > limit:
        raise ValueError(f"a chunk of {chunk} is more than the {limit} {unit} there are")
    return chunk


def check_ranges(report):
    """ValueError when what the report (of compute=False) says is missing would be cut into more
    than MAX_RANGES ranges: what census() with a client would refuse, said before a cluster is
    started for it."""
    _cut(report["missing"], report["chunk"], "classes" if report["sample"] is None else "cosets")


def _cut(gaps, chunk, unit):
    """The gaps cut at the multiples of the chunk: the ranges to count. ValueError, before
    anything is built, when they would be more than MAX_RANGES."""
    ranges = sum((hi - 1) // chunk - lo // chunk + 1 for lo, hi in gaps)
    if ranges > MAX_RANGES:
        missing = sum(hi - lo for lo, hi in gaps)
        raise ValueError(
            f"a chunk of {chunk} cuts the {missing} {unit} to count into {ranges} ranges, more "
            f"than {MAX_RANGES}: count at most {chunk * MAX_RANGES // 2} {unit} at a time, or "
            f"use a chunk of at least {-(-missing // (MAX_RANGES // 2))} in a new folder"
        )
    return [r for lo, hi in gaps for r in _ranges(lo, hi, chunk)]


def _plan(classes, sample, seed, chunk):
    """The plan of a census from its options; ValueError for options that do not fit together."""
    if sample is None:
        if seed is not None:
            raise ValueError("seed goes with sample")
        total = len(_classes())
        first, end = (0, total) if classes is None else classes
        if not (isinstance(first, int) and isinstance(end, int) and 0 <= first <= end <= total):
            raise ValueError(f"classes must be A, B with 0 <= A <= B <= {total}, not {classes!r}")
        chunk = _bounded_chunk(chunk, total, "classes")
        return _Plan(first, end, None, None, chunk, _census_range)
    if classes is not None:
        raise ValueError("classes and sample exclude each other")
    if type(sample) is not int or sample < 1:
        raise ValueError(f"sample must be a positive number of cosets, not {sample!r}")
    if sample > vintaro.COSET_COUNT:
        raise ValueError(
            f"a sample of {sample} cosets is more than the {vintaro.COSET_COUNT} cosets there are"
        )
    if type(seed) is not int or not 0 <= seed < 2**32:
        raise ValueError(f"a sample needs a seed in 0..2**32-1, not {seed!r}")
    chunk = _bounded_chunk(chunk, vintaro.COSET_COUNT, "cosets")
    return _Plan(0, sample, sample, seed, chunk, functools.partial(_sample_range, seed))


@dataclasses.dataclass
class _Folder:
    """A results folder read for a plan: the records of the finished ranges within the plan's
    classes, the gaps still to count (between the edges of the files there; cut at the
    multiples of the chunk before counting), and the folder's chunk."""

    path: pathlib.Path
    chunk: int
    manifest: Optional[dict]
    done: Dict[Tuple[int, int], dict]
    todo: List[Tuple[int, int]]


def _results_files(folder, plan, chunk, unit):
    """The files of the plan's census or sample in `folder`, by range. ValueError naming the
    file for one of another census or sample, one not cut at the chunk, one beyond the last
    class, and for two whose ranges overlap."""
    files = {}
    try:
        entries = list(os.scandir(folder))
    except FileNotFoundError:
        return files
    limit = len(_classes()) if plan.sample is None else vintaro.COSET_COUNT
    for entry in entries:
        match = _RESULTS_NAME.fullmatch(entry.name)
        if not match:
            continue
        seed = None if match[1] is None else int(match[1])
        lo, hi = int(match[2]), int(match[3])
        if seed != plan.seed:
            raise ValueError(
                f"{entry.path} is a results file of {_what(seed)}, not of {_what(plan.seed)}: "
                "move it out of the folder"
            )
        if not (lo < hi <= limit and lo // chunk == (hi - 1) // chunk):
            raise ValueError(
                f"{entry.path} is not a range of the folder's chunks of {chunk} {unit}: "
                "move it out of the folder"
            )
        files[(lo, hi)] = pathlib.Path(entry.path)
    ranges = sorted(files)
    for before, after in zip(ranges, ranges[1:]):
        if after[0] < before[1]:
            raise ValueError(
                f"{files[before]} and {files[after]} overlap: their {unit} "
                f"{after[0]}..{min(before[1], after[1]) - 1} would be counted twice; "
                "move one out of the folder"
            )
    return files


def _read_folder(results, plan, compute, log):
    """The folder `results` read for the plan (see _Folder). A damaged file is named to `log`,
    and its range counted again. ValueError, before anything is written, for a folder that is
    for something else."""
    path = pathlib.Path(results)
    if path.exists() and not path.is_dir():
        raise ValueError(f"{path} is not a folder")
    unit = "classes" if plan.sample is None else "cosets"
    manifest = _folder_manifest(path, plan.seed, plan.chunk) if path.exists() else None
    if manifest is not None:
        chunk = manifest["chunk"]
    else:
        chunk = plan.chunk or (CENSUS_CHUNK if plan.sample is None else SAMPLE_CHUNK)
    files = _results_files(path, plan, chunk, unit)
    done, edges = {}, {plan.first, plan.end}
    for (lo, hi), name in sorted(files.items()):
        if hi <= plan.first or lo >= plan.end:
            continue
        if lo < plan.first or hi > plan.end:
            raise ValueError(
                f"{unit} {plan.first}..{plan.end - 1} cut the finished range {lo}..{hi - 1} "
                f"({name}): ask for {unit} that begin and end where the folder's files do"
            )
        edges.update((lo, hi))
        try:
            done[(lo, hi)] = _read_results_file(name, plan.seed, lo, hi, plan.positions(lo, hi))
        except DamagedResultsFile as damage:
            consequence = "its range is counted again" if compute else "its range is not counted"
            log(f"damaged results file {name}: {damage}; {consequence}")
    # What is not done, between the edges of the files: a damaged file's range is counted
    # again as itself, and its new file takes the old one's place.
    todo = []
    cuts = sorted(edges)
    for lo, hi in zip(cuts, cuts[1:]):
        if (lo, hi) not in done:
            todo.append((lo, hi))
    return _Folder(path, chunk, manifest, done, todo)


def _count(client, plan, folder, progress, timeout, log):
    """Counts the folder's ranges to do as tasks of the cluster, writes each range's file as its
    task finishes, and adds its record to the folder's finished ones."""
    total = len(folder.done) + len(folder.todo)
    if progress:
        progress(len(folder.done), total)
    futures = {client.submit(plan.task, lo, hi, pure=False): (lo, hi) for lo, hi in folder.todo}
    try:
        for future in _finished(client, futures, timeout, log):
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
            if record["positions"] != plan.positions(lo, hi):
                raise RuntimeError(
                    f"range {lo}..{hi} counted {record['positions']} positions, "
                    f"not {plan.positions(lo, hi)}"
                )
            _write_record(folder.path / _file_name(plan.seed, lo, hi), record)
            folder.done[(lo, hi)] = record
            if progress:
                progress(len(folder.done), total)
    finally:
        # What is left is not waited for: a stopped run leaves no work on the cluster.
        client.cancel([f for f in futures if not f.done()])


def _cosets_of(ranges):
    """The cosets counted for the given ranges: one per class (its representative), one per
    sampled coset."""
    return sum(hi - lo for lo, hi in ranges)


def _report(plan, folder, started):
    """The report of census() from the records of the ranges counted."""
    done = folder.done
    counts = [sum(done[r]["counts"][k] for r in done) for k in range(LENGTHS)]
    positions = sum(counts)
    classes_done = sum(hi - lo for lo, hi in done)
    every_class = plan.sample is None and (plan.first, plan.end) == (0, len(_classes()))
    core_seconds = sum(done[r]["core_seconds"] for r in done)
    missing = _spans(r for r in folder.todo if r not in done)
    report = {
        "counts": counts,
        "positions": positions,
        "mean": sum(k * n for k, n in enumerate(counts)) / positions if positions else None,
        "classes_done": classes_done,
        "classes_total": plan.end - plan.first,
        "complete": every_class and not missing,
        "sample": None if plan.sample is None else {"cosets": plan.sample, "seed": plan.seed},
        "estimate": None,
        "seconds": time.monotonic() - started,
        "core_seconds": core_seconds,
        "missing": missing,
        "interval_method": None,
        "projection": None,
        "chunk": folder.chunk,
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
        report["interval_method"] = INTERVAL_METHOD
    cosets = _cosets_of(done)
    if cosets and core_seconds > 0:
        per_coset = core_seconds / cosets
        report["projection"] = {
            "core_seconds_per_coset": per_coset,
            "rest_core_seconds": per_coset * _cosets_of(missing),
            "census_core_seconds": per_coset * len(_classes()),
            "cores_here": os.cpu_count() or 1,
        }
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
    timeout=None,
    verify=0,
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
        missing       the classes (with sample: cosets) not counted, as [A, B) pairs
        interval_method  None, or how the estimate's intervals are made (INTERVAL_METHOD)
        chunk         the folder's chunk (what `chunk` was, or the folder's own when None)
        verified      finished ranges counted again to check them (`verify`)
        projection    None before anything is counted, or {"core_seconds_per_coset": measured,
                      "rest_core_seconds": what is missing would take, "census_core_seconds":
                      what the whole census would take, "cores_here": os.cpu_count()}

    The folder `results` (created if missing) is for one census or one sample's seed, cut into
    ranges at the multiples of one chunk: the first run that counts writes that into the
    folder's MANIFEST, and a run that does not fit it is a ValueError naming the difference,
    before anything is written. `chunk` is the classes (CENSUS_CHUNK unless chosen) or sampled
    cosets (SAMPLE_CHUNK) per range; None takes the folder's own. Each range is one task, and
    each finished range is written to the folder as its own file. The finished ranges are
    found whatever ranges the run asks for: those within its classes are counted once, and the
    rest cut at the chunk's multiples; results files of another census or sample, or whose
    ranges overlap, are a ValueError naming them. A damaged file is named to `log` (default: a
    warning) and its range run again. With compute=False nothing is run or written (and
    `client` may be None): the report of what `results` holds. `progress(done, total)` is
    called with the ranges done as they finish. When no task finishes for NOTICE_SECONDS, `log`
    is told the likely cause (no workers, paused workers, a scheduler that does not answer);
    with `timeout` seconds, the run ends there with a RuntimeError saying it. `verify` finished
    ranges chosen at random are counted again here, in this process, before anything else:
    ChangedResultsFile, naming the file, when one differs from its file.

    A sampled coset is the coset of a scramble that vintaro_stats draws with `seed`: the K
    cosets of a sample are uniform over all 12**8, and a larger sample with the same seed
    extends a smaller one. ValueError for arguments that do not fit together.
    """
    started = time.monotonic()
    plan = _plan(classes, sample, seed, chunk)
    folder = _read_folder(results, plan, compute, log or _warn)
    verified = _verify(plan, folder, verify)
    if compute and folder.todo:
        if client is None:
            raise ValueError("there are ranges to count, and no client")
        folder.todo = _cut(folder.todo, folder.chunk, "classes" if sample is None else "cosets")
        folder.path.mkdir(parents=True, exist_ok=True)
        if folder.manifest is None:
            _write_manifest(folder.path, plan.seed, folder.chunk)
        _count(client, plan, folder, progress, timeout, log or _warn)
    report = _report(plan, folder, started)
    report["verified"] = verified
    return report


def _verify(plan, folder, count):
    """Counts `count` of the folder's finished ranges again, chosen at random; returns how many
    (all, when there are fewer)."""
    if type(count) is not int or count < 0:
        raise ValueError(f"verify must be a whole number of ranges, not {count!r}")
    ranges = sorted(folder.done)
    chosen = random.SystemRandom().sample(ranges, min(count, len(ranges)))
    for lo, hi in sorted(chosen):
        record, again = folder.done[(lo, hi)], plan.task(lo, hi)
        if (again["counts"], again["squares"]) != (record["counts"], record["squares"]):
            name = folder.path / _file_name(plan.seed, lo, hi)
            raise ChangedResultsFile(
                f"{name}: its range counted again gives other counts: the folder is refused "
                "until that file is moved out of it"
            )
    return len(chosen)


# --- Statistics -----------------------------------------------------------------------------


def _statistics_shard(count, stop, seed, index, shards):
    """One shard's report, as vintaro_stats --shard INDEX/SHARDS writes it; its time is the
    processor time of the task."""
    start = time.thread_time()
    report = vintaro.statistics_shard(count, stop, seed, index, shards)
    report["seconds"] = round((time.thread_time() - start) * 1000) / 1000
    return report


def statistics(
    client, count, stop=0, seed=None, shards=None, progress=None, timeout=None, log=None
):
    """Solves `count` random scrambles as vintaro_stats --count COUNT --stop STOP --seed SEED
    does, one shard of the draws per task, and returns what that program reports with
    --format json, as a dict with the same fields and values: solves, stop, seed, shard,
    seconds, histogram, average, easiest, hardest. The shards' reports are merged by the
    library's merge, the one vintaro_stats --merge uses; only "seconds" differs from the
    program's (the processor time of the tasks, added up).

    seed: 0..2**32-1, or None for the calendar time in seconds as the program takes it.
    shards: how many tasks (default: four per worker thread of the cluster, at most one per
    scramble); every shard draws all `count` scrambles and solves its own. `progress(done,
    total)` is called as shards finish; `timeout` and `log` are census()'s. ValueError for
    values out of range.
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
    futures = [
        client.submit(_statistics_shard, count, stop, seed, index, shards, pure=False)
        for index in range(shards)
    ]
    reports = []
    if progress:
        progress(0, shards)
    for future in _finished(client, futures, timeout, log or _warn):
        reports.append(future.result())
        if progress:
            progress(len(reports), shards)
    return vintaro.merge_statistics(reports)
