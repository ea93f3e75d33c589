"""The installed npm package in Chromium: a plain page (page.html, no bundler) imports it
through an import map from the scratch project that install.sh made, served on 127.0.0.1, and
solves, and so does a module worker (worker.js) that imports it by its path; its solutions are
held against vintaro --batch. Run through ctest, which sets the paths (VINTARO_NPM_PROJECT,
VINTARO_EXE, Chromium, chromedriver)."""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import urllib.parse

import pytest
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from browser import chromium, env, serving  # noqa: E402  (web/tests/browser.py)

sys.path.pop(0)

README_SCRAMBLE = [9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2]


@pytest.fixture(scope="module")
def base_url():
    with serving(env("VINTARO_NPM_PROJECT")) as url:
        yield url


@pytest.fixture(scope="module")
def driver():
    with chromium() as browser:
        yield browser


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
