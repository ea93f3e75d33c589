"""The web page in a real browser: Debian's Chromium, headless, driven by Selenium, against the
page served from its folder on 127.0.0.1. Its answers are held against the programs (vintaro
--batch, vintaro_stats) and against the move table of docs/notation.md, read here on its own.
Run through ctest, which sets the paths (VINTARO_WEB_DIR, the programs, Chromium, chromedriver,
where the screenshot goes)."""

import csv
import io
import json
import pathlib
import random
import subprocess
import sys
import tempfile
import urllib.request

import pytest
from browser import chromium, env, serving
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

ROOT = pathlib.Path(__file__).resolve().parents[2]
README_SCRAMBLE = [9, 1, 10, 10, 1, 11, 10, 2, 7, 3, 1, 6, 3, 2]
README_SOLUTION = (
    "DUDD u UUDU d3 DUDU u4' UDUD u2' DUDU d2 UDUD d3 DDUU d4 UDDD d5' DUUD u4 DDUD d'"
)


sys.path.insert(0, str(ROOT / "docs"))
import make_dials_svg as DIALS_SCRIPT  # noqa: E402  (the documentation's own reading of the table)

sys.path.pop(0)
# slot -> (name, {dial: sign}), from the documentation's table.
MOVES = DIALS_SCRIPT.read_moves(ROOT / "docs" / "notation.md")
SLOT_OF = {name: slot for slot, (name, _) in MOVES.items()}


def replay(scramble, moves):
    """The scramble after (name, amount) moves, by the documented table."""
    dials = list(scramble)
    for name, amount in moves:
        for dial, sign in MOVES[SLOT_OF[name]][1].items():
            dials[dial] = (dials[dial] + sign * amount) % 12
    return dials


def move_text(moves):
    def short(amount):
        return (
            ""
            if amount == 1
            else str(amount)
            if amount <= 6
            else ("" if amount == 11 else str(12 - amount)) + "'"
        )

    return " ".join(name + short(amount) for name, amount in moves)


# ---------------------------------------------------------------------------------------------
# The server, the browser, the programs.


@pytest.fixture(scope="module")
def base_url():
    with serving(env("VINTARO_WEB_DIR")) as url:
        yield url


@pytest.fixture(scope="module")
def driver():
    with chromium("--disable-quic", "--window-size=1100,1500") as browser:
        yield browser


@pytest.fixture(autouse=True)
def no_console_errors(driver):
    """Every test leaves the browser's console without errors."""
    yield
    errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    assert errors == []


@pytest.fixture(scope="module")
def table_dir():
    with tempfile.TemporaryDirectory() as directory:
        yield pathlib.Path(directory)


def batch_csv(lines, table_dir):
    """vintaro --batch --format csv over the lines: per line (length, phase1, solution,
    scramble)."""
    run = subprocess.run(
        [
            env("VINTARO_EXE"),
            "--batch",
            "--format",
            "csv",
            "--table",
            str(table_dir / "phase2.table"),
        ],
        input="".join(line + "\n" for line in lines),
        capture_output=True,
        text=True,
        check=True,
    )
    rows = list(csv.DictReader(io.StringIO(run.stdout, newline="")))
    assert [row["error"] for row in rows] == [""] * len(lines)
    return [
        (int(r["length"]), int(r["phase1"]), r["solution"], [int(v) for v in r["scramble"].split()])
        for r in rows
    ]


# ---------------------------------------------------------------------------------------------
# Driving the page.


class Page:
    def __init__(self, driver, url):
        self.driver = driver
        self.url = url

    def open(self, fragment=""):
        self.driver.get(self.url + fragment)
        self.wait(lambda d: d.find_elements(By.CSS_SELECTOR, '[data-testid="ready"]'), "the table")
        return self

    def wait(self, condition, what, timeout=60):
        try:
            return WebDriverWait(self.driver, timeout).until(condition)
        except TimeoutException:
            pytest.fail(f"waited {timeout} s for {what}")

    def el(self, testid):
        return self.driver.find_element(By.CSS_SELECTOR, f'[data-testid="{testid}"]')

    def dials(self):
        return [int(self.el(f"dial-{i}").get_attribute("data-value")) for i in range(14)]

    def enter(self, text, submit_with_enter=False):
        field = self.el("scramble-input")
        field.clear()
        field.send_keys(text)
        if submit_with_enter:
            field.send_keys(Keys.ENTER)
        else:
            self.el("apply-input").click()

    def paste(self, text):
        """The text put into the field whole, as a paste does (tabs included), then applied."""
        field = self.el("scramble-input")
        self.driver.execute_script(
            "arguments[0].value = arguments[1]; arguments[0].dispatchEvent(new Event('input'))",
            field,
            text,
        )
        self.el("apply-input").click()

    def error(self):
        error = self.el("error")
        return error.text if error.is_displayed() else None

    def solve(self):
        self.el("solve").click()
        self.wait(lambda d: self.el("length").text not in ("–", "…"), "the solution")
        return int(self.el("length").text), self.el("solution").text

    def hash(self):
        return self.driver.execute_script("return location.hash")


@pytest.fixture
def page(driver, base_url):
    return Page(driver, base_url).open()


# ---------------------------------------------------------------------------------------------
# The tests.


def test_solutions_are_what_vintaro_batch_writes(page, table_dir):
    rng = random.Random(15)
    scrambles = [[0] * 14, [11, 11, 0, 11, 11] + [0] * 9, README_SCRAMBLE, [11] * 14, [6] * 14]
    scrambles += [[rng.randrange(12) for _ in range(14)] for _ in range(20)]
    expected = batch_csv([" ".join(map(str, s)) for s in scrambles], table_dir)
    assert expected[2][:3] == (10, 7, README_SOLUTION)
    for scramble, (length, phase1, text, _) in zip(scrambles, expected):
        page.enter(" ".join(map(str, scramble)), submit_with_enter=True)
        assert page.dials() == scramble
        assert page.solve() == (length, text), scramble
        assert (int(page.el("phase1").text), int(page.el("phase2").text)) == (
            phase1,
            length - phase1,
        )


def test_pasted_moves_give_the_scramble_their_replay_gives(page, table_dir):
    rng = random.Random(16)
    texts = [README_SOLUTION, "UDDD u'", "  DDDD d6 DDDD d11\tUUUU u1' "]
    for _ in range(6):
        moves = [
            (MOVES[rng.randrange(30)][0], rng.randrange(1, 12)) for _ in range(rng.randrange(1, 12))
        ]
        texts.append(move_text(moves))
    # The same lines through vintaro --batch, which reads move text as the scramble it makes.
    from_batch = [row[3] for row in batch_csv([t.strip() for t in texts], table_dir)]
    for text, batch_scramble in zip(texts, from_batch):
        page.paste(text)
        assert page.error() is None, text
        parsed = parse_moves(text)
        assert page.dials() == replay([0] * 14, parsed) == batch_scramble, text
        assert page.hash() == "#" + ",".join(map(str, page.dials()))
    # A solution read as a scramble is the scramble it solves, negated.
    page.enter(README_SOLUTION)
    assert page.dials() == [-v % 12 for v in README_SCRAMBLE]


def parse_moves(text):
    """(name, amount) pairs of move text, read here by the notation's rules."""
    tokens = text.split()
    moves = []
    for i in range(0, len(tokens), 2):
        name = tokens[i] + " " + tokens[i + 1][0]
        rest = tokens[i + 1][1:]
        turned = rest.endswith("'")
        digits = rest.rstrip("'")
        amount = int(digits) if digits else 1
        moves.append((name, (12 - amount) % 12 if turned else amount))
    return moves


def test_clicking_and_keys_set_dials(page, driver):
    page.enter("0 0 0 0 0 0 0 0 0 0 0 0 0 0")
    for _ in range(5):
        page.el("dial-3").click()
    for _ in range(2):
        page.el("dial-12").click()
    ActionChains(driver).context_click(page.el("dial-0")).perform()
    ActionChains(driver).key_down(Keys.SHIFT).click(page.el("dial-13")).key_up(Keys.SHIFT).perform()
    page.el("dial-7").send_keys(Keys.ARROW_UP, Keys.ARROW_UP, Keys.ARROW_RIGHT, Keys.ARROW_LEFT)
    page.el("dial-9").send_keys(Keys.ARROW_DOWN)
    # A corner drawn on the back is the same dial.
    driver.find_element(By.CSS_SELECTOR, '[data-face="back"][data-dial="8"]').click()
    expected = [11, 0, 0, 5, 0, 0, 0, 2, 1, 11, 0, 0, 2, 11]
    assert page.dials() == expected
    assert page.hash() == "#" + ",".join(map(str, expected))
    # The address reproduces it.
    page.open("#" + ",".join(map(str, expected)))
    assert page.dials() == expected


def test_stepping_through_a_solution_ends_at_zeros(page, driver):
    for animate in (False, True):
        page.open("#" + ",".join(map(str, README_SCRAMBLE)))
        if not animate:
            page.el("animate").click()
        length, text = page.solve()
        assert (length, text) == (10, README_SOLUTION)
        dials = list(README_SCRAMBLE)
        for move in parse_moves(text):
            page.el("step-next").click()
            dials = replay(dials, [move])
            assert page.dials() == dials, move
            turning = sorted(
                int(e.get_attribute("data-dial"))
                for e in driver.find_elements(By.CSS_SELECTOR, ".dial.turning")
            )
            turned = sorted(
                dial
                for dial in MOVES[SLOT_OF[move[0]]][1]
                for _ in range(2 if dial in (0, 2, 6, 8) else 1)
            )
            assert turning == turned, move
        assert page.dials() == [0] * 14
        assert not page.el("step-next").is_enabled()
        page.el("step-prev").click()
        assert page.dials() == replay(
            [0] * 14, [(parse_moves(text)[-1][0], 12 - parse_moves(text)[-1][1])]
        )


@pytest.mark.parametrize(
    "text, message",
    [
        ("1 2 3", "14 integers expected, 3 found"),
        ("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", "14 integers expected, 15 found"),
        ("hello", '"hello" is not an integer'),
        ("UDDD x", "not a move name at character 1"),
        ("UDDD u13", "amount out of 1..11 at character 9"),
        ("", "type 14 integers or a move sequence"),
    ],
)
def test_bad_input_shows_its_message_and_changes_nothing(page, text, message):
    page.enter(" ".join(map(str, README_SCRAMBLE)))
    before = (page.dials(), page.hash())
    page.enter(text)
    assert page.error() == "Not a scramble: " + message
    assert (page.dials(), page.hash()) == before
    page.enter("1,2,3,4,5,6,7,8,9,10,11,0,1,2")
    assert page.error() is None
    assert page.dials() == [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2]


def test_statistics_histogram_is_vintaro_stats(page, table_dir):
    count, seed = 150, 4242
    run = subprocess.run(
        [
            env("VINTARO_STATS_EXE"),
            "--count",
            str(count),
            "--stop",
            "0",
            "--seed",
            str(seed),
            "--format",
            "json",
            "--threads",
            "1",
            "--table",
            str(table_dir / "phase2.table"),
        ],
        capture_output=True,
        text=True,
        check=True,
    )
    report = json.loads(run.stdout)
    page.el("stats-count").clear()
    page.el("stats-count").send_keys(str(count))
    page.el("stats-seed").clear()
    page.el("stats-seed").send_keys(str(seed))
    page.el("stats-run").click()
    counts = page.wait(
        lambda d: page.el("stats-histogram").get_attribute("data-counts"), "the histogram", 300
    )
    assert json.loads(counts) == report["histogram"]
    average = sum(k * n for k, n in enumerate(report["histogram"])) / count
    assert page.el("stats-average").text.startswith(
        f"Average: {float(f'{average:.6g}'):g} moves over {count} scrambles"
    )
    # A long run is cancelled: no histogram.
    page.el("stats-count").clear()
    page.el("stats-count").send_keys("1000000")
    page.el("stats-run").click()
    page.wait(lambda d: int(page.el("stats-progress").get_attribute("value")) > 0, "progress")
    page.el("stats-cancel").click()
    assert page.el("stats-histogram").get_attribute("data-counts") is None
    assert page.el("stats-run").is_enabled()


def test_dials_sit_where_the_documented_table_puts_them(page, driver):
    front, back = DIALS_SCRIPT.place(MOVES)
    for face, grid in (("front", front), ("back", back)):
        for (row, col), dial in grid.items():
            element = driver.find_element(
                By.CSS_SELECTOR, f'[data-face="{face}"][data-dial="{dial}"]'
            )
            assert (
                int(element.get_attribute("data-row")),
                int(element.get_attribute("data-col")),
            ) == (row, col)


def test_phone_width_and_the_screenshot(page, driver):
    page.open("#" + ",".join(map(str, README_SCRAMBLE)))
    ready = page.el("ready")
    timing = {
        "tableMs": int(ready.get_attribute("data-table-ms")),
        "pageReadyMs": int(ready.get_attribute("data-page-ms")),
    }
    assert page.solve() == (10, README_SOLUTION)
    screenshot = pathlib.Path(env("VINTARO_SCREENSHOT"))
    driver.save_screenshot(str(screenshot))
    assert screenshot.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    (screenshot.parent / "web-timing.json").write_text(json.dumps(timing) + "\n")
    print("page timing:", timing)
    driver.set_window_size(390, 844)
    try:
        widths = driver.execute_script(
            "return [document.documentElement.scrollWidth, document.documentElement.clientWidth]"
        )
        assert widths[0] <= widths[1]
        page.el("dial-4").click()
        assert page.dials()[4] == (README_SCRAMBLE[4] + 1) % 12
    finally:
        driver.set_window_size(1100, 1500)


# ---------------------------------------------------------------------------------------------
# The puzzle in hand: what the page shows for each move, carried out on a model of the puzzle.

CORNERS = ["top-left", "top-right", "bottom-left", "bottom-right"]


class Puzzle:
    """The mechanism, with no move table: 18 dials (front and back, row by row as each face is
    seen, positions counted clockwise as that face sees them), four pins (up couples its 2x2
    block of the front, down its block of the back; numbered by their corner as seen from the
    front), four wheels (each turns its corner's axle: the corner dial of both faces)."""

    def __init__(self, dials14=None):
        self.front = [0] * 9
        self.back = [0] * 9
        if dials14:
            self.front = list(dials14[:9])
            for cell, dial in zip((1, 3, 4, 5, 7), dials14[9:]):
                self.back[cell] = dial
            for corner in range(4):
                r, c = divmod(corner, 2)
                self.back[2 * r * 3 + 2 - 2 * c] = -self.front[2 * r * 3 + 2 * c] % 12

    def turn(self, pins_up, corner, clockwise):
        def block(pin, on_front):
            r, c = divmod(pin, 2)
            if on_front:
                return {("F", (r + i) * 3 + c + j) for i in (0, 1) for j in (0, 1)}
            # Seen from the back the pin's block is mirrored.
            return {("B", (r + i) * 3 + (1 - c) + j) for i in (0, 1) for j in (0, 1)}

        def axle(k):
            r, c = divmod(k, 2)
            return {("F", 2 * r * 3 + 2 * c), ("B", 2 * r * 3 + 2 - 2 * c)}

        moving = axle(corner)
        while True:
            grown = set(moving)
            for pin in range(4):
                engaged = block(pin, pins_up[pin])
                if engaged & grown:
                    grown |= engaged
            for k in range(4):
                if axle(k) & grown:
                    grown |= axle(k)
            if grown == moving:
                break
            moving = grown
        for face, cell in moving:
            if face == "F":
                self.front[cell] = (self.front[cell] + clockwise) % 12
            else:
                self.back[cell] = (self.back[cell] - clockwise) % 12

    def dials14(self):
        return self.front + [self.back[cell] for cell in (1, 3, 4, 5, 7)]


def replay_handles(page, puzzle, count):
    """Steps through `count` moves from the page's handles alone, each carried out on the
    puzzle before Next move is clicked; checks the step index on the way."""
    for index in range(count):
        assert page.el("step-index").get_attribute("data-index") == str(index)
        assert page.el("step-text").text != ""
        pins_up = [page.el(f"pin-{p}").get_attribute("data-state") == "up" for p in range(4)]
        assert all(
            page.el(f"pin-{p}").get_attribute("data-state") in ("up", "down") for p in range(4)
        )
        turn = page.el("turn")
        steps = int(turn.get_attribute("data-steps"))
        assert 1 <= steps <= 11
        puzzle.turn(pins_up, CORNERS.index(turn.get_attribute("data-corner")), steps)
        page.el("step-next").click()
    assert page.el("step-index").get_attribute("data-index") == str(count)
    assert not page.el("step-next").is_enabled()


def test_the_handles_of_each_step_solve_a_model_puzzle(page):
    rng = random.Random(23)
    scrambles = [README_SCRAMBLE, [11] * 14, [rng.randrange(12) for _ in range(14)]]
    for scramble in scrambles:
        page.enter(" ".join(map(str, scramble)))
        length, _ = page.solve()
        assert page.el("step-index").get_attribute("data-index") == "0"
        puzzle = Puzzle(scramble)
        replay_handles(page, puzzle, length)
        assert puzzle.dials14() == [0] * 14, scramble
        assert page.dials() == [0] * 14
        assert puzzle.front + puzzle.back == [0] * 18


def test_the_set_up_moves_take_a_solved_model_puzzle_to_the_scramble(page):
    rng = random.Random(24)
    for scramble in [README_SCRAMBLE, [rng.randrange(12) for _ in range(14)]]:
        page.enter(" ".join(map(str, scramble)))
        page.el("setup").click()
        text = page.wait(lambda d: page.el("scramble-moves").text, "the set-up moves")
        assert page.dials() == [0] * 14
        moves = parse_moves(text)
        assert replay([0] * 14, moves) == scramble
        puzzle = Puzzle()
        replay_handles(page, puzzle, len(moves))
        assert puzzle.dials14() == scramble
        assert page.dials() == scramble
        # Set up again from where the set-up moves ended: they start over from all zeros.
        page.el("setup").click()
        assert page.dials() == [0] * 14
        assert page.el("step-index").get_attribute("data-index") == "0"
        assert page.el("scramble-moves").text == text


def test_histogram_bars_are_drawn_in_proportion(page):
    page.el("stats-count").clear()
    page.el("stats-count").send_keys("300")
    page.el("stats-seed").clear()
    page.el("stats-seed").send_keys("9")
    page.el("stats-run").click()
    counts = json.loads(
        page.wait(
            lambda d: page.el("stats-histogram").get_attribute("data-counts"), "the histogram", 300
        )
    )
    widths = [page.el(f"stats-bar-{length}").rect["width"] for length in range(len(counts))]
    most = max(counts)
    widest = max(widths)
    assert widest > 100
    for length, (count, width) in enumerate(zip(counts, widths)):
        assert abs(width - widest * count / most) <= 1.5, (length, count, width)
        assert page.el(f"stats-bar-{length}").rect["height"] > 5 or count == 0


def test_a_new_scramble_during_a_solve_leaves_solve_usable(page):
    hard = [6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0]
    for change in ("enter", "random", "dial"):
        page.enter(" ".join(map(str, hard)))
        page.el("solve").click()
        if change == "enter":
            page.enter(" ".join(map(str, README_SCRAMBLE)))
        elif change == "random":
            page.el("random").click()
        else:
            page.el("dial-0").click()
        assert page.el("solve").is_enabled(), change
        expected = page.dials()
        length, text = page.solve()
        assert replay(expected, parse_moves(text)) == [0] * 14, change
        assert page.dials() == expected


@pytest.mark.parametrize(
    "text, dials",
    [
        ("uddd u3\u2019 dudu d2\u2032", replay([0] * 14, [("UDDD u", 9), ("DUDU d", 10)])),
        (
            "UDDD u3, DUDU d2; DDDD d",
            replay([0] * 14, [("UDDD u", 3), ("DUDU d", 2), ("DDDD d", 1)]),
        ),
        (
            "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14]",
            [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2],
        ),
        ("1;2;3;4;5;6;7;8;9;10;11;0;1;2", [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2]),
    ],
)
def test_what_people_type_is_read(page, text, dials):
    page.enter("UDDD x")
    assert page.error() == "Not a scramble: not a move name at character 1"
    page.paste(text)
    assert page.error() is None
    assert page.dials() == dials


def test_the_message_goes_when_the_scramble_changes(page):
    for route in ("random", "zero", "dial"):
        page.enter("1 2 3")
        assert page.error() is not None
        page.el({"random": "random", "zero": "zero", "dial": "dial-5"}[route]).click()
        assert page.error() is None, route


@pytest.mark.parametrize("fragment", ["#%E0%A4%A", "#%", "#1,2,3", "#hello%20world"])
def test_a_bad_address_gives_the_message(driver, base_url, fragment):
    page = Page(driver, base_url).open(fragment)
    assert page.error().startswith("Not a scramble: the address holds no scramble"), fragment
    assert page.el("solve").is_enabled()


def test_a_phone_shows_the_faces_and_next_move_together(page, driver):
    driver.set_window_size(390, 844)
    try:
        page.open("#" + ",".join(map(str, README_SCRAMBLE)))
        page.solve()
        page.el("step-next").click()
        view = driver.execute_script("return [window.innerWidth, window.innerHeight]")
        for element in [page.el("step-next"), page.el("step-text")] + driver.find_elements(
            By.CSS_SELECTOR, ".face svg"
        ):
            box = driver.execute_script(
                "const r = arguments[0].getBoundingClientRect();"
                " return [r.left, r.top, r.right, r.bottom]",
                element,
            )
            assert 0 <= box[0] and box[2] <= view[0] and 0 <= box[1] and box[3] <= view[1], box
    finally:
        driver.set_window_size(1100, 1500)


def test_pins_and_dials_are_labelled(page, driver):
    page.open("#" + ",".join(map(str, README_SCRAMBLE)))
    assert page.el("dial-4").get_attribute("aria-label") == f"d4, position {README_SCRAMBLE[4]}"
    page.solve()
    # The first move, DUDD u: the top-right pin up.
    labels = [page.el(f"pin-{p}").get_attribute("aria-label") for p in range(4)]
    assert labels == [
        "top-left pin, down",
        "top-right pin, up",
        "bottom-left pin, down",
        "bottom-right pin, down",
    ]
    assert page.el("step-text").text == (
        "Move 1 of 10, DUDD u: With the front facing you, set the top-right pin up and the others"
        " down, then turn the top-right wheel 1 step clockwise."
    )


def test_the_page_opens_and_solves_offline_once_loaded(driver):
    """Loaded once from its server, the page opens again and solves with the server stopped: its
    service worker has kept its files (the module's .wasm among them)."""
    with serving(env("VINTARO_WEB_DIR")) as url:
        page = Page(driver, url).open()
        driver.set_script_timeout(60)
        scope = driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.ready.then((r) => done(r.active ? r.scope : null));"
        )
        assert scope == url
        # The manifest is the page's, and names the page as where it starts.
        manifest = json.loads(
            (pathlib.Path(env("VINTARO_WEB_DIR")) / "manifest.webmanifest").read_text()
        )
        assert (manifest["start_url"], manifest["short_name"]) == ("./", "Vintaro")
    # The server is gone: nothing answers on its port.
    with pytest.raises(OSError):
        urllib.request.urlopen(url, timeout=5)
    page.open("#" + ",".join(map(str, README_SCRAMBLE)))
    assert page.dials() == README_SCRAMBLE
    assert page.solve() == (10, README_SOLUTION)
    page.el("step-next").click()
    assert page.el("step-index").get_attribute("data-index") == "1"


def test_the_keyboard_alone_solves_and_steps_to_zeros(page, driver):
    """No pointer: Tab reaches Solve and Enter presses it, Shift+Tab goes back to Next move, and
    Space makes each move in turn, the dials following the replay of the solution."""
    page.open("#" + ",".join(map(str, README_SCRAMBLE)))

    def tab_to(testid, backwards=False):
        for _ in range(60):
            if driver.switch_to.active_element.get_attribute("data-testid") == testid:
                return
            keys = ActionChains(driver)
            if backwards:
                keys.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
            else:
                keys.send_keys(Keys.TAB)
            keys.perform()
        pytest.fail(f"the keyboard never reached {testid}")

    tab_to("solve")
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    page.wait(lambda d: page.el("length").text not in ("–", "…"), "the solution")
    assert (page.el("length").text, page.el("solution").text) == ("10", README_SOLUTION)
    tab_to("step-next", backwards=True)
    dials = list(README_SCRAMBLE)
    for index, move in enumerate(parse_moves(README_SOLUTION), start=1):
        ActionChains(driver).send_keys(Keys.SPACE).perform()
        dials = replay(dials, [move])
        assert page.el("step-index").get_attribute("data-index") == str(index), move
        assert page.dials() == dials, move
    assert page.dials() == [0] * 14
    assert not page.el("step-next").is_enabled()
