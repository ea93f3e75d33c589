"""python3 -m vintaro.stats: random-sample statistics of solution lengths on a Dask cluster.

    python3 -m vintaro.stats --count N --stop K [--seed S] [--scheduler ADDRESS]
                             [--format text|json] [--shards N] [--workers N]
                             [--timeout SECONDS] [--verbose]

Solves N random scrambles as vintaro_stats --count N --stop K --seed S does, one shard of the
draws per task, and prints what that program prints from "Took" on (or its JSON report): the
histogram, the average, the easiest and the hardest scramble are the program's; the time is the
processor time of the tasks. Without --scheduler a local cluster of worker processes is
started. Status 0 after the report, 2 for bad options, 1 when the run fails, 130 and 143 when
SIGINT or SIGTERM stops it.
"""

import json
import sys

from vintaro import _command, distributed

_NAME = "stats"
#: Shards the command runs at most: each draws all the scrambles and solves its own.
MAX_SHARDS = 10_000


def text_report(report):
    """The report as vintaro_stats writes it from "Took" on."""
    lines = [f"Took {report['seconds']:g} seconds."]
    lines += [f"{length}\t{count}" for length, count in enumerate(report["histogram"])]
    average = report["average"]
    lines.append(f"Average: {'-nan' if average is None else format(average, 'g')}")
    for name, title in (("easiest", "Easiest"), ("hardest", "Hardest")):
        entry = report[name]
        lines.append(f"{title} scramble ({entry['length']} moves):")
        lines.append("".join(f" {dial}" for dial in entry["scramble"]))
    return "\n".join(lines) + "\n"


def main(argv=None):
    parser = _command.Parser(
        _NAME,
        "Solves random scrambles of the 14-dial puzzle on a Dask cluster and reports the "
        "distribution of their solution lengths, as vintaro_stats --count N --stop K --seed S "
        "reports it.",
    )
    parser.add_argument(
        "--count",
        required=True,
        type=_command.whole(0, 2**63 - 1),
        metavar="N",
        help="solve N random scrambles",
    )
    parser.add_argument(
        "--stop",
        required=True,
        type=_command.whole(-(2**31), 2**31 - 1),
        metavar="K",
        help="stop each search at a solution of at most K moves (0: optimal)",
    )
    parser.add_argument(
        "--seed",
        type=_command.whole(0, 2**32 - 1),
        metavar="S",
        help="seed the random draws with S (default: the calendar time, as vintaro_stats)",
    )
    parser.add_argument(
        "--shards",
        type=_command.positive,
        metavar="N",
        help="tasks, each a shard of the draws (default: four per worker thread)",
    )
    options = parser.parse_args(argv)
    if options.shards is not None and options.shards > max(options.count, 1):
        parser.error(f"--shards {options.shards}: more than the {options.count} scrambles")
    if options.shards is not None and options.shards > MAX_SHARDS:
        parser.error(
            f"--shards {options.shards}: more than {MAX_SHARDS}, each of which draws every scramble"
        )
    bar = _command.ProgressBar("stats")

    def log(message):
        bar.finish()
        _command.say(_NAME, message)

    def solve():
        with _command.client_for(options) as client:
            return distributed.statistics(
                client,
                options.count,
                options.stop,
                options.seed,
                options.shards,
                progress=bar,
                timeout=options.timeout,
                log=log,
            )

    status, report = _command.run(_NAME, bar, solve, "nothing is reported")
    if status:
        return status
    if options.format == "json":
        print(json.dumps(report, separators=(",", ":")))
    else:
        sys.stdout.write(text_report(report))
    return 0


if __name__ == "__main__":
    sys.exit(main())
