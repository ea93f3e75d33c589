"""The installed npm package in Chromium: a plain page (page.html, no bundler) imports it
through an import map from the scratch project that install.sh made, served on 127.0.0.1, and
solves, and so does a module worker (worker.js) that imports it by its path; its solutions are
held against vintaro --batch. Run through ctest, which sets the paths (VINTARO_NPM_PROJECT,
VINTARO_EXE, Chromium, chromedriver)."""

import functools
import http.server
import json
import os
import subprocess
import tempfile
import threading
import urllib.parse

import pytest
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

README_SCRAMBLE = [9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2]


def env(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set: run these tests through ctest")
    return value


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@pytest.fixture(scope="module")
def base_url():
    handler = functools.partial(QuietHandler, directory=env("VINTARO_NPM_PROJECT"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    yield f"http://127.0.0.1:{server.server_address[1]}/"
    server.shutdown()
    server.server_close()
    thread.join()


@pytest.fixture(scope="module")
def driver():
    profile = tempfile.TemporaryDirectory()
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
        f"--user-data-dir={profile.name}",
    ):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    browser = webdriver.Chrome(service=Service(env("VINTARO_CHROMEDRIVER")), options=options)
    yield browser
    browser.quit()
    profile.cleanup()


def batch_jsonl(scrambles):
    with tempfile.TemporaryDirectory() as tables:
        run = subprocess.run(
            [
                env("VINTARO_EXE"),
                "--batch",
                "--format",
                "jsonl",
                "--table",
                f"{tables}/phase2.table",
            ],
            input="".join(" ".join(map(str, s)) + "\n" for s in scrambles),
            capture_output=True,
            text=True,
            check=True,
        )
    return [json.loads(line) for line in run.stdout.splitlines()]


def test_a_plain_page_and_its_worker_import_the_installed_package_and_solve(driver, base_url):
    scrambles = [README_SCRAMBLE, [0] * 14, [11, 11, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0]]
    scrambles += [[(7 * i + 5 * d * d) % 12 for d in range(14)] for i in range(12)]
    fragment = urllib.parse.quote(json.dumps(scrambles))
    driver.get(f"{base_url}page.html#{fragment}")
    result = WebDriverWait(driver, 60).until(
        lambda d: d.find_element(By.ID, "result").get_attribute("data-done") == "true"
        and d.find_element(By.ID, "result").text
    )
    page = json.loads(result)
    expected = batch_jsonl(scrambles)
    got = [
        {
            "line": i + 1,
            "scramble": scramble,
            "length": s["length"],
            "phase1": s["phase1"],
            "solution": s["text"],
            "moves": [[m["name"], m["amount"]] for m in s["moves"]],
        }
        for i, (scramble, s) in enumerate(zip(scrambles, page["solutions"]))
    ]
    assert got == expected
    assert page["isa"] == "simd128"
    assert page["error"] == "RangeError: solve: a scramble is 14 integers, not 3"
    assert page["inWorker"] == [
        {"solution": page["solutions"][0]},
        {"error": "RangeError: solve: a scramble is 14 integers, not 3"},
    ]
    with open(os.path.join(env("VINTARO_NPM_PROJECT"), "node_modules/vintaro/package.json")) as f:
        assert page["version"] == json.load(f)["version"]
    errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    assert errors == []
