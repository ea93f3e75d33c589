#!/usr/bin/env bash
# Runs both programs of each given preset's build (portable, aarch64, windows) on the same input
# in fresh directories, and compares with the native release build:
#   - the whole outputs and exit statuses of a first start (generating and writing the table)
#     and of a second start (reading it), line ends aside for Windows and the timing figures
#     aside everywhere;
#   - the phase2.table each writes, byte for byte;
#   - each reading the other's file: the native table read by the preset's program, and the
#     preset's table read by the native program;
#   - batch mode in each format on one input on standard input (scrambles in several notations,
#     rejected lines, CRLF line ends, a last line without one): the whole outputs and statuses.
#     Text and JSON Lines records end in the platform's line end (CRLF on Windows, whose
#     standard output is in text mode), compared as LF; CSV records end in CRLF on every
#     platform, so CSV output is compared byte for byte.
# Usage: tests/apps/compare_platforms.sh PRESET... (after building release and those presets).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
work=$(mktemp -d "${TMPDIR:-/tmp}/vintaro-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT

export WINEDEBUG=-all
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)

# The command that starts program $2 (vintaro or vintaro_stats) of preset $1.
launcher() {
    case $1 in
        aarch64) echo "qemu-aarch64 -L /usr/aarch64-linux-gnu $root/build/aarch64/bin/$2" ;;
        windows) echo "$wine $root/build/windows/bin/$2.exe" ;;
        *) echo "$root/build/$1/bin/$2" ;;
    esac
}

interactive_input='9 1 10 10 1 11 10 2 7 3 1 6 3 2
1 2 3
11 11 0 11 11 0 0 0 0 0 0 0 0 0
0x1F -017 +5 0 0 0 0 0 0 0 0 0 0 1
q
'

# Scrambles in several notations, a comment, an empty CRLF line, two rejected lines (one with
# quotes for the CSV and JSON escapes), CRLF line ends and a last line without a line end.
batch_input=$'9 1 10 10 1 11 10 2 7 3 1 6 3 2\r\n# a comment\n1 2 3\n11 11 0 11 11 0 0 0 0 0 0 0 0 0\r\n\r\n0x1F -017 +5 0 0 0 0 0 0 0 0 0 0 1\n1,2 "x" 3\n9 9 8 7 2 4 9 10 8 8 4 9 6 9'

# Runs program $2 of preset $1 in directory $3 on input $4 with arguments $6...; prints what it
# wrote and its status. Standard output is normalised as $5 says: "text" reads CRLF line ends
# as LF and the timing figures as T; "bytes" leaves it as it is. Standard error is read as text.
run() {
    local preset=$1 program=$2 dir=$3 input=$4 compare=$5 status=0
    shift 5
    if [ "$preset" = windows ]; then export WINEPREFIX=$root/build/windows/wineprefix; fi
    # shellcheck disable=SC2046
    (cd "$dir" && printf '%s' "$input" | $(launcher "$preset" "$program") "$@" >"$work/out" 2>"$work/err") ||
        status=$?
    {
        if [ "$compare" = bytes ]; then
            cat "$work/out"
        else
            sed -e 's/\r$//' -e 's/found in [0-9.e+-]* seconds/found in T seconds/' \
                -e 's/^Took [0-9.e+-]* seconds/Took T seconds/' "$work/out"
        fi
        echo "--- standard error"
        # Wine's own processes, started with the program, write to the same standard error: now
        # and then (about one start in 30) a page fault in its ntoskrnl.exe, on a line of its own
        # beginning "wine: ". Such lines are wine's, not the program's.
        if [ "$preset" = windows ]; then
            sed -e 's/\r$//' -e '/^wine: /d' "$work/err"
        else
            sed -e 's/\r$//' "$work/err"
        fi
        echo "--- status $status"
    }
}

# Writes the first-start and second-start outputs of preset $1 to $work/$1.* and keeps its table.
starts() {
    local preset=$1 dir=$work/$1.dir
    mkdir -p "$dir"
    run "$preset" vintaro "$dir" "$interactive_input" text >"$work/$preset.first"
    run "$preset" vintaro "$dir" "$interactive_input" text >"$work/$preset.second"
    run "$preset" vintaro_stats "$dir" $'0 0\n' text >"$work/$preset.stats"
    cp "$dir/phase2.table" "$work/$preset.table"
}

# Writes the batch outputs of preset $1, format by format, to $work/$1.batch.*, in a directory
# holding its table.
batches() {
    local preset=$1 dir=$work/$1.dir format
    for format in text csv jsonl; do
        local compare=text
        if [ "$format" = csv ]; then compare=bytes; fi
        run "$preset" vintaro "$dir" "$batch_input" "$compare" --batch --format "$format" \
            >"$work/$preset.batch.$format"
    done
}

# Preset $1 reads the table of preset $2; prints the output.
reads() {
    local dir=$work/$1-reads-$2
    mkdir -p "$dir"
    cp "$work/$2.table" "$dir/phase2.table"
    run "$1" vintaro "$dir" "$interactive_input" text
}

starts release
batches release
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
    batches "$preset"
    for format in text csv jsonl; do
        check "$preset batch $format" "$work/release.batch.$format" "$work/$preset.batch.$format"
    done
done
exit "$failed"
