"""The vector level: vintaro.isa() names it, the environment variable VINTARO_ISA caps it, every
level gives the same lengths and solutions, and a value that names no level raises ValueError.
The level is chosen once per process, so each one runs in an interpreter of its own."""

import json
import os
import platform
import subprocess
import sys

import vintaro

LEVELS = (
    ["scalar", "sse2", "avx2", "avx512"]
    if platform.machine().lower() in ("x86_64", "amd64")
    else ["scalar", "neon"]
)

ANSWERS = """
import json, vintaro
solver = vintaro.Solver()
scrambles = vintaro.random_scrambles(300, 3)
print(json.dumps({
    "isa": vintaro.isa(),
    "lengths": solver.optimal_lengths(scrambles).tolist(),
    "within": solver.lengths_within(scrambles, 9).tolist(),
    "texts": [solver.solve(s).text for s in scrambles[:60]],
}))
"""


def run(script, level):
    env = dict(os.environ)
    env.pop("VINTARO_ISA", None)
    if level is not None:
        env["VINTARO_ISA"] = level
    return subprocess.run([sys.executable, "-c", script], env=env, capture_output=True, text=True)


def answers(level):
    done = run(ANSWERS, level)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


def test_every_level_gives_the_same_answers():
    plain = answers("scalar")
    assert plain.pop("isa") == "scalar"
    taken = []
    for level in LEVELS:
        got = answers(level)
        # A level the processor lacks is capped down to one it runs.
        taken.append(got.pop("isa"))
        assert taken[-1] in LEVELS[: LEVELS.index(level) + 1]
        assert got == plain, level
    # Without the variable, the widest level the processor runs.
    unset = answers(None)
    assert unset.pop("isa") == taken[-1]
    assert unset == plain


def test_a_value_naming_no_level_raises_value_error():
    script = """
import vintaro
for call in (vintaro.isa, vintaro.Solver):
    try:
        call()
    except ValueError as error:
        print(error)
"""
    done = run(script, "avx1024")
    assert done.returncode == 0, done.stderr
    message = 'VINTARO_ISA is "avx1024", not one of ' + ", ".join(LEVELS)
    assert done.stdout == message + "\n" + message + "\n"


def test_isa_names_the_level_of_this_process():
    assert vintaro.isa() == answers(os.environ.get("VINTARO_ISA"))["isa"]
