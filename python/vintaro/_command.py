"""What the commands python3 -m vintaro.census and python3 -m vintaro.stats share (installed by
pip also as vintaro-census and vintaro-stats): the cluster they run on, their progress bar, their
errors."""

import argparse
import contextlib
import os
import sys


def command(name):
    """How the command was started, as its messages name it: vintaro-NAME when started by the
    script that pip installs under that name, python3 -m vintaro.NAME otherwise."""
    if os.path.basename(sys.argv[0] if sys.argv else "") == f"vintaro-{name}":
        return f"vintaro-{name}"
    return f"python3 -m vintaro.{name}"


class UsageError(Exception):
    """Options that do not fit together: the command ends with status 2."""


class Parser(argparse.ArgumentParser):
    """An argument parser whose errors end the command with status 2, as argparse's do, and
    name the command as it was started (see command())."""

    def __init__(self, name, description):
        super().__init__(prog=command(name), description=description)
        self.add_argument(
            "--scheduler",
            metavar="ADDRESS",
            help="the Dask scheduler to run on (such as tcp://host:8786); without it, a cluster "
            "of local worker processes is started for the run",
        )
        self.add_argument(
            "--workers",
            type=positive,
            metavar="N",
            help="worker processes of the local cluster (default: one per core)",
        )
        self.add_argument(
            "--format", choices=["text", "json"], default="text", help="report as text or json"
        )

    def parse_args(self, args=None, namespace=None):
        options = super().parse_args(args, namespace)
        if options.scheduler is not None and options.workers is not None:
            self.error("--workers is for the local cluster, not with --scheduler")
        return options


def positive(text):
    try:
        value = int(text, 10)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a whole number: {text!r}") from None
    if value < 1:
        raise argparse.ArgumentTypeError(f"must be at least 1: {text}")
    return value


def whole(low, high):
    """An argparse type: a whole number in low..high."""

    def parse(text):
        try:
            value = int(text, 10)
        except ValueError:
            raise argparse.ArgumentTypeError(f"not a whole number: {text!r}") from None
        if not low <= value <= high:
            raise argparse.ArgumentTypeError(f"must lie in {low}..{high}: {text}")
        return value

    return parse


@contextlib.contextmanager
def client_for(options):
    """A Dask client: of the scheduler at --scheduler, or of a local cluster of worker processes
    (one thread each) started for the run and stopped after it."""
    from dask.distributed import Client, LocalCluster

    if options.scheduler:
        with Client(options.scheduler, timeout="30s") as client:
            yield client
        return
    workers = options.workers or os.cpu_count() or 1
    with LocalCluster(
        n_workers=workers,
        threads_per_worker=1,
        processes=True,
        host="127.0.0.1",
        dashboard_address=None,
    ) as cluster, Client(cluster) as client:
        yield client


class ProgressBar:
    """A bar on standard error while it is a terminal; nothing otherwise."""

    def __init__(self, label, stream=None):
        self.label = label
        self.stream = stream or sys.stderr
        self.shown = self.stream.isatty()
        self.drawn = False

    def __call__(self, done, total):
        if not self.shown or total == 0:
            return
        width = 40
        filled = width * done // total
        self.stream.write(f"\r{self.label} [{'#' * filled}{'.' * (width - filled)}] {done}/{total}")
        self.stream.flush()
        self.drawn = True

    def finish(self):
        if self.drawn:
            self.stream.write("\n")
            self.stream.flush()
            self.drawn = False


def say(name, message):
    """One line on standard error, named by the command."""
    print(f"{command(name)}: {message}", file=sys.stderr)


def fail(name, message, status):
    say(name, message)
    return status


def run(name, bar, work):
    """Runs work() and ends the progress bar: (0, its result), or, when it raises, one line on
    standard error and (2, None) for a ValueError (a bad value), (1, None) for an OSError or a
    RuntimeError."""
    try:
        result = work()
    except ValueError as error:
        bar.finish()
        return fail(name, str(error), 2), None
    except (OSError, RuntimeError) as error:
        bar.finish()
        return fail(name, str(error), 1), None
    bar.finish()
    return 0, result
