"""What the browser tests of the page and of the npm package share: the paths ctest sets, a
folder served on 127.0.0.1, and Debian's Chromium, headless, driven by Selenium."""

import contextlib
import functools
import http.server
import os
import tempfile
import threading

import pytest
from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def env(name):
    """A path ctest sets; the test fails, saying so, when it is not set."""
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set: run these tests through ctest")
    return value


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serving(directory):
    """The folder served on 127.0.0.1 (a port of its own) until the block ends; yields its URL."""
    handler = functools.partial(QuietHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()
        thread.join()


@contextlib.contextmanager
def chromium(*flags):
    """Headless Chromium with a profile of its own, its console kept for get_log("browser"),
    and `flags` beside the usual ones; quit when the block ends."""
    with tempfile.TemporaryDirectory() as profile:
        options = webdriver.ChromeOptions()
        options.binary_location = env("VINTARO_CHROMIUM")
        for flag in (
            "--headless",
            "--no-sandbox",
            "--disable-gpu",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-dev-shm-usage",
            f"--user-data-dir={profile}",
            *flags,
        ):
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        browser = webdriver.Chrome(service=Service(env("VINTARO_CHROMEDRIVER")), options=options)
        try:
            yield browser
        finally:
            browser.quit()
