"""What the commands python3 -m vintaro.census and python3 -m vintaro.stats share (installed by
pip also as vintaro-census and vintaro-stats): the cluster they run on, their progress bar, their
errors."""

import argparse
import collections
import contextlib
import logging
import os
import signal
import sys
import tempfile
import time
import warnings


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
        self.add_argument(
            "--timeout",
            type=positive,
            metavar="SECONDS",
            help="end the run (status 1) when no task has finished for this long; without it a "
            "notice names the likely cause after five minutes",
        )
        self.add_argument(
            "--verbose",
            action="store_true",
            help="show Dask's own log messages and warnings (by default only failures are said)",
        )

    def parse_args(self, args=None, namespace=None):
        options = super().parse_args(args, namespace)
        if options.scheduler is not None and options.workers is not None:
            self.error("--workers is for the local cluster, not with --scheduler")
        cores = os.cpu_count() or 1
        if options.workers is not None and options.workers > cores:
            self.error(f"--workers {options.workers}: more than the {cores} cores here")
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


def quiet(verbose):
    """Keeps Dask's log messages and warnings, and asyncio's, off standard error unless
    `verbose`: a run that goes well prints its report and progress only, and one that fails says
    why in one line of its own."""
    if verbose:
        return
    warnings.simplefilter("ignore")
    for name in ["distributed", "asyncio", "tornado", "bokeh"] + [
        name for name in logging.root.manager.loggerDict if name.startswith("distributed.")
    ]:
        logging.getLogger(name).setLevel(logging.CRITICAL + 1)


_sigint = []


@contextlib.contextmanager
def _ignoring_sigint():
    """SIGINT ignored while the local cluster starts its worker processes, which keep it
    ignored: Ctrl-C at a terminal reaches every process of the command, and the workers are to
    be stopped by the cluster, not each by itself with a traceback of its own."""
    _sigint.append(signal.signal(signal.SIGINT, signal.SIG_IGN))
    try:
        yield
    finally:
        _restore_sigint()


def _restore_sigint():
    if _sigint:
        signal.signal(signal.SIGINT, _sigint.pop())


@contextlib.contextmanager
def client_for(options):
    """A Dask client: of the scheduler at --scheduler, or of a local cluster of worker processes
    (one thread each) started for the run and stopped after it. The local cluster listens on the
    loopback only, on ports the system chooses, and serves no web pages: the HTTP servers this
    Dask starts even without a dashboard have no routes. Its workers keep their scratch files
    in a folder of the run's own."""
    import dask
    from dask.distributed import Client, LocalCluster, Nanny

    class QuietNanny(Nanny):
        # A worker's HTTP server listens on the loopback like the rest; its dashboard is off
        # (LocalCluster turns it on with any address given).
        def __init__(self, *args, **kwargs):
            super().__init__(*args, **{**kwargs, "dashboard": False})

    verbose = getattr(options, "verbose", False)
    quiet(verbose)
    if options.scheduler:
        with Client(options.scheduler, timeout="30s") as client:
            yield client
        return
    workers = options.workers or os.cpu_count() or 1
    no_routes = {"distributed.scheduler.http.routes": [], "distributed.worker.http.routes": []}
    with dask.config.set(no_routes), tempfile.TemporaryDirectory(
        prefix="vintaro-dask-"
    ) as scratch, _ignoring_sigint(), LocalCluster(
        n_workers=workers,
        threads_per_worker=1,
        processes=True,
        host="127.0.0.1",
        scheduler_port=0,
        dashboard_address="127.0.0.1:0",
        scheduler_kwargs={"dashboard": False},
        worker_dashboard_address="127.0.0.1:0",
        worker_class=QuietNanny,
        local_directory=scratch,
        silence_logs=logging.WARN if verbose else logging.CRITICAL + 1,
    ) as cluster:
        _restore_sigint()
        with Client(cluster) as client:
            yield client


def duration(seconds):
    """A time to read at a glance: 42 s, 17 min, 5.3 hours, 2.1 days."""
    if seconds < 100:
        return f"{seconds:.0f} s"
    if seconds < 6000:
        return f"{seconds / 60:.0f} min"
    if seconds < 48 * 3600:
        return f"{seconds / 3600:.1f} hours"
    return f"{seconds / 86400:.1f} days"


class ProgressBar:
    """A bar on standard error while it is a terminal; nothing otherwise. Once the tasks have
    gone on long enough to say (WINDOW_LEAST seconds and two tasks finished since the bar
    began), it shows their rate and the time left at that rate, both from the last WINDOW
    seconds: a run's first tasks, or a cluster that grew or shrank, do not skew it for long."""

    WINDOW = 120.0
    WINDOW_LEAST = 5.0

    def __init__(self, label, stream=None, clock=time.monotonic):
        self.label = label
        self.stream = stream or sys.stderr
        self.shown = self.stream.isatty()
        self.drawn = False
        self.clock = clock
        self.marks = collections.deque()

    def _estimate(self, done, total):
        now = self.clock()
        self.marks.append((now, done))
        while len(self.marks) > 2 and now - self.marks[1][0] >= self.WINDOW:
            self.marks.popleft()
        then, before = self.marks[0]
        if now - then < self.WINDOW_LEAST or done - before < 2:
            return ""
        rate = (done - before) / (now - then)
        return f"  {rate * 60:.3g}/min, {duration((total - done) / rate)} left"

    def __call__(self, done, total):
        if not self.shown or total == 0:
            return
        estimate = self._estimate(done, total)
        width = 40
        filled = width * done // total
        self.stream.write(
            f"\r{self.label} [{'#' * filled}{'.' * (width - filled)}] {done}/{total}{estimate}"
            "\033[K"
            if estimate
            else f"\r{self.label} [{'#' * filled}{'.' * (width - filled)}] {done}/{total}"
        )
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


class Stopped(BaseException):
    """SIGINT or SIGTERM came: the command ends with status 128 + the signal's number."""

    def __init__(self, number):
        super().__init__(number)
        self.number = number


def _stop(number, frame):
    # A second signal while the first one's stop is under way ends the process at once.
    for each in (signal.SIGINT, signal.SIGTERM):
        signal.signal(each, lambda n, f: os._exit(128 + n))
    raise Stopped(number)


def run(name, bar, work, stopped="stopped"):
    """Runs work() and ends the progress bar: (0, its result), or, when it raises, one line on
    standard error and (2, None) for a ValueError (a bad value), (1, None) for an OSError or a
    RuntimeError. SIGINT (Ctrl-C) and SIGTERM stop the work: one line, "stopped by SIGINT; "
    followed by `stopped`, and (130, None) or (143, None)."""
    previous = {each: signal.signal(each, _stop) for each in (signal.SIGINT, signal.SIGTERM)}
    try:
        try:
            result = work()
        finally:
            bar.finish()
            for each, handler in previous.items():
                signal.signal(each, handler)
    except Stopped as stop:
        return (
            fail(
                name, f"stopped by {signal.Signals(stop.number).name}; {stopped}", 128 + stop.number
            ),
            None,
        )
    except ValueError as error:
        return fail(name, str(error), 2), None
    except (OSError, RuntimeError) as error:
        return fail(name, str(error), 1), None
    except Exception as error:
        return fail(name, dask_failure(error), 1), None
    return 0, result


def dask_failure(error):
    """What went wrong on the cluster, in one line, from the exception a Dask run ended with."""
    kind = type(error).__name__
    if kind == "KilledWorker":
        return (
            f"the workers running a task died {error.args[2]} times over, out of memory most "
            "likely (see the workers' logs)"
        )
    if kind == "CancelledError":
        return "the scheduler was lost, or the run's tasks were cancelled on it"
    if isinstance(error, ModuleNotFoundError):
        return f"a worker cannot import {error.name!r}: install Vintaro's package on every worker"
    return f"{kind}: {error}"
