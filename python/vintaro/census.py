"""python3 -m vintaro.census: how many of the 12**14 positions have each optimal length.

    python3 -m vintaro.census --results DIR [--scheduler ADDRESS] [--classes A:B]
                              [--sample K --seed S] [--format text|json] [--workers N]
                              [--chunk N] [--report] [--verify K] [--timeout SECONDS]
                              [--verbose]

Counts the classes of cosets (all, or those numbered A..B-1) as tasks of a Dask cluster, each
range of classes written to DIR as its own file; a run started again with the same DIR counts
only what is missing. --sample K --seed S counts K random cosets instead and estimates the
share of each length with its 95% interval. Without --scheduler a local cluster of worker
processes is started. The folder's manifest says what it is for; a run that does not fit it is
refused. Status 0 after the report, 2 for options or a folder that do not fit, 1 when the run
fails, 130 and 143 when SIGINT or SIGTERM stops it (the finished ranges are kept).
"""

import argparse
import json
import sys
import time

from vintaro import _command, distributed
from vintaro._command import duration

_NAME = "census"
#: Finished ranges counted again by every run and report, unless --verify says otherwise.
VERIFY = 2


def _classes(text):
    first, colon, end = text.partition(":")
    try:
        if not colon:
            raise ValueError
        bounds = int(first, 10), int(end, 10)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not A:B: {text!r}") from None
    if not 0 <= bounds[0] <= bounds[1]:
        raise argparse.ArgumentTypeError(f"needs 0 <= A <= B: {text}")
    return bounds


def _options(argv):
    parser = _command.Parser(
        _NAME,
        "Counts the optimal lengths of every position of the 14-dial puzzle, a coset of "
        "12**6 positions at a time and one class of cosets under the symmetries for all of it, "
        "on a Dask cluster; or estimates them from a random sample of cosets.",
    )
    parser.add_argument(
        "--results",
        required=True,
        metavar="DIR",
        help="the folder of the finished ranges, one file each; what is there is not counted again",
    )
    parser.add_argument(
        "--classes",
        type=_classes,
        metavar="A:B",
        help="count the classes numbered A..B-1 only (the report is of those)",
    )
    parser.add_argument(
        "--sample",
        type=_command.positive,
        metavar="K",
        help="count K random cosets instead, the cosets of the scrambles vintaro_stats draws "
        "with --seed",
    )
    parser.add_argument(
        "--seed", type=_command.whole(0, 2**32 - 1), metavar="S", help="the sample's seed"
    )
    parser.add_argument(
        "--chunk",
        type=_command.positive,
        metavar="N",
        help=f"classes per task and file (default {distributed.CENSUS_CHUNK}; "
        f"{distributed.SAMPLE_CHUNK} cosets with --sample); runs into one DIR must agree",
    )
    parser.add_argument(
        "--verify",
        type=_command.whole(0, distributed.MAX_RANGES),
        default=VERIFY,
        metavar="K",
        help=f"count K finished ranges chosen at random again, before anything else, and refuse "
        f"the folder if one differs from its file (default {VERIFY}; 0: none)",
    )
    parser.add_argument(
        "--report",
        action="store_true",
        help="count nothing: report what DIR holds for the classes or the sample",
    )
    options = parser.parse_args(argv)
    if (options.sample is None) != (options.seed is None):
        parser.error("--sample and --seed go together")
    if options.sample is not None and options.classes is not None:
        parser.error("--classes and --sample exclude each other")
    if options.classes is not None and options.classes[1] > len(distributed._classes()):
        parser.error(f"--classes: there are {len(distributed._classes())} classes")
    return options


#: Missing ranges named in the text report; the JSON report has them all.
_SHOWN = 8


def _text(report):
    lines = []
    if report["sample"] is not None:
        sample = report["sample"]
        lines.append(
            f"Sample of {sample['cosets']} random cosets (seed {sample['seed']}): "
            f"{report['classes_done']} counted"
        )
    else:
        state = (
            "complete"
            if report["complete"]
            else f"{report['classes_done']} of {report['classes_total']} counted"
        )
        lines.append(f"Census of {report['classes_total']} classes of cosets: {state}")
    estimate = report["estimate"]
    if estimate is not None:
        lines.append(f"{'length':>6}  {'positions':>20}  {'share':>12}  95% interval")
    else:
        lines.append(f"{'length':>6}  {'positions':>20}  {'share':>12}")
    for length, count in enumerate(report["counts"]):
        share = count / report["positions"] if report["positions"] else 0.0
        row = f"{length:>6}  {count:>20}  {share:>12.6e}"
        if estimate is not None:
            e = estimate[length]
            row = (
                f"{length:>6}  {count:>20}  {e['share']:>12.6e}  {e['low']:.6e} .. {e['high']:.6e}"
            )
        lines.append(row)
    checked = " = 12^14, every position" if report["complete"] else ""
    lines.append(f"Positions: {report['positions']}{checked}")
    mean = report["mean"]
    lines.append(f"Mean: {mean:.6f}" if mean is not None else "Mean: none")
    unit = "classes" if report["sample"] is None else "cosets"
    if report["missing"]:
        shown = [f"{lo}..{hi - 1}" for lo, hi in report["missing"][:_SHOWN]]
        more = len(report["missing"]) - len(shown)
        lines.append(
            f"Missing: {unit} {', '.join(shown)}" + (f" and {more} ranges more" if more else "")
        )
    lines.append(
        f"Took {report['seconds']:.1f} seconds; the counts took {report['core_seconds']:.1f} "
        "seconds of processor time"
    )
    projection = report["projection"]
    if projection is not None:
        cores = projection["cores_here"]

        def spent(core_seconds):
            return (
                f"{duration(core_seconds)} of processor time: {duration(core_seconds / cores)} "
                f"on the {cores} cores here, {duration(core_seconds / 100)} on 100 cores"
            )

        lines.append(
            f"Processor time per coset: {projection['core_seconds_per_coset'] * 1000:.2f} ms"
        )
        if report["missing"]:
            lines.append(f"The rest: {spent(projection['rest_core_seconds'])}")
        if report["sample"] is not None or report["classes_total"] != len(distributed._classes()):
            lines.append(f"The whole census: {spent(projection['census_core_seconds'])}")
    if report["verified"]:
        lines.append(
            f"Counted again: {report['verified']} finished ranges chosen at random, as written"
        )
    if report["interval_method"] is not None:
        lines.append(f"Intervals: {report['interval_method']}")
    return "\n".join(lines) + "\n"


def main(argv=None):
    started = time.monotonic()
    options = _options(argv)
    arguments = {
        "results": options.results,
        "classes": options.classes,
        "sample": options.sample,
        "seed": options.seed,
        "chunk": options.chunk,
    }
    bar = _command.ProgressBar("census" if options.sample is None else "sample")

    def log(message):
        bar.finish()
        _command.say(_NAME, message)

    def count():
        # What the folder holds; the cluster is started only when something is missing.
        report = distributed.census(
            None,
            compute=False,
            log=log if options.report else lambda message: None,
            verify=options.verify,
            **arguments,
        )
        if not options.report and report["classes_done"] < report["classes_total"]:
            distributed.check_ranges(report)
            verified = report["verified"]
            with _command.client_for(options) as client:
                report = distributed.census(
                    client, progress=bar, log=log, timeout=options.timeout, **arguments
                )
            report["verified"] = verified
        return report

    status, report = _command.run(
        _NAME, bar, count, "the finished ranges are kept: the same command again resumes"
    )
    if status:
        return status
    report["seconds"] = time.monotonic() - started
    if options.format == "json":
        print(json.dumps(report))
    else:
        sys.stdout.write(_text(report))
    return 0


if __name__ == "__main__":
    sys.exit(main())
