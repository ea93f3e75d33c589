#!/usr/bin/env bash
# The package as a Python user gets it: built and installed by pip (setup.py, pyproject.toml) into
# a fresh virtual environment over Debian's packages, offline, and tested there, not in the build
# tree:
#   - `pip wheel` makes a wheel, and `pip install .` installs the same files (same hashes): the
#     package's files and the extension, nothing else; the metadata says what pyproject.toml and
#     CMakeLists.txt say (name, the project's version, licence, numpy, the extras, the scripts);
#   - the whole pytest suite of the module runs against the installed package, from outside the
#     source tree (conftest.py checks that vintaro is imported from the environment);
#   - the console scripts vintaro-stats and vintaro-census give what vintaro_stats and the
#     module's own coset counts give, and name themselves in their messages;
#   - `pip uninstall` leaves the environment as it was before the install, file for file.
#
#   python/tests/pip_package_test.sh SOURCE_DIR WORK_DIR PYTHON
#
# PYTHON makes the environment (Debian's python3, with python3-venv, python3-setuptools and
# python3-wheel); WORK_DIR holds it and CMake's build folder, which a later run uses again. The
# environment gives the programs (VINTARO_EXE, VINTARO_STATS_EXE), the examples
# (VINTARO_EXAMPLES) and, for the tests of the lengths table, VINTARO_LENGTHS_TABLE, as ctest
# sets them.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$2
python=$3

fail() {
    echo "pip_package_test: $*" >&2
    exit 1
}
# Runs a command with its output in a log, shown only when it fails.
quietly() {
    local log="$work/last.log"
    "$@" >"$log" 2>&1 || {
        cat "$log"
        fail "failed: $*"
    }
}

mkdir -p "$work"
work=$(cd "$work" && pwd)
venv="$work/venv"
rm -rf "$venv" "$work/wheels" "$work/run"
mkdir -p "$work/run"
# Nothing of the build tree or the user's set-up: the package must come from the environment.
unset PYTHONPATH PYTHONHOME PIP_REQUIRE_VIRTUALENV
export PYTHONDONTWRITEBYTECODE=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_NO_INPUT=1
export VINTARO_PIP_BUILD_DIR="$work/build"
pip_offline=(--no-build-isolation --no-index --no-cache-dir)
version=$(sed -n 's/^project(vintaro VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"

"$python" -m venv --system-site-packages "$venv"
vpython="$venv/bin/python"
site=$("$vpython" -c 'import sysconfig; print(sysconfig.get_path("purelib"))')
snapshot() { (cd "$venv" && find . -mindepth 1 | LC_ALL=C sort); }
snapshot >"$work/before.txt"

# The wheel, then the install of the source tree (CMake's build is already done: the same
# extension).
cd "$work/run"
quietly "$venv/bin/pip" wheel "${pip_offline[@]}" --no-deps -w "$work/wheels" "$source_dir"
wheels=("$work/wheels"/vintaro-"$version"-*.whl)
[ ${#wheels[@]} = 1 ] && [ -f "${wheels[0]}" ] || fail "no wheel vintaro-$version-*.whl: $(ls "$work/wheels")"
quietly "$venv/bin/pip" install "${pip_offline[@]}" "$source_dir"

# What the wheel holds and what was installed, and the metadata, against what the source tree
# says independently of setuptools.
"$vpython" - "${wheels[0]}" "$site" "$version" "$source_dir" <<'EOF'
import csv, email.parser, importlib.metadata as metadata, io, os, sys, sysconfig, zipfile
wheel, site, version, source = sys.argv[1:]
info = f"vintaro-{version}.dist-info"
package = sorted(
    f"vintaro/{name}" for name in os.listdir(os.path.join(source, "python", "vintaro"))
) + ["vintaro/_vintaro" + sysconfig.get_config_var("EXT_SUFFIX")]
meta = [f"{info}/{name}" for name in ("LICENSE", "METADATA", "WHEEL", "entry_points.txt",
                                      "top_level.txt")]
with zipfile.ZipFile(wheel) as archive:
    record = archive.read(f"{info}/RECORD").decode()
    assert sorted(archive.namelist()) == sorted(package + meta + [f"{info}/RECORD"]), (
        sorted(archive.namelist()))
in_wheel = {row[0]: row[1] for row in csv.reader(io.StringIO(record)) if row[1]}
with open(os.path.join(site, info, "RECORD"), newline="") as file:
    installed = {row[0]: row[1] for row in csv.reader(file) if row[1]}
pip_own = {f"{info}/{name}" for name in ("INSTALLER", "REQUESTED", "direct_url.json")}
installed = {path: digest for path, digest in installed.items()
             if path not in pip_own and "__pycache__" not in path and not path.startswith("../")}
assert installed == in_wheel, (installed, in_wheel)

with zipfile.ZipFile(wheel) as archive:
    fields = email.parser.Parser().parsestr(archive.read(f"{info}/METADATA").decode())
assert (fields["Name"], fields["Version"], fields["License"], fields["Requires-Python"]) == (
    "vintaro", version, "MIT", ">=3.8"), dict(fields)
assert sorted(fields.get_all("Requires-Dist")) == sorted([
    "numpy", "dask ; extra == 'dask'", "distributed ; extra == 'dask'",
    "matplotlib ; extra == 'plot'"]), fields.get_all("Requires-Dist")
assert sorted(fields.get_all("Provides-Extra")) == ["dask", "plot"]
assert fields["Description-Content-Type"] == "text/markdown"
with open(os.path.join(source, "README.md"), encoding="utf-8") as file:
    assert fields.get_payload().strip() == file.read().strip()

scripts = {e.name: e.value for e in metadata.entry_points(group="console_scripts")
           if e.dist.name == "vintaro"}
assert scripts == {"vintaro-census": "vintaro.census:main",
                   "vintaro-stats": "vintaro.stats:main"}, scripts
assert metadata.version("vintaro") == version
EOF

# Imported from the environment, outside the source tree, at the project's version.
"$vpython" - "$site" "$version" <<'EOF'
import os, sys, vintaro
site, version = sys.argv[1:]
assert os.path.dirname(os.path.realpath(vintaro.__file__)) == os.path.realpath(
    os.path.join(site, "vintaro")), vintaro.__file__
assert vintaro.__version__ == version, vintaro.__version__
EOF

# The whole suite of the module (the tests of the lengths table where ctest gave the table).
markers=()
[ -n "${VINTARO_LENGTHS_TABLE:-}" ] || markers=(-m "not lengths")
VINTARO_INSTALLED_IN="$site" MPLBACKEND=Agg "$vpython" -m pytest -q -p no:cacheprovider \
    --rootdir "$source_dir/python/tests" "${markers[@]}" "$source_dir/python/tests"

# The console scripts: the statistics as vintaro_stats reports them (all but the time), a
# sample of cosets as the module counts it, and their own names in what they say.
"$venv/bin/vintaro-stats" --count 500 --stop 0 --seed 5 --workers 1 --format json >stats.json
"$VINTARO_STATS_EXE" --count 500 --stop 0 --seed 5 --format json >program.json
"$venv/bin/vintaro-census" --sample 12 --seed 3 --results census --workers 1 --format json \
    >census.json
"$vpython" - <<'EOF'
import json, vintaro
stats, program = (json.load(open(name)) for name in ("stats.json", "program.json"))
del stats["seconds"], program["seconds"]
assert stats == program, (stats, program)
census = json.load(open("census.json"))
counts = [0] * 13
for invariants in vintaro.sample_cosets(3, 0, 12):
    counts = [a + b for a, b in zip(counts, vintaro.coset_histogram(invariants))]
assert census["counts"] == counts and census["positions"] == 12 * vintaro.COSET_SIZE, census
EOF
usage=$("$venv/bin/vintaro-census" --help | head -n 1)
[ "${usage%% *}" = "usage:" ] && [ "$(echo "$usage" | cut -d' ' -f2)" = vintaro-census ] ||
    fail "vintaro-census --help: $usage"
status=0
"$venv/bin/vintaro-stats" --count x --stop 0 2>error.txt || status=$?
[ "$status" = 2 ] || fail "vintaro-stats --count x: status $status"
expected="vintaro-stats: error: argument --count: not a whole number: 'x'"
[ "$(tail -n 1 error.txt)" = "$expected" ] || fail "vintaro-stats --count x said: $(cat error.txt)"

# Uninstalled, without a trace.
quietly "$venv/bin/pip" uninstall -y vintaro
snapshot >"$work/after.txt"
diff -u "$work/before.txt" "$work/after.txt" || fail "the uninstall left the files above"
if "$vpython" -c 'import vintaro' 2>/dev/null; then fail "vintaro imports after the uninstall"; fi
echo "pip_package_test: vintaro $version built, installed, tested and uninstalled"
