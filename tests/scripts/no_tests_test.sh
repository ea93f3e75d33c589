#!/usr/bin/env bash
# The test command cannot pass without tests. Configuring on a machine without GoogleTest names
# the Debian package that brings the tests; the presets' test steps fail when they run no test
# (ctest's "No tests were found!!!" is an error, not a success).
#   tests/scripts/no_tests_test.sh [SOURCE_DIR]     (CMAKE: the cmake to use)
set -euo pipefail
source_dir=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cmake=${CMAKE:-cmake}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "no_tests_test: $*" >&2
    exit 1
}

# The project configured as where GoogleTest is missing (the rest as found).
"$cmake" -S "$source_dir" -B "$scratch/project" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DVINTARO_BUILD_WEB=OFF \
    -DVINTARO_BUILD_PYTHON=OFF -DVINTARO_BUILD_BENCHMARKS=OFF >"$scratch/configure.log" 2>&1 || {
    cat "$scratch/configure.log"
    fail "configuring failed"
}
grep -qx -- '-- Vintaro: left out the tests (Debian package: libgtest-dev)' \
    "$scratch/configure.log" || {
    cat "$scratch/configure.log"
    fail "configuring without GoogleTest does not name libgtest-dev"
}
grep -qE -- '^-- Vintaro: scripts/setup.sh --tests installs them \(apt-get install .*libgtest-dev' \
    "$scratch/configure.log" || fail "configuring without GoogleTest gives no apt-get line"

# The project's presets over a project that defines no test: the test workflow fails, saying so.
mkdir "$scratch/empty"
cp "$source_dir/CMakePresets.json" "$scratch/empty/"
cat >"$scratch/empty/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(no_tests NONE)
enable_testing()
CMAKE
if (cd "$scratch/empty" && "$cmake" --workflow --preset test) >"$scratch/workflow.log" 2>&1; then
    cat "$scratch/workflow.log"
    fail "the test workflow passed without running a test"
fi
grep -q 'No tests were found!!!' "$scratch/workflow.log" || {
    cat "$scratch/workflow.log"
    fail "the test workflow failed for another reason than running no test"
}
echo "no_tests_test: configuring names libgtest-dev; the test workflow fails without tests"
