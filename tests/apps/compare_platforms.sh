#!/usr/bin/env bash
# Runs both programs of each given preset's build (portable, aarch64, windows) on the same input
# in fresh directories, and compares with the native release build:
#   - the whole outputs and exit statuses of a first start (generating and writing the table)
#     and of a second start (reading it), line ends aside for Windows and the timing figures
#     aside everywhere;
#   - the phase2.table each writes, byte for byte;
#   - each reading the other's file: the native table read by the preset's program, and the
#     preset's table read by the native program.
# Usage: tests/compare_platforms.sh PRESET... (after building release and those presets).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$(mktemp -d "${TMPDIR:-/tmp}/vintaro-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

export WINEDEBUG=-all
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)

# The command that starts program $2 (vintaro or vintaro_stats) of preset $1.
launcher() {
    case $1 in
        aarch64) echo "qemu-aarch64 -L /usr/aarch64-linux-gnu $root/build/aarch64/$2/$2" ;;
        windows) echo "$wine $root/build/windows/$2/$2.exe" ;;
        *) echo "$root/build/$1/$2/$2" ;;
    esac
}

interactive_input='9 1 10 10 1 11 10 2 7 3 1 6 3 2
1 2 3
11 11 0 11 11 0 0 0 0 0 0 0 0 0
0x1F -017 +5 0 0 0 0 0 0 0 0 0 0 1
q
'

# Runs program $2 of preset $1 in directory $3 on input $4; prints what it wrote, normalised,
# and its status.
run() {
    local preset=$1 program=$2 dir=$3 input=$4 status=0
    if [ "$preset" = windows ]; then export WINEPREFIX=$root/build/windows/wineprefix; fi
    # shellcheck disable=SC2046
    (cd "$dir" && printf '%s' "$input" | $(launcher "$preset" "$program") >"$work/out" 2>"$work/err") ||
        status=$?
    {
        sed -e 's/\r$//' -e 's/found in [0-9.e+-]* seconds/found in T seconds/' \
            -e 's/^Took [0-9.e+-]* seconds/Took T seconds/' "$work/out"
        echo "--- standard error"
        sed -e 's/\r$//' "$work/err"
        echo "--- status $status"
    }
}

# Writes the first-start and second-start outputs of preset $1 to $work/$1.* and keeps its table.
starts() {
    local preset=$1 dir=$work/$1.dir
    mkdir -p "$dir"
    run "$preset" vintaro "$dir" "$interactive_input" >"$work/$preset.first"
    run "$preset" vintaro "$dir" "$interactive_input" >"$work/$preset.second"
    run "$preset" vintaro_stats "$dir" $'0 0\n' >"$work/$preset.stats"
    cp "$dir/phase2.table" "$work/$preset.table"
}

# Preset $1 reads the table of preset $2; prints the output.
reads() {
    local dir=$work/$1-reads-$2
    mkdir -p "$dir"
    cp "$work/$2.table" "$dir/phase2.table"
    run "$1" vintaro "$dir" "$interactive_input"
}

starts release
failed=0
check() {
    if cmp -s "$2" "$3"; then
        echo "compare: $1: same"
    else
        echo "compare: $1: DIFFERENT"
        diff "$2" "$3" | head -n 20 || true
        failed=1
    fi
}
for preset in "$@"; do
    starts "$preset"
    check "$preset first start" "$work/release.first" "$work/$preset.first"
    check "$preset second start" "$work/release.second" "$work/$preset.second"
    check "$preset statistics" "$work/release.stats" "$work/$preset.stats"
    check "$preset phase2.table" "$work/release.table" "$work/$preset.table"
    reads "$preset" release >"$work/$preset.reads-native"
    check "$preset reads the native table" "$work/release.second" "$work/$preset.reads-native"
    reads release "$preset" >"$work/native.reads-$preset"
    check "native reads the $preset table" "$work/release.second" "$work/native.reads-$preset"
done
exit "$failed"
