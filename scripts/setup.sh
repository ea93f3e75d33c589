#!/usr/bin/env bash
# Installs the Debian packages that Vintaro needs and this machine lacks. The package lists of
# the project live here and nowhere else: the README's two commands and .ci/run use this script.
#
#   scripts/setup.sh [--tests] [--ci] [--print]
#
#   (no option)  the full product: build with every feature (options, JSON formats, the table
#                hash, the Python module, the web page) and start it
#   --tests      adds what every test needs
#   --ci         adds the tools that only the CI script uses (sanitizers, fuzzing, cross builds
#                and their emulators, the Debian packages and their checks, formatting and lint)
#   --print      prints the packages of the chosen groups, one a line, and installs nothing
#
# The installed ones are found with dpkg-query; when none is missing the script prints nothing
# and ends at once, so it can run before every build. Missing ones are installed with apt-get
# (after apt-get update) when running as root, through sudo otherwise (when sudo works without
# a password, or can ask for one on a terminal). Where neither can work, the script prints the
# line to run and ends with status 1; so it does on a system without apt-get and dpkg-query,
# naming the packages needed. Status 2: a wrong option.
set -euo pipefail

# The full product.
default_packages=(
    g++ cmake make               # the compiler and the build
    pkg-config                   # using the installed library through its vintaro.pc file
    libcli11-dev                 # the programs' command-line options
    nlohmann-json3-dev           # the JSON formats
    libxxhash-dev                # the table file's hash
    pybind11-dev python3-pybind11 python3-dev python3-numpy  # the Python module
    emscripten nodejs            # the web page: the library in WebAssembly; Node runs the tools
    python3-dask python3-distributed  # the census and the statistics on a Dask cluster
)

# What the tests need, besides the full product.
test_packages=(
    libgtest-dev                 # the C++ tests (GoogleTest)
    libbenchmark-dev             # the benchmarks, built with the tests (Google Benchmark)
    python3-pytest               # the Python module's tests
    python3-matplotlib           # the test of the plotting example
    python3-nbclient python3-ipykernel  # the notebook's test (examples/research.ipynb)
    python3-venv python3-pip python3-setuptools python3-wheel  # the test of the pip package
    googletest                   # GoogleTest's sources, compiled for WebAssembly (and cross builds)
    chromium chromium-driver python3-selenium  # the web page's tests in a real browser
    node-typescript              # the npm package's declarations checked against an example (tsc)
    clang-format                 # the check that every C++ file is formatted (.clang-format)
)

# What only .ci/run needs.
ci_packages=(
    clang libclang-rt-14-dev     # the fuzz targets (libFuzzer with the sanitizers)
    libsimde-dev                 # the SSE2 lanes spelt through SIMDe (VINTARO_LANES_SIMDE=ON)
    g++-aarch64-linux-gnu qemu-user           # Linux on AArch64, tests under qemu
    g++-mingw-w64-x86-64-posix wine64         # Windows x86-64, tests under wine
    dpkg-dev file                # building the Debian packages (dpkg-shlibdeps; CPack finds the binaries with file)
    lintian                      # checking them
    black flake8 eslint          # the Python and JavaScript files' formatting and lint (scripts/check_style.sh)
)

usage() {
    echo "usage: scripts/setup.sh [--tests] [--ci] [--print]"
}

with_tests=0
with_ci=0
print_only=0
for arg in "$@"; do
    case $arg in
        --tests) with_tests=1 ;;
        --ci) with_ci=1 ;;
        --print) print_only=1 ;;
        -h | --help)
            usage
            exit 0
            ;;
        *)
            echo "setup: unknown option: $arg" >&2
            usage >&2
            exit 2
            ;;
    esac
done

# The chosen groups, each package once, in the order of the lists.
chosen=("${default_packages[@]}")
if ((with_tests)); then chosen+=("${test_packages[@]}"); fi
if ((with_ci)); then chosen+=("${ci_packages[@]}"); fi
# (No associative arrays: on a system without apt-get, bash may be 3.2, which has none.)
packages=()
for package in "${chosen[@]}"; do
    case " ${packages[*]-} " in
        *" $package "*) ;;
        *) packages+=("$package") ;;
    esac
done

if ((print_only)); then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "setup: apt-get or dpkg-query not found (not a Debian system?), so the packages cannot" \
        "be checked or installed; Vintaro needs these Debian packages or this system's" \
        "equivalents:" >&2
    echo "  ${packages[*]}" >&2
    exit 1
fi

# A package counts as installed only in the state "install ok installed" (not removed with its
# configuration files left, not half-installed). Unknown names give no line and an error, which
# is no news here.
installed=" "
while IFS=$'\t' read -r package status; do
    if [[ $status == "install ok installed" ]]; then installed+="$package "; fi
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
    case $installed in
        *" $package "*) ;;
        *) missing+=("$package") ;;
    esac
done
if ((${#missing[@]} == 0)); then exit 0; fi

count="${#missing[@]} missing Debian package"
if ((${#missing[@]} > 1)); then count+=s; fi

# Root runs apt-get itself; anyone else through sudo, when it works without a password or can
# ask for one on the terminal.
export DEBIAN_FRONTEND=noninteractive
if [[ $(id -u) == 0 ]]; then
    apt_get=(apt-get)
    echo "setup: installing $count: ${missing[*]}"
elif command -v sudo >/dev/null &&
    { sudo -n true 2>/dev/null || { : </dev/tty; } 2>/dev/null; }; then
    apt_get=(sudo DEBIAN_FRONTEND=noninteractive apt-get)
    echo "setup: installing $count with sudo: ${missing[*]}"
elif command -v sudo >/dev/null; then
    echo "setup: cannot install $count here (sudo needs a password and there is no terminal" \
        "to ask for it); run:" >&2
    echo "  sudo apt-get update && sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
else
    echo "setup: cannot install $count here (not root, and no sudo); as root, run:" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
fi

# apt-get with the given arguments; its report goes, its errors stay.
run_apt_get() {
    local status=0
    "${apt_get[@]}" "$@" >/dev/null || status=$?
    if ((status != 0)); then
        echo "setup: '${apt_get[*]} $*' failed with status $status" >&2
        exit "$status"
    fi
}
run_apt_get update -qq
run_apt_get install -y -qq --no-install-recommends "${missing[@]}"
